// The settings screen: defaults, stored values and their bounds, the fixed roles, quitting and
// resetting behind the confirmation dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/culture.h"
#include "platform/object.h"
#include "platform/store.h"
#include "settings/AudioManager.h"
#include "settings/Options.h"
#include "tests/support/engine_fixture.h"
#include "ui/UIManager.h"

namespace Morvik {
namespace {

// Checks the settings screen from stored value to effect: numbers in the store pass through the
// records' widgets into the mixer, renderer, display and number notation, and Save writes the
// widgets back. Settings builds the scene but runs no frame, so a test can first edit records or
// fill the store and then call start(), which makes Options read them. A record's place in its
// list decides its role; slider 1 is the music level, whatever its name says. The notation is
// static state shared by all tests, so the fixture sets the culture back both when it is built and
// when it is destroyed.
struct Settings : testing_support::EngineFixture {
  // `sliders` ... the numbers of records of each list; `dialog` whether the UI manager has one.
  Settings(size_t sliders = 4, size_t toggles = 4, size_t dropdowns = 3, size_t buttons = 2,
           bool dialog = true, bool switches = false) {
    engine::Culture::set_current(engine::CultureId::en_US);
    // Nothing here hands these two to Options; the switch test asserts that m_Toggle points at the
    // music one after the start.
    if (switches) {
      music = world->create_object("MusicToggle")->add_component<engine::Toggle>();
      sfx = world->create_object("SFXToggle")->add_component<engine::Toggle>();
      music->set_isOn(true);
      sfx->set_isOn(true);
    }
    engine::Object* a = world->create_object("AudioManager");
    am = a->add_component<AudioManager>();
    engine::Object* u = world->create_object("UIManager");
    ui = u->add_component<UIManager>();
    // Without a dialog the UI manager still exists, but its panel, buttons and title stay unset.
    // That is the case in which quitting acts at once and resetting is refused.
    if (dialog) {
      engine::Object* d = world->create_object("Dialog", u);
      ui->ConfirmationUIPanel.reset(d);
      yes = world->create_object("Yes", d)->add_component<engine::Button>();
      no = world->create_object("No", d)->add_component<engine::Button>();
      ui->Confirmation_TrueButton.reset(yes);
      ui->Confirmation_FalseButton.reset(no);
      title = world->create_object("Title", d)->add_component<engine::Text>();
      title->text = "Quit?";
      ui->Confirmation_TitleText.reset(title);
    }
    engine::Object* o = world->create_object("Options");
    options = o->add_component<Options>();
    // Minimum, maximum and default by role: master volume, music, effects and interface scale. The
    // scale is the one range that does not start at 0, so a stored -1 must end at 0.75.
    const float ranges[4][3] = {{0, 1, 1}, {0, 1, 0.8f}, {0, 1, 0.9f}, {0.75f, 1.5f, 1}};
    for (size_t i = 0; i < sliders; ++i) {
      auto* s =
          world->create_object("Slider" + std::to_string(i), o)->add_component<engine::Slider>();
      auto* v = world->create_object("Value" + std::to_string(i), o)->add_component<engine::Text>();
      const float* r = ranges[std::min<size_t>(i, 3)];
      // The first text reference stays empty; the second is the label that shows the value, such
      // as "80%". The last argument is the key in the store.
      options->sliderPrefab.emplace_back("Slider " + std::to_string(i), engine::Ref<engine::Text>(),
                                         engine::Ref<engine::Slider>(s),
                                         engine::Ref<engine::Text>(v), false, r[0], r[1], r[2],
                                         true, "Slider_" + std::to_string(i));
    }
    for (size_t i = 0; i < toggles; ++i) {
      auto* t =
          world->create_object("Toggle" + std::to_string(i), o)->add_component<engine::Toggle>();
      options->togglePrefab.emplace_back("Toggle " + std::to_string(i), engine::Ref<engine::Text>(),
                                         engine::Ref<engine::Toggle>(t), false, true,
                                         "Toggle_" + std::to_string(i));
    }
    const std::vector<std::string> lists[3] = {{"Low", "Medium", "High"},
                                               {"Suffixes", "Scientific", "Engineering"},
                                               {"30", "60", "Unlimited"}};
    // These are positions in the lists above: "High", "Suffixes" and "60".
    const int defaults[3] = {2, 0, 1};
    for (size_t i = 0; i < dropdowns; ++i) {
      auto* d =
          world->create_object("Drop" + std::to_string(i), o)->add_component<engine::Dropdown>();
      options->dropdownPrefab.emplace_back(
          "Drop " + std::to_string(i), engine::Ref<engine::Text>(),
          engine::Ref<engine::Dropdown>(d), defaults[std::min<size_t>(i, 2)],
          lists[std::min<size_t>(i, 2)], true, "Drop_" + std::to_string(i));
    }
    for (size_t i = 0; i < buttons; ++i) {
      auto* b =
          world->create_object("Button" + std::to_string(i), o)->add_component<engine::Button>();
      options->buttonPrefab.emplace_back("Button " + std::to_string(i), engine::Ref<engine::Text>(),
                                         engine::Ref<engine::Button>(b),
                                         std::vector<engine::AudioClip*>{});
    }
  }
  ~Settings() { engine::Culture::set_current(engine::CultureId::en_US); }
  // Kept apart from the constructor, since values put into the store after this first frame are
  // not picked up by the load.
  void start() { frames(1); }
  float Db(const char* group) const {
    // 999 marks a group whose level was never set: the result of GetFloat is ignored and the
    // number simply stays. Tests compare with it to show that no handler ran.
    float db = 999;
    host.mixer.GetFloat(group, db);
    return db;
  }
  // These four accessors check neither the index nor the reference, so i must be below the number
  // of records passed to the constructor.
  engine::Slider& S(size_t i) { return *options->sliderPrefab[i].Value_Slider; }
  engine::Toggle& T(size_t i) { return *options->togglePrefab[i].Value_Toggle; }
  engine::Dropdown& D(size_t i) { return *options->dropdownPrefab[i].Value_Dropdown; }
  engine::Button& B(size_t i) { return *options->buttonPrefab[i].Value_Button; }

  AudioManager* am = nullptr;
  UIManager* ui = nullptr;
  Options* options = nullptr;
  engine::Button *yes = nullptr, *no = nullptr;
  engine::Text* title = nullptr;
  engine::Toggle *music = nullptr, *sfx = nullptr;
};

TEST(Options, DefaultsApplyQuietlyAndStoredValuesTakeEffect) {
  {
    Settings fresh;
    fresh.start();
    EXPECT_EQ(fresh.S(1).value(), 0.8f);
    EXPECT_EQ(fresh.options->sliderPrefab[1].Value_UIText->text, "80%");
    EXPECT_EQ(fresh.Db("Music"), 999) << "defaults fire no handler";
    EXPECT_EQ(fresh.D(2).options.size(), 3u);
  }

  Settings s;
  engine::KeyValueStore& st = *s.host.store;
  // The stored sliders and dropdowns all differ from their defaults (slider 0 has 0.5 against 1,
  // dropdown 0 has 0 against 2), so a value that was not loaded cannot pass unnoticed.
  st.set_float("Slider_0", 0.5f);
  st.set_float("Slider_1", 1);
  st.set_float("Slider_2", 0);
  st.set_float("Slider_3", 1.25f);
  st.set_int("Toggle_0", 1);
  st.set_int("Toggle_1", 1);
  st.set_int("Toggle_2", 1);
  st.set_int("Toggle_3", 1);
  st.set_int("Drop_0", 0);
  st.set_int("Drop_1", 1);
  st.set_int("Drop_2", 2);
  s.start();
  s.frames(1);
  EXPECT_EQ(s.host.mixer.masterVolume, 0.5f);
  EXPECT_EQ(s.Db("Music"), 0) << "a slider at 1 is exactly 0 dB";
  EXPECT_EQ(s.Db("SFX"), -80) << "a slider at 0 is silence, not negative infinity";
  EXPECT_EQ(s.options->sliderPrefab[2].Value_UIText->text, "0%");
  EXPECT_TRUE(s.host.mixer.pause);
  EXPECT_TRUE(s.host.render.postProcessing);
  EXPECT_TRUE(s.host.display.reducedMotion);
  EXPECT_TRUE(s.host.display.lowPower);
  EXPECT_EQ(s.host.render.quality, 0);
  EXPECT_EQ(engine::Culture::current().notation(), engine::NumberNotation::Scientific);
  // The third entry, "Unlimited", is expressed as a cap of 0.
  EXPECT_EQ(s.host.display.frameRateCap, 0);
  EXPECT_EQ(s.host.display.uiScale, 1.25f);
}

TEST(Options, StoredValuesOutOfRangeAreLoggedAndClamped) {
  Settings s;
  engine::KeyValueStore& st = *s.host.store;
  st.set_float("Slider_0", 7);
  // NaN has no nearest bound to clamp to, so it falls back to the default, unlike the 7 and the -1
  // around it.
  st.set_float("Slider_1", std::nanf(""));
  st.set_float("Slider_3", -1);
  st.set_int("Toggle_0", 2);  // a flag past 1 is on
  st.set_int("Drop_1", 99);
  st.set_int("Drop_2", -3);
  s.start();
  s.frames(1);
  EXPECT_EQ(s.S(0).value(), 1);
  EXPECT_EQ(s.S(1).value(), 0.8f) << "not a number: the default";
  EXPECT_EQ(s.S(3).value(), 0.75f);
  EXPECT_EQ(s.host.display.uiScale, 0.75f);
  EXPECT_TRUE(s.T(0).isOn());
  // 99 is cut to the last position, 2, which is "Engineering"; the -3 of the next list is cut to
  // 0, which is "30".
  EXPECT_EQ(s.D(1).value(), 2);
  EXPECT_EQ(engine::Culture::current().notation(), engine::NumberNotation::Engineering);
  EXPECT_EQ(s.D(2).value(), 0);
  EXPECT_EQ(s.host.display.frameRateCap, 30);
  // One error for each bad key: three sliders, one toggle and two dropdowns. The toggle counts
  // although its 2 is accepted as on.
  EXPECT_EQ(s.host.log.count(engine::LogLevel::Error), 6u);
  EXPECT_TRUE(s.host.log.contains(
      "Options:  -The stored value of 'Slider_0' (7) is outside 0 to 1; 1 is used"));
  EXPECT_TRUE(
      s.host.log.contains("Options:  -The stored value of 'Toggle_0' (2) is outside 0 to 1"));
}

TEST(Options, SaveAndResetFollowEachRecordsKey) {
  Settings s;
  s.options->togglePrefab[1].UseSaveLoad = false;
  s.options->sliderPrefab[2].SaveName = "Slider_1";  // two records on one key: the later wins
  s.start();
  engine::KeyValueStore& st = *s.host.store;
  // Written after the load, so the widget knows nothing of it; it survives only if Save() passes
  // over the record.
  st.set_int("Toggle_1", 1);
  s.S(1).set_value(0.3f);
  // Both records write to "Slider_1" in list order: first 0.3, then 0.6 over it, which is the
  // number left in the store.
  s.S(2).set_value(0.6f);
  s.T(0).set_isOn(true);
  s.D(0).set_value(1);
  s.options->Save();
  EXPECT_EQ(st.get_float("Slider_1"), 0.6f);
  EXPECT_EQ(st.get_int("Toggle_0"), 1);
  EXPECT_EQ(st.get_int("Drop_0"), 1);
  EXPECT_EQ(st.get_int("Toggle_1"), 1) << "a record that is not stored leaves its key alone";
  // Clears the keys of the stored records only. The widgets are not touched, so slider 1 still
  // shows 0.3 after its key has gone.
  s.options->ResetEverything();
  for (const char* k : {"Slider_0", "Slider_1", "Toggle_0", "Drop_0", "Drop_2"})
    EXPECT_FALSE(st.has(k)) << k;
  EXPECT_TRUE(st.has("Toggle_1"));
  EXPECT_EQ(s.S(1).value(), 0.3f) << "the widgets keep what they show";
}

TEST(Options, SwitchesSilenceTheirGroupAndBringBackTheSliderLevel) {
  Settings s(4, 4, 3, 2, true, true);
  engine::Toggle* music = s.music;
  s.start();
  ASSERT_EQ(s.options->m_Toggle.get(), music);
  // The level is 0.5 when the switch goes off and 0.9 when it comes back. The restored -2.1 dB (20
  // * ln 0.9) instead of -13.9 shows that the slider is read anew, not a level remembered at
  // switch-off.
  s.S(1).set_value(0.5f);
  music->set_isOn(false);
  s.options->ButtonClick();
  EXPECT_EQ(s.Db("Music"), -80);
  s.S(1).set_value(0.9f);
  EXPECT_EQ(s.Db("Music"), -80) << "moving the slider keeps a switched-off group silent";
  music->set_isOn(true);
  s.options->ButtonClick();
  EXPECT_NEAR(s.Db("Music"), 20 * std::log(0.9f), 1e-4);
  // The effects slider was never moved; 0.9 is its default, so both groups end at the same level.
  EXPECT_NEAR(s.Db("SFX"), 20 * std::log(0.9f), 1e-4);
}

TEST(Options, QuitAsksFirstAndOneAnswerEndsEveryQuestion) {
  {
    Settings s;
    s.start();
    // Button 0 is the quit role and button 1 the reset role, by position in the list.
    s.B(0).Click();
    s.B(0).Click();  // twice before answering: two pairs of handlers
    EXPECT_TRUE(s.ui->ConfirmationUIPanel->activeSelf());
    EXPECT_EQ(s.title->text, "Quit?");
    EXPECT_EQ(s.yes->onClick.code_listener_count(), 2u);
    EXPECT_FALSE(s.host.app.quit_requested);
    s.no->Click();
    EXPECT_FALSE(s.ui->ConfirmationUIPanel->activeSelf());
    // One answer must clear both pairs, four handlers in all. A leftover would act on a later
    // question, for example by quitting on a yes meant for the reset.
    EXPECT_EQ(s.yes->onClick.code_listener_count() + s.no->onClick.code_listener_count(), 0u);
    EXPECT_FALSE(s.host.app.quit_requested);
    // Asking again after a refusal shows that the clean-up did not disable the question itself.
    s.B(0).Click();
    s.yes->Click();
    EXPECT_TRUE(s.host.app.quit_requested);
  }
  Settings bare(4, 4, 3, 2, false);
  bare.start();
  bare.B(0).Click();
  EXPECT_TRUE(bare.host.app.quit_requested) << "with no dialog, quit at once";
}

TEST(Options, ResetAsksWithItsOwnQuestionAndNeverWithoutADialog) {
  {
    Settings s;
    s.start();
    s.B(1).Click();
    EXPECT_TRUE(s.ui->ConfirmationUIPanel->activeSelf());
    // Quit and reset share one title widget. Reset puts its own text there, so the next quit has
    // to bring the dialog's text back.
    EXPECT_EQ(s.title->text, s.options->Reset_TitleText);
    s.no->Click();
    s.B(0).Click();
    EXPECT_EQ(s.title->text, "Quit?") << "the quit question is the dialog's own again";
    s.no->Click();
  }
  Settings bare(4, 4, 3, 2, false);
  bare.start();
  bare.B(1).Click();
  // The opposite of quitting without a dialog, which goes ahead: a reset deletes stored settings,
  // so it does nothing unconfirmed and says so in the log.
  EXPECT_TRUE(bare.host.log.contains("nothing was reset"));
}

TEST(Options, FewerRecordsThanRolesAreLoggedAndSkipped) {
  Settings s(1, 0, 0, 0);
  s.start();
  // One error for each list that is too short, not for each missing role: 12 of the 13 roles have
  // no record here.
  EXPECT_EQ(s.host.log.count(engine::LogLevel::Error), 4u);
  s.S(0).set_value(0.25f);
  EXPECT_EQ(s.host.mixer.masterVolume, 0.25f);
  // Positions 1 to 3 lie past the single record and -1 lies before it; each call must return
  // without touching the mixer.
  for (int id : {1, 2, 3, -1}) s.options->Audio_SetVolume(id);  // no record, no effect
  EXPECT_EQ(s.Db("Music"), 999);
  // There is nothing to compare afterwards: the test shows that saving and loading get through
  // short and empty lists.
  s.options->Save();
  s.options->Load();
}

}  // namespace
}  // namespace Morvik
