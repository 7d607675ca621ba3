// Tooltip content on a UI element: shown in the tooltip window after the pointer rests on the
// element (desktop) or a finger is held on it (touch), hidden when it leaves.
#pragma once

#include <string>

#include "business/BusinessProfile.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "upgrades/UpgradeProfile.h"

namespace Morvik {

class BusinessModule;
class TooltipManager;
class UpgradeModule;

class ToolTip : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  std::string TitleText = "TitleText";
  std::string MessageText = "MessageText";
  std::string Icon;
  bool UseProfileInfo = true;
  Profile::BusinessProfile* businessProfile = nullptr;
  Profile::UpgradeProfile* upgradeProfile = nullptr;
  float HoverDelay = 0.4f;      // seconds the mouse rests on the element before the window opens
  float LongPressDelay = 0.5f;  // seconds a finger is held on it

  // The scene's tooltip window, looked up on first use.
  TooltipManager* tooltipManager();

  virtual void Subscribe();
  virtual void UnSubscribe();
  virtual void OnPointerEnter();
  virtual void OnPointerExit();
  virtual void OnPointerClick();
  // The title and message this element shows now; false when it has nothing to show.
  virtual bool Content(std::string& title, std::string& message, std::string& icon);

  // This element's content is in the window.
  bool Showing() const { return showing_; }

 protected:
  void on_start() override { Subscribe(); }
  void on_frame() override;
  void on_disable() override;
  void on_destroy() override { UnSubscribe(); }

 private:
  bool BusinessContent(std::string& title, std::string& message, std::string& icon);
  bool UpgradeContent(std::string& title, std::string& message, std::string& icon);
  BusinessModule* FindBusiness(const Profile::BusinessProfile* p);
  UpgradeModule* FindUpgrade();
  void Hide();

  engine::Ref<TooltipManager> m_tooltipManager;
  engine::Ref<engine::Widget> widget_;
  engine::Ref<engine::Button> button_;
  engine::Ref<BusinessModule> business_;
  engine::Ref<UpgradeModule> upgrade_;
  engine::Event::Id enter_ = 0, exit_ = 0, click_ = 0;
  bool subscribed_ = false;
  bool inside_ = false;
  bool showing_ = false;
  bool warned_ = false;
  float rested_ = 0;
};

}  // namespace Morvik
