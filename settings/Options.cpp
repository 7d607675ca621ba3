// The settings screen: defaults, handlers, loading and saving of every record, and the quit,
// reset and save-code questions on the shared confirmation dialog.
#include "settings/Options.h"

#include <cmath>

#include "business/ModuleFX.h"
#include "core/GameManager.h"
#include "core/SaveTransfer.h"
#include "core/StoredValue.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "settings/AudioManager.h"
#include "ui/UIManager.h"

namespace Morvik {

// Connects the authored records to the mixer, display, renderer and store. on_start first runs
// Subscribe, which writes defaults and adds handlers, and then Load, which puts stored values into
// the widgets. From then on the widgets hold the current state: handlers read them to apply a
// setting, and Save reads them to store it. Quit, reset and import share one confirmation dialog
// through AskFirst and CloseDialog. Records are found by index, and one that is absent leaves its
// setting out.
engine::Ref<Options> Options::Instance;

namespace {

// Gives null past the end instead of indexing out of range. The pointer goes into the vector's
// storage, so it must not be kept across a change to the list.
template <class R>
R* at(std::vector<R>& list, size_t i) {
  return i < list.size() ? &list[i] : nullptr;
}

constexpr float kMinScale = 0.75f, kMaxScale = 1.5f;

}  // namespace

// The index is the role: 0 master volume, 1 music, 2 effects, 3 interface scale. Reordering the
// authored list therefore changes what each slider controls.
SliderPrefab* Options::slider(size_t i) {
  return at(sliderPrefab, i);
}
TogglePrefab* Options::toggle(size_t i) {
  return at(togglePrefab, i);
}
DropdownPrefab* Options::dropdown(size_t i) {
  return at(dropdownPrefab, i);
}
ButtonPrefab* Options::button(size_t i) {
  return at(buttonPrefab, i);
}

// The handle is looked up again for as long as it is empty, so this works whichever of the two
// objects is created first. The result can still be null and callers test it. uiManager and
// gameManager follow the same pattern.
AudioManager* Options::audioManager() {
  if (!m_audioManager) m_audioManager = AudioManager::Instance;
  return m_audioManager.get();
}
UIManager* Options::uiManager() {
  if (!m_uiManager) m_uiManager = UIManager::Instance;
  return m_uiManager.get();
}
ModuleFX* Options::moduleFX() {
  // Unlike the managers, this one is looked for on the object that carries Options.
  if (!m_moduleFX) m_moduleFX.reset(object().get_component<ModuleFX>());
  return m_moduleFX.get();
}
GameManager* Options::gameManager() {
  if (!m_gameManager) m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

void Options::on_create() {
  // If no object of this name is found, the toggle assigned through the reflected field stays in
  // place.
  if (engine::Object* o = world().find_object("MusicToggle"))
    m_Toggle.reset(o->get_component<engine::Toggle>());
  if (engine::Object* o = world().find_object("SFXToggle"))
    sfx_Toggle.reset(o->get_component<engine::Toggle>());
  if (!Instance) Instance.reset(this);
  // Invoked after Instance is set, so listeners can already reach this object through it.
  OnAwake.invoke();
}

void Options::on_start() {
  Subscribe();
  // Must follow Subscribe: the handlers are then in place when stored values arrive, and the
  // defaults Subscribe writes cannot cover the loaded ones.
  Load();
  // The game manager's saves, level-up saves and full reset take the settings along.
  if (GameManager* gm = gameManager()) gm->AddModule(this);
  OnStart.invoke();
}

void Options::on_frame() {
  // The interface scale follows its slider once the slider is let go, not under the finger.
  SliderPrefab* s = slider(3);
  // A pending_scale_ of 0 means nothing is waiting. With no slider there is nothing to wait for,
  // and the scale is applied on the next frame.
  if (pending_scale_ > 0 && !(s && s->Value_Slider && s->Value_Slider->pressed)) {
    host().display.uiScale = pending_scale_;
    pending_scale_ = 0;
  }
  // Frames are needed only while a scale waits for the slider to be released;
  // Options_InterfaceScale calls wake when it sets a new one.
  if (pending_scale_ == 0) rest();
}

// Only the quit and reset buttons are counted as needed. The export and import buttons at indexes
// 2 and 3 may be left out without a message.
void Options::LogMissingRoles() {
  struct Need {
    size_t have, need;
    const char* what;
  };
  const Need needs[] = {
      {sliderPrefab.size(), 4, "slider records (master, music, effects volume, interface scale)"},
      {togglePrefab.size(), 4,
       "toggle records (pause, post-processing, reduced motion, low power)"},
      {dropdownPrefab.size(), 3, "dropdown records (quality, notation, frame-rate cap)"},
      {buttonPrefab.size(), 2, "button records (quit, reset)"}};
  for (const Need& n : needs)
    if (n.have < n.need)
      host().log.error("Options:  -There are " + std::to_string(n.have) + " of the " +
                       std::to_string(n.need) + " " + n.what +
                       "; the settings without a record are skipped");
}

// Works in two passes: first captions, ranges and defaults go into the widgets, then the handlers
// are added, so writing a default does not run them. Handlers are added without removing earlier
// ones; call UnSubscribe before calling this again.
void Options::Subscribe() {
  for (SliderPrefab& r : sliderPrefab) {
    if (engine::Slider* s = r.Value_Slider.get()) {
      // The number mode and the limits are set before the value, so the default meets the record's
      // own range and not the one the widget had.
      s->wholeNumbers = r.wholeNumbers;
      s->minValue = r.minValue;
      s->maxValue = r.maxValue;
      s->set_value(r.defaultValue);
    }
    if (r.Title_UIText) r.Title_UIText->set_text(r.Name);
  }
  for (TogglePrefab& r : togglePrefab) {
    if (r.Value_Toggle) r.Value_Toggle->set_isOn(r.IsOn);
    if (r.Title_UIText) r.Title_UIText->set_text(r.Name);
  }
  for (DropdownPrefab& r : dropdownPrefab) {
    // The list goes in before the index that picks from it.
    if (engine::Dropdown* d = r.Value_Dropdown.get()) d->options = r.OptionsValues;
    if (r.Title_UIText) r.Title_UIText->set_text(r.Name);
    if (r.Value_Dropdown) r.Value_Dropdown->set_value(r.DefaultValue);
  }
  for (ButtonPrefab& r : buttonPrefab)
    if (r.Title_UIText) r.Title_UIText->set_text(r.Name);
  LogMissingRoles();

  // The loop index is captured by value and is also the AudioMixerID, so sliders 0 to 2 share one
  // handler body.
  for (size_t i = 0; i < 3; ++i) {
    SliderPrefab* r = slider(i);
    if (!r) continue;
    WritePercent(i);
    if (r->Value_Slider)
      r->Value_Slider->onValueChanged.add([this, i] { Audio_SetVolume(static_cast<int>(i)); });
  }
  if (SliderPrefab* r = slider(3); r && r->Value_Slider) {
    WritePercent(3);
    // The handler keeps a copy of the widget handle, not the record pointer r, which would dangle
    // if the vector moved its elements. The handle is tested again when the event comes.
    r->Value_Slider->onValueChanged.add([this, s = r->Value_Slider] {
      if (s) Options_InterfaceScale(s->value());
    });
  }
  // Binds a toggle's role index to a member function taking its new state. An absent record or
  // widget simply gets no handler; on_dropdown does the same with an int.
  auto on_toggle = [this](size_t i, void (Options::*fn)(bool)) {
    if (TogglePrefab* r = toggle(i); r && r->Value_Toggle)
      r->Value_Toggle->onValueChanged.add([this, fn, t = r->Value_Toggle] {
        if (t) (this->*fn)(t->isOn());
      });
  };
  on_toggle(0, &Options::Audio_MuteAll);
  on_toggle(1, &Options::Options_UsePostFX);
  on_toggle(2, &Options::Options_ReducedMotion);
  on_toggle(3, &Options::Options_LowPower);
  auto on_dropdown = [this](size_t i, void (Options::*fn)(int)) {
    if (DropdownPrefab* r = dropdown(i); r && r->Value_Dropdown)
      r->Value_Dropdown->onValueChanged.add([this, fn, d = r->Value_Dropdown] {
        if (d) (this->*fn)(d->value());
      });
  };
  on_dropdown(0, &Options::Options_GameQuality);
  on_dropdown(1, &Options::Options_Notation);
  on_dropdown(2, &Options::Options_FrameRateCap);
  if (ButtonPrefab* r = button(0); r && r->Value_Button)
    r->Value_Button->onClick.add([this] { Options_QuitGame(); });
  if (ButtonPrefab* r = button(1); r && r->Value_Button)
    r->Value_Button->onClick.add([this] { Options_ResetGame(); });
  if (ButtonPrefab* r = button(2); r && r->Value_Button)
    r->Value_Button->onClick.add([this] { Options_ExportSave(); });
  if (ButtonPrefab* r = button(3); r && r->Value_Button)
    r->Value_Button->onClick.add([this] { Options_ImportSave(); });
}

// Clears the entire listener list of each widget, so listeners added from elsewhere go too.
void Options::UnSubscribe() {
  for (SliderPrefab& r : sliderPrefab)
    if (r.Value_Slider) r.Value_Slider->onValueChanged.remove_all();
  for (TogglePrefab& r : togglePrefab)
    if (r.Value_Toggle) r.Value_Toggle->onValueChanged.remove_all();
  for (DropdownPrefab& r : dropdownPrefab)
    if (r.Value_Dropdown) r.Value_Dropdown->onValueChanged.remove_all();
  for (ButtonPrefab& r : buttonPrefab)
    if (r.Value_Button) r.Value_Button->onClick.remove_all();
}

// Shows the slider's value as a whole percentage: 0.5 becomes 50% and 1.25 becomes 125%.
void Options::WritePercent(size_t i) {
  SliderPrefab* r = slider(i);
  if (!r || !r->Value_UIText || !r->Value_Slider) return;
  std::string text = engine::Culture::current().format(r->Value_Slider->value() * 100, "F0");
  r->Value_UIText->set_text(text + "%");
}

void Options::Audio_SetVolume(int AudioMixerID) {
  AudioManager* audio = audioManager();
  if (!audio || !audio->audioMixer) return;
  engine::AudioMixer& mixer = *audio->audioMixer;
  SliderPrefab* r = AudioMixerID >= 0 ? slider(static_cast<size_t>(AudioMixerID)) : nullptr;
  // Slider 3 exists but is the interface scale, so an ID above 2 is refused even when a record is
  // found for it. Negative IDs were turned into null above.
  if (!r || !r->Value_Slider || AudioMixerID > 2) return;
  const float v = r->Value_Slider->value();
  if (AudioMixerID == 0) {
    // The master volume takes the slider's value as it is, while the two groups below are set in
    // decibels.
    mixer.masterVolume = v;
  } else {
    // A switched-off group stays silent whatever its slider says.
    const engine::Toggle* on = AudioMixerID == 1 ? m_Toggle.get() : sfx_Toggle.get();
    // A group without a toggle counts as switched on.
    const bool muted = on && !on->isOn();
    mixer.SetFloat(AudioMixerID == 1 ? "Music" : "SFX",
                   muted ? AudioManager::kSilence : AudioManager::Decibels(v));
  }
  WritePercent(static_cast<size_t>(AudioMixerID));
}

void Options::Audio_MuteAll(bool Value) {
  // Works on the mixer's pause flag and leaves the volume levels alone, so clearing it needs no
  // level restored.
  host().mixer.pause = Value;
}

void Options::Options_GameQuality(int Value) {
  host().render.SetQualityLevel(Value);
}

void Options::Options_UsePostFX(bool Value) {
  host().render.postProcessing = Value;
  if (engine::Component* layer = PostFXLayer.get()) layer->set_enabled(Value);
}

// Sets both groups from their switches and sliders together, so it need not know which switch
// changed. It follows the same muting rule as Audio_SetVolume.
void Options::ButtonClick() {
  AudioManager* audio = audioManager();
  if (!audio || !audio->audioMixer) return;
  // A switch turned on brings back its slider's level, not full volume.
  auto level = [this](size_t i) {
    SliderPrefab* r = slider(i);
    // With no record or slider to read, the group is set to 0 dB, which is neither boost nor cut.
    return r && r->Value_Slider ? AudioManager::Decibels(r->Value_Slider->value()) : 0.f;
  };
  audio->audioMixer->SetFloat("Music",
                              m_Toggle && !m_Toggle->isOn() ? AudioManager::kSilence : level(1));
  audio->audioMixer->SetFloat(
      "SFX", sfx_Toggle && !sfx_Toggle->isOn() ? AudioManager::kSilence : level(2));
}

void Options::Options_Notation(int Value) {
  // Clamped before the cast so that the enum gets a value from 0 to 2; an index of 5 becomes 2.
  auto n = static_cast<engine::NumberNotation>(std::clamp(Value, 0, 2));
  engine::Culture::set_notation(n);
  // Labels made only when their amount changes are made again at once.
  if (GameManager* gm = gameManager()) {
    for (Profile::Currencys* c : gm->currencysToUse) gm->UpdateCurrencyUI(c);
    gm->UpdateProgressUI();
  }
}

// Only notes the wanted scale; on_frame applies it. The pending value is clamped, so 2 waits as
// 1.5 and 0.5 as 0.75.
void Options::Options_InterfaceScale(float Value) {
  // Written as a negated comparison so that NaN is turned away along with zero and negatives. Zero
  // could not be stored anyway, since it marks that nothing is pending.
  if (!(Value > 0)) return;
  pending_scale_ = std::clamp(Value, kMinScale, kMaxScale);
  WritePercent(3);
  wake();
}

void Options::Options_ReducedMotion(bool Value) {
  host().display.reducedMotion = Value;
}

void Options::Options_LowPower(bool Value) {
  host().display.lowPower = Value;
}

void Options::Options_FrameRateCap(int Value) {
  const int n = static_cast<int>(std::size(kFrameRates));
  // The dropdown's value is an index into kFrameRates, not a rate. Clamping keeps it inside the
  // table: -1 picks the first entry and a too large index the last.
  host().display.frameRateCap = kFrameRates[std::clamp(Value, 0, n - 1)];
}

void Options::PlayButtonSounds() {
  ModuleFX* fx = moduleFX();
  if (!fx) return;
  // Goes through every button record and plays one random clip from each that has any; the caller
  // does not say which button was pressed.
  for (ButtonPrefab& r : buttonPrefab) {
    if (r.audioFX_OnClick.empty()) continue;
    int k = host().random.Range(0, static_cast<int>(r.audioFX_OnClick.size()));
    fx->Play_SFX(r.audioFX_OnClick[static_cast<size_t>(k)], 0.75f, false);
  }
}

// Opens the shared dialog and binds its yes to the given member function and its no to the common
// deny handler. A null title or info means the dialog's own text. It returns false when there is
// no dialog, and each caller decides what that means. The strings are read before it returns, so
// pointers to locals are fine.
bool Options::AskFirst(void (Options::*confirm)(), const std::string* title,
                       const std::string* info) {
  UIManager* ui = uiManager();
  engine::Object* dialog = ui ? ui->ConfirmationUIPanel.get() : nullptr;
  if (!dialog) return false;
  // The dialog's own texts are saved once, before the first overwrite. Without this, asking to
  // quit after asking to reset would show the reset question.
  if (!dialog_texts_kept_) {
    if (ui->Confirmation_TitleText) dialog_title_ = ui->Confirmation_TitleText->text;
    if (ui->Confirmation_InfoText) dialog_info_ = ui->Confirmation_InfoText->text;
    dialog_texts_kept_ = true;
  }
  if (ui->Confirmation_TitleText)
    ui->Confirmation_TitleText->set_text(title ? *title : dialog_title_);
  if (ui->Confirmation_InfoText) ui->Confirmation_InfoText->set_text(info ? *info : dialog_info_);
  if (!dialog->activeSelf()) dialog->SetActive(true);
  if (engine::Button* yes = ui->Confirmation_TrueButton.get())
    yes->onClick.add([this, confirm] { (this->*confirm)(); });
  if (engine::Button* no = ui->Confirmation_FalseButton.get())
    no->onClick.add([this] { Options_QuitGame_Deny(); });
  return true;
}

void Options::CloseDialog() {
  UIManager* ui = uiManager();
  if (!ui) return;
  if (engine::Object* dialog = ui->ConfirmationUIPanel.get(); dialog && dialog->activeSelf())
    dialog->SetActive(false);
  // The answers are removed with the dialog, so the next question starts with only its own.
  // Otherwise a later yes would also run the earlier confirmation.
  if (engine::Button* yes = ui->Confirmation_TrueButton.get()) yes->onClick.remove_all();
  if (engine::Button* no = ui->Confirmation_FalseButton.get()) no->onClick.remove_all();
}

void Options::Options_QuitGame() {
  if (gameManager() && moduleFX()) PlayButtonSounds();
  // With no dialog to ask on, quitting goes ahead at once, unlike reset and import, which then do
  // nothing.
  if (!AskFirst(&Options::Options_QuitGame_Confirm, nullptr, nullptr)) host().app.Quit();
}

void Options::Options_QuitGame_Confirm() {
  PlayButtonSounds();
  host().app.Quit();
}

void Options::Options_QuitGame_Deny() {
  PlayButtonSounds();
  CloseDialog();
}

void Options::Options_ResetGame() {
  PlayButtonSounds();
  // Without a dialog to ask on, nothing is reset: losing the zoo takes a yes.
  if (!AskFirst(&Options::Options_ResetGame_Confirm, &Reset_TitleText, &Reset_InfoText))
    host().log.error(
        "Options:  -There is no confirmation dialog to ask before a reset; nothing "
        "was reset");
}

void Options::Options_ResetGame_Confirm() {
  PlayButtonSounds();
  // The dialog is closed before the manager is looked up, so it goes away even when there is
  // nothing to reset.
  CloseDialog();
  GameManager* gm = gameManager();
  if (!gm) {
    host().log.error("Options:  -There is no game manager to reset");
    return;
  }
  gm->ResetEverything();
}

void Options::Options_ExportSave() {
  PlayButtonSounds();
  if (SaveTransfer* transfer = SaveTransfer::Instance.get())
    transfer->CopyCodeToClipboard();
  else
    host().log.error("Options:  -There is no SaveTransfer in the scene to export the game");
}

void Options::Options_ImportSave() {
  PlayButtonSounds();
  SaveTransfer* transfer = SaveTransfer::Instance.get();
  if (!transfer) {
    host().log.error("Options:  -There is no SaveTransfer in the scene to import a game");
    return;
  }
  const std::string code = host().clipboard.text();
  if (!transfer->CheckCode(code)) return;  // its message says why
  // The checked code is held here until the answer. The clipboard may change while the dialog is
  // open, and yes must load the code that was asked about.
  pending_code_ = code;
  // Built only after CheckCode has accepted the code, so the question opens with the message the
  // check left in Message.
  const std::string info = transfer->Message + " " + Import_InfoText;
  // Without a dialog to ask on, nothing is replaced: losing the zoo takes a yes.
  if (!AskFirst(&Options::Options_ImportSave_Confirm, &Import_TitleText, &info))
    host().log.error(
        "Options:  -There is no confirmation dialog to ask before loading a save code; nothing "
        "was loaded");
}

void Options::Options_ImportSave_Confirm() {
  PlayButtonSounds();
  CloseDialog();
  const std::string code = std::move(pending_code_);
  // A moved-from string is valid but its content is unspecified, so it is emptied explicitly.
  pending_code_.clear();
  if (SaveTransfer* transfer = SaveTransfer::Instance.get()) transfer->ImportCode(code);
}

// Every widget is set even when nothing is stored or there is no store, in which case it gets the
// record's default again.
void Options::Load() {
  engine::KeyValueStore* store = host().store.get();
  engine::Log& log = host().log;
  // A record with UseSaveLoad off ignores a value stored under its key.
  auto stored = [store](bool use, const std::string& key) {
    return store && use && store->has(key);
  };
  // A value no save writes keeps the default; one outside its range is clamped; both logged.
  for (SliderPrefab& r : sliderPrefab) {
    float v = r.defaultValue;
    // The limits are put in order with min and max, so a record authored with them swapped still
    // gives a valid range.
    if (stored(r.UseSaveLoad, r.SaveName))
      StoredValue::read(*store, r.SaveName, v, std::min(r.minValue, r.maxValue),
                        std::max(r.minValue, r.maxValue), "Options", log);
    if (r.Value_Slider) r.Value_Slider->set_value(v);
  }
  for (TogglePrefab& r : togglePrefab) {
    int32_t on = r.IsOn ? 1 : 0;
    if (stored(r.UseSaveLoad, r.SaveName))
      StoredValue::read(*store, r.SaveName, on, 0, 1, "Options", log);
    if (r.Value_Toggle) r.Value_Toggle->set_isOn(on != 0);
  }
  for (DropdownPrefab& r : dropdownPrefab) {
    int32_t v = r.DefaultValue;
    if (stored(r.UseSaveLoad, r.SaveName)) {
      // Three options allow 0 to 2. An empty list would give -1 as the last index, so it is raised
      // to 0 to keep the range valid.
      const int32_t last = std::max(0, static_cast<int32_t>(r.OptionsValues.size()) - 1);
      StoredValue::read(*store, r.SaveName, v, 0, last, "Options", log);
    }
    if (r.Value_Dropdown) r.Value_Dropdown->set_value(v);
  }
}

// Writes what the widgets show now. Toggles are stored as 1 or 0, the form Load reads back, and a
// record without a widget leaves its stored value untouched.
void Options::Save() {
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  for (SliderPrefab& r : sliderPrefab)
    if (r.UseSaveLoad && r.Value_Slider) store->set_float(r.SaveName, r.Value_Slider->value());
  for (TogglePrefab& r : togglePrefab)
    if (r.UseSaveLoad && r.Value_Toggle) store->set_int(r.SaveName, r.Value_Toggle->isOn() ? 1 : 0);
  for (DropdownPrefab& r : dropdownPrefab)
    if (r.UseSaveLoad && r.Value_Dropdown) store->set_int(r.SaveName, r.Value_Dropdown->value());
}

// Deletes the stored settings but does not move the widgets or undo applied settings. A Save after
// this writes the current widget values back.
void Options::ResetEverything() {
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  // Keys of records with UseSaveLoad off are left alone, matching Load and Save, which do not use
  // them either.
  auto drop = [store](bool use, const std::string& key) {
    if (use && store->has(key)) store->delete_key(key);
  };
  for (SliderPrefab& r : sliderPrefab) drop(r.UseSaveLoad, r.SaveName);
  for (TogglePrefab& r : togglePrefab) drop(r.UseSaveLoad, r.SaveName);
  for (DropdownPrefab& r : dropdownPrefab) drop(r.UseSaveLoad, r.SaveName);
}

}  // namespace Morvik

namespace Morvik {

const engine::TypeInfo& Options::static_type() {
  using O = Options;
  // GameModule's table is passed as the base. Handlers are listed by name as well, so a rename in
  // C++ must keep the string for anything that refers to it.
  static const engine::TypeInfo t =
      engine::TypeBuilder<O>("Options", &GameModule::static_type())
          .field("sliderPrefab", &O::sliderPrefab)
          .field("togglePrefab", &O::togglePrefab)
          .field("buttonPrefab", &O::buttonPrefab)
          .field("dropdownPrefab", &O::dropdownPrefab)
          .field("m_Toggle", &O::m_Toggle)
          .field("sfx_Toggle", &O::sfx_Toggle)
          .field("PostFXLayer", &O::PostFXLayer)
          .field("Reset_TitleText", &O::Reset_TitleText)
          .field("Reset_InfoText", &O::Reset_InfoText)
          .field("Import_TitleText", &O::Import_TitleText)
          .field("Import_InfoText", &O::Import_InfoText)
          .event("OnAwake", &O::OnAwake)
          .event("OnStart", &O::OnStart)
          .method("Subscribe", &O::Subscribe)
          .method("UnSubscribe", &O::UnSubscribe)
          .method("Audio_SetVolume", &O::Audio_SetVolume)
          .method("Audio_MuteAll", &O::Audio_MuteAll)
          .method("Options_GameQuality", &O::Options_GameQuality)
          .method("Options_UsePostFX", &O::Options_UsePostFX)
          .method("Options_QuitGame", &O::Options_QuitGame)
          .method("Options_QuitGame_Confirm", &O::Options_QuitGame_Confirm)
          .method("Options_QuitGame_Deny", &O::Options_QuitGame_Deny)
          .method("ButtonClick", &O::ButtonClick)
          .method("Load", &O::Load)
          .method("Save", &O::Save)
          .method("ResetEverything", &O::ResetEverything)
          .method("Options_Notation", &O::Options_Notation)
          .method("Options_InterfaceScale", &O::Options_InterfaceScale)
          .method("Options_ReducedMotion", &O::Options_ReducedMotion)
          .method("Options_LowPower", &O::Options_LowPower)
          .method("Options_FrameRateCap", &O::Options_FrameRateCap)
          .method("Options_ResetGame", &O::Options_ResetGame)
          .method("Options_ResetGame_Confirm", &O::Options_ResetGame_Confirm)
          .method("Options_ExportSave", &O::Options_ExportSave)
          .method("Options_ImportSave", &O::Options_ImportSave)
          .method("Options_ImportSave_Confirm", &O::Options_ImportSave_Confirm)
          .build();
  return t;
}

}  // namespace Morvik
