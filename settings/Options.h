// The settings screen: authored sliders, toggles, drop-downs and buttons, each labelled, ranged and
// stored under its own key; the first records of each list drive a fixed setting.
//
// Roles by position in each list:
//   slider 0, 1, 2   master, music and sound-effect volumes     slider 3   text and interface scale
//   toggle 0         pause all audio                             toggle 1   post-processing
//   toggle 2         reduced motion                              toggle 3   low-power drawing
//   dropdown 0       rendering quality                           dropdown 1 number notation
//   dropdown 2       frame-rate cap (30, 60, unlimited)
//   button 0         quit, behind the confirmation dialog        button 1   reset everything, too
//   button 2         copy the save code to the clipboard         button 3   load the clipboard's
//                                                                             code, behind the
//                                                                             dialog
// Records past these are labelled, ranged, stored and loaded with no handler of their own; a list
// shorter than its roles logs which are missing and goes on without them.
#pragma once

#include <string>
#include <vector>

#include "core/GameModule.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "settings/OptionRecords.h"

namespace Morvik {

class AudioManager;
class UIManager;
class ModuleFX;
class GameManager;

class Options : public GameModule {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first options component created.
  static engine::Ref<Options> Instance;

  std::vector<SliderPrefab> sliderPrefab;
  std::vector<TogglePrefab> togglePrefab;
  std::vector<ButtonPrefab> buttonPrefab;
  std::vector<DropdownPrefab> dropdownPrefab;
  engine::Ref<engine::Toggle> m_Toggle, sfx_Toggle;  // music and effect switches
  engine::Ref<engine::Component> PostFXLayer;        // switched on and off with post-processing
  // What the confirmation dialog asks before a reset; the quit question is the dialog's own.
  std::string Reset_TitleText = "Reset everything?";
  std::string Reset_InfoText = "All progress is lost and the zoo starts again from the beginning.";
  // What the dialog asks before a save code replaces the game; the code's summary follows.
  std::string Import_TitleText = "Load this saved game?";
  std::string Import_InfoText = "It replaces the zoo you play now, which is kept as a backup.";
  engine::Event OnAwake, OnStart;

  virtual void Subscribe();
  virtual void UnSubscribe();
  virtual void Audio_SetVolume(int AudioMixerID);
  virtual void Audio_MuteAll(bool Value);
  virtual void Options_GameQuality(int Value);
  virtual void Options_UsePostFX(bool Value);
  virtual void Options_QuitGame();
  virtual void Options_QuitGame_Confirm();
  virtual void Options_QuitGame_Deny();
  void ButtonClick();
  virtual void Load();
  void Save() override;
  void ResetEverything() override;
  // A level-up keeps the settings as they are.
  void LevelUpSave() override { Save(); }

  // The settings beyond the audio and rendering ones.
  virtual void Options_Notation(int Value);
  virtual void Options_InterfaceScale(float Value);
  virtual void Options_ReducedMotion(bool Value);
  virtual void Options_LowPower(bool Value);
  virtual void Options_FrameRateCap(int Value);
  virtual void Options_ResetGame();
  virtual void Options_ResetGame_Confirm();
  // Save codes, through the scene's SaveTransfer and the clipboard.
  virtual void Options_ExportSave();
  virtual void Options_ImportSave();
  virtual void Options_ImportSave_Confirm();

  // Frames a second of each entry of the frame-rate list; 0 is no cap.
  static constexpr int kFrameRates[] = {30, 60, 0};

  AudioManager* audioManager();
  UIManager* uiManager();
  ModuleFX* moduleFX();
  GameManager* gameManager();

 protected:
  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  SliderPrefab* slider(size_t i);
  TogglePrefab* toggle(size_t i);
  DropdownPrefab* dropdown(size_t i);
  ButtonPrefab* button(size_t i);
  void WritePercent(size_t slider_index);
  void PlayButtonSounds();
  // Shows the dialog with its yes button calling `confirm`; false when there is none to show.
  bool AskFirst(void (Options::*confirm)(), const std::string* title, const std::string* info);
  void CloseDialog();
  void LogMissingRoles();

  engine::Ref<AudioManager> m_audioManager;
  engine::Ref<UIManager> m_uiManager;
  engine::Ref<ModuleFX> m_moduleFX;
  engine::Ref<GameManager> m_gameManager;
  float pending_scale_ = 0;                 // applied once the scale slider is let go
  std::string dialog_title_, dialog_info_;  // the dialog's authored texts
  bool dialog_texts_kept_ = false;
  std::string pending_code_;  // the code the dialog asks about
};

}  // namespace Morvik
