// The scene fader's cover: the pause before a fade-in, both fades' lengths, restarts, a paused
// game, delayed requests, and the game manager's two calls.
#include <gtest/gtest.h>

#include "app/lib/register_types.h"
#include "core/GameManager.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "tests/support/engine_fixture.h"
#include "ui/SceneFader.h"

namespace Morvik {
namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr float kStep = 0.125f;

// A fader whose own object is the cover, with the full-screen image on it.
struct FaderRig : testing_support::EngineFixture {
  FaderRig() {
    register_all_types();
    engine::Object* o = world->create_object("Fader");
    image = o->add_component<engine::Image>();
    fader = o->add_component<SceneFader>();
    fader->OnFadedOut.add([this] { ++fadedOut; });
  }
  ~FaderRig() { SceneFader::Instance.reset(); }
  // Runs frames until `seconds` of game time have passed since the scene was loaded.
  void until(double seconds) {
    while (host.clock.timeSinceLevelLoad + 1e-6 < seconds) frames(1, kStep);
  }
  bool shown() const { return fader->object().activeSelf(); }
  float alpha() const { return image->color.a; }

  engine::Image* image = nullptr;
  SceneFader* fader = nullptr;
  int fadedOut = 0;
};

TEST(SceneFader, AFadeInWaitsForTheSceneToBeUpThenClears) {
  FaderRig r;
  r.fader->FadeAndLoadLevel({0.2f, 0.3f, 0.4f, 1}, true, false);
  struct Row {
    double at;
    float alpha;
    bool shown;
  };
  // Frames of 1/8 s: the first after the 0.8 s mark, at 0.875 s, is the first that counts.
  for (const Row& row : {Row{0.5, 1, true}, Row{0.75, 1, true}, Row{0.875, 1 - 0.125f / 1.5f, true},
                         Row{1.5, 0.5f, true}, Row{2.25, 0, true}, Row{2.375, 0, false}}) {
    r.until(row.at);
    EXPECT_NEAR(r.alpha(), row.alpha, 1e-5) << row.at;
    EXPECT_EQ(r.shown(), row.shown) << row.at;
  }
  EXPECT_EQ(r.image->color.r, 0.2f) << "the colour's red, green and blue stay";
}

TEST(SceneFader, AFadeOutStartsTransparentAndEndsCoveringTheScreen) {
  FaderRig r;
  r.fader->FadeAndLoadLevel({0, 0, 0, 0.6f}, false, false);
  EXPECT_EQ(r.alpha(), 0) << "whatever alpha was passed";
  r.frames(8, kStep);
  EXPECT_EQ(r.alpha(), 0.5f);
  r.frames(9, kStep);
  EXPECT_EQ(r.alpha(), 1);
  EXPECT_TRUE(r.shown());
  EXPECT_EQ(r.fadedOut, 1);
}

TEST(SceneFader, ZeroLengthsEndAtTheFirstStep) {
  FaderRig r;
  r.fader->fadeOutLength = 0;
  r.fader->FadeAndLoadLevel(kBlack, false, false);
  r.frames(3);
  EXPECT_EQ(r.alpha(), 0) << "transparent, and it stays so";
  EXPECT_TRUE(r.shown());
  EXPECT_EQ(r.fadedOut, 1);
  r.fader->fadeInLength = 0;
  r.fader->FadeAndLoadLevel(kBlack, true, false);
  EXPECT_FALSE(r.shown()) << "hidden at the routine's first step";
}

TEST(SceneFader, ASecondFadeInRestartsFromThePassedColour) {
  FaderRig r;
  r.until(1);
  r.fader->FadeAndLoadLevel(kBlack, true, false);
  r.frames(6, kStep);
  EXPECT_NEAR(r.alpha(), 1 - 0.875f / 1.5f, 1e-5);
  r.fader->FadeAndLoadLevel(kBlack, true, false);
  EXPECT_NEAR(r.alpha(), 1 - 0.125f / 1.5f, 1e-5) << "the clearing begins anew";
  r.frames(10, kStep);
  EXPECT_TRUE(r.shown()) << "the first routine does not finish on its own";
  r.frames(2, kStep);
  EXPECT_FALSE(r.shown());
}

TEST(SceneFader, APausedGameFreezesFadesAndDelays) {
  FaderRig r;
  r.until(1);
  r.fader->FadeAndLoadLevel(kBlack, false, false);
  r.frames(4, kStep);  // the first step is taken at once
  EXPECT_EQ(r.alpha(), 0.3125f);
  r.host.clock.timeScale = 0;
  r.fader->FadeAndLoadLevel(kBlack, true, true);
  r.frames(100, kStep);
  EXPECT_EQ(r.alpha(), 0.3125f) << "the fade-out is frozen and the fade-in has not begun";
  EXPECT_EQ(r.fadedOut, 0);
  r.host.clock.timeScale = 1;
  r.frames(12, kStep);
  EXPECT_EQ(r.fadedOut, 1) << "the fade-out goes on where it stopped";
  r.frames(30, kStep);
  EXPECT_FALSE(r.shown()) << "the delayed fade-in ran 2.5 s after the game went on";
}

TEST(SceneFader, EveryDelayedRequestFadesOnceInTheLastDirection) {
  FaderRig r;
  r.until(1);
  r.fader->FadeAndLoadLevel(kBlack, true, true);
  r.frames(8, kStep);
  r.fader->FadeAndLoadLevel(kBlack, false, true);  // now both read "out"
  r.frames(13, kStep);                             // 3.625 s: the first started a fade-out
  EXPECT_NEAR(r.alpha(), 0.125f, 1e-5);
  r.frames(8, kStep);  // 4.625 s: the second started it anew
  EXPECT_NEAR(r.alpha(), 0.125f, 1e-5);
  r.frames(20, kStep);
  EXPECT_EQ(r.fadedOut, 1) << "the restarted fade-out ends once";
  EXPECT_EQ(r.alpha(), 1);
}

TEST(SceneFader, TheGameManagerFadesInAtStartAndOutWhenAsked) {
  FaderRig r;
  auto* gm = r.world->create_object("GameManager")->add_component<GameManager>();
  gm->useSaveLoad = false;
  gm->ScenesToLoadAtLevel.clear();
  r.fader->object().SetActive(false);
  r.frames(1);
  EXPECT_TRUE(r.shown()) << "the start shows the cover, black";
  EXPECT_EQ(r.image->color, kBlack);
  r.until(5);
  EXPECT_FALSE(r.shown()) << "2.5 s later it clears over 1.5 s";
  gm->FadeOut();
  r.frames(17, kStep);
  EXPECT_EQ(r.fadedOut, 1);
  EXPECT_EQ(r.alpha(), 1);
  GameManager::Instance.reset();
}

}  // namespace
}  // namespace Morvik
