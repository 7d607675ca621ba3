// The menu: a main panel group that opens and closes, one panel of it shown at a time, its title,
// and the shared yes/no confirmation dialog.
#pragma once

#include <vector>

#include "core/MainMenu.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "ui/UIPanel.h"

namespace Morvik {

class ModuleFX;

class UIManager : public MainMenu {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first UI manager created.
  static engine::Ref<UIManager> Instance;

  std::vector<UIPanel> UIPanels;  // a panel's index here is its PanelID
  engine::Ref<engine::Text> MainTitleText;
  engine::Ref<engine::Button> CloseButton;
  engine::Ref<engine::Button> MenuButton;  // held for the scene, wired there
  engine::Ref<engine::PanelGroup> MainUIPanelCG;
  std::vector<engine::AudioClip*> audioFX_OnClick;
  engine::Ref<engine::Object> ConfirmationUIPanel;
  engine::Ref<engine::Text> Confirmation_TitleText, Confirmation_InfoText;
  engine::Ref<engine::Button> Confirmation_TrueButton, Confirmation_FalseButton;
  engine::Event OnAwake, OnStart, OnMenuOpen, OnMenuClose;

  virtual void SetupUI();
  virtual void Subscribe();
  virtual void UnSubscribe();
  void OpenCloseMainPanelUI() override;
  void OpenPanelUI(int PanelID) override;

  // The menu is open while its group shows at all.
  bool MenuOpen() const override { return MainUIPanelCG && MainUIPanelCG->alpha > 0; }
  // The ModuleFX on this object, cached.
  ModuleFX* moduleFX();

 protected:
  void on_create() override;
  void on_start() override;

 private:
  void PlayRandom(const std::vector<engine::AudioClip*>& clips);
  engine::Ref<ModuleFX> m_moduleFX;
};

// Shows a panel group (alpha 1, blocking input) or hides it (alpha 0, letting input through).
void ShowGroup(engine::PanelGroup& g, bool shown);

}  // namespace Morvik
