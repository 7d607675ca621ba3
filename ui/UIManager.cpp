// The menu's panels, their buttons and sounds, and the confirmation dialog's start state.
#include "ui/UIManager.h"

#include "business/ModuleFX.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

// Drives the menu by changing the alpha and raycast flag of panel groups through ShowGroup; panel
// objects stay active, and only the confirmation dialog is deactivated. Start-up sets the first
// state of the groups and then hooks the close and navigation buttons, whose clicks lead to
// OpenCloseMainPanelUI and OpenPanelUI. The main group's alpha doubles as the open or closed
// state, so there is no separate flag to keep in step. Both click paths use PlayRandom, which
// draws a clip and hands it to the ModuleFX on the same object.
engine::Ref<UIManager> UIManager::Instance;

void ShowGroup(engine::PanelGroup& g, bool shown) {
  g.alpha = shown ? 1.f : 0.f;
  g.blocksRaycasts = shown;
}

void UIManager::on_create() {
  // A later manager leaves the first one in place. Instance is set before OnAwake fires, so
  // listeners can already reach the manager through it.
  if (!Instance) Instance.reset(this);
  OnAwake.invoke();
}

void UIManager::on_start() {
  SetupUI();
  Subscribe();
  OnStart.invoke();
}

ModuleFX* UIManager::moduleFX() {
  if (!m_moduleFX) m_moduleFX.reset(object().get_component<ModuleFX>());
  return m_moduleFX.get();
}

void UIManager::PlayRandom(const std::vector<engine::AudioClip*>& clips) {
  // An empty list has no index to draw, so this leaves before the random generator is used.
  if (clips.empty()) return;
  ModuleFX* fx = moduleFX();
  if (!fx) return;
  int k = host().random.Range(0, static_cast<int>(clips.size()));
  fx->Play_SFX(clips[static_cast<size_t>(k)], 0.75f, false);
}

void UIManager::SetupUI() {
  for (UIPanel& p : UIPanels)
    if (engine::PanelGroup* g = p.canvasGroup.get()) ShowGroup(*g, p.ShowOnStart);
  // The main group starts hidden whatever the panels' ShowOnStart says, so the first toggle opens
  // the menu.
  if (engine::PanelGroup* g = MainUIPanelCG.get()) ShowGroup(*g, false);
  if (engine::Object* dialog = ConfirmationUIPanel.get(); dialog && dialog->activeSelf())
    dialog->SetActive(false);
}

void UIManager::Subscribe() {
  if (engine::Button* b = CloseButton.get()) b->onClick.add([this] { OpenCloseMainPanelUI(); });
  // The index is captured by value because k changes as the loop runs. It is also the PanelID, so
  // reordering UIPanels afterwards would make the buttons open other panels.
  for (size_t k = 0; k < UIPanels.size(); ++k)
    if (engine::Button* b = UIPanels[k].NavigationButton.get())
      b->onClick.add([this, id = static_cast<int>(k)] { OpenPanelUI(id); });
}

void UIManager::UnSubscribe() {
  // Subscribe keeps no listener ids, so the buttons are cleared of all listeners, those added by
  // other code included.
  if (engine::Button* b = CloseButton.get()) b->onClick.remove_all();
  for (UIPanel& p : UIPanels)
    if (engine::Button* b = p.NavigationButton.get()) b->onClick.remove_all();
}

void UIManager::OpenCloseMainPanelUI() {
  engine::PanelGroup* g = MainUIPanelCG.get();
  if (!g) return;
  // Any alpha above 0 counts as open, as in MenuOpen, so a group at 0.4 closes here. The group
  // changes before the event fires, so listeners asking MenuOpen get the new state.
  if (g->alpha > 0) {
    ShowGroup(*g, false);
    OnMenuClose.invoke();
  } else {
    ShowGroup(*g, true);
    OnMenuOpen.invoke();
  }
  PlayRandom(audioFX_OnClick);
}

void UIManager::OpenPanelUI(int PanelID) {
  if (UIPanels.empty()) return;
  // With three panels the valid ids are 0 to 2; a bad id returns before any group is touched.
  if (PanelID < 0 || PanelID >= static_cast<int>(UIPanels.size())) {
    host().log.error("UIManager:  -There is no panel " + std::to_string(PanelID) + " of " +
                     std::to_string(UIPanels.size()) + "; the menu stays as it is");
    return;
  }
  const UIPanel* chosen = &UIPanels[static_cast<size_t>(PanelID)];
  for (UIPanel& p : UIPanels) {
    engine::PanelGroup* g = p.canvasGroup.get();
    // Panels are matched by address, so two with the same Name stay distinct. The sound plays even
    // if the chosen panel has no group.
    if (&p == chosen) {
      if (g) ShowGroup(*g, true);
      PlayRandom(p.audioFX_OnClick);
    } else if (g) {
      ShowGroup(*g, false);
    }
  }
  if (engine::Text* title = MainTitleText.get()) title->set_text(chosen->Name);
}

const engine::TypeInfo& UIPanel::static_type() {
  static const engine::TypeInfo t = engine::TypeBuilder<UIPanel>("UIPanel")
                                        .field("Name", &UIPanel::Name)
                                        .field("canvasGroup", &UIPanel::canvasGroup)
                                        .field("NavigationButton", &UIPanel::NavigationButton)
                                        .field("ShowOnStart", &UIPanel::ShowOnStart)
                                        .field("audioFX_OnClick", &UIPanel::audioFX_OnClick)
                                        .build();
  return t;
}

const engine::TypeInfo& UIManager::static_type() {
  using M = UIManager;
  static const engine::TypeInfo t =
      engine::TypeBuilder<M>("UIManager", &MainMenu::static_type())
          .field("UIPanels", &M::UIPanels)
          .field("MainTitleText", &M::MainTitleText)
          .field("CloseButton", &M::CloseButton)
          .field("MenuButton", &M::MenuButton)
          .field("MainUIPanelCG", &M::MainUIPanelCG)
          .field("audioFX_OnClick", &M::audioFX_OnClick)
          .field("ConfirmationUIPanel", &M::ConfirmationUIPanel)
          .field("Confirmation_TitleText", &M::Confirmation_TitleText)
          .field("Confirmation_InfoText", &M::Confirmation_InfoText)
          .field("Confirmation_TrueButton", &M::Confirmation_TrueButton)
          .field("Confirmation_FalseButton", &M::Confirmation_FalseButton)
          .event("OnAwake", &M::OnAwake)
          .event("OnStart", &M::OnStart)
          .event("OnMenuOpen", &M::OnMenuOpen)
          .event("OnMenuClose", &M::OnMenuClose)
          .method("SetupUI", &M::SetupUI)
          .method("Subscribe", &M::Subscribe)
          .method("UnSubscribe", &M::UnSubscribe)
          .method("OpenCloseMainPanelUI", &M::OpenCloseMainPanelUI)
          .method("OpenPanelUI", &M::OpenPanelUI)
          .method("MenuOpen", &M::MenuOpen)
          .build();
  return t;
}

}  // namespace Morvik
