// Tests of the card's frame: the in-line widget checks, and every frame honouring what other code
// wrote to the card's widgets, handles and profile since the last one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/upgrades/upgrade_fixture.h"
#include "upgrades/CardWidgets.h"

namespace upgrades_test {
namespace {

namespace card = Morvik::card;

TEST(CardWidgetsTest, ShowTextDoesWhatSetTextDoes) {
  struct Case {
    const char* name;
    std::function<void(engine::Text&)> before;
    const char* shown;
  };
  const Case cases[] = {
      {"same text", [](engine::Text& t) { t.set_text("BUY"); }, "BUY"},
      {"other text", [](engine::Text& t) { t.set_text("BUY"); }, "HIRED"},
      {"none", [](engine::Text& t) { t.set_none(); }, ""},
      {"written directly", [](engine::Text& t) { t.text = "BUX"; }, "BUY"},
      {"none, then written directly",
       [](engine::Text& t) {
         t.set_none();
         t.text = "BUY";
       },
       "BUY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Text mine, theirs;
    c.before(mine);
    c.before(theirs);
    card::ShowText(mine, c.shown);
    theirs.set_text(c.shown);
    EXPECT_EQ(mine.text, theirs.text);
    EXPECT_EQ(mine.text_is_none, theirs.text_is_none);
    EXPECT_EQ(mine.revision, theirs.revision);
  }
}

TEST(CardWidgetsTest, SetValueDoesWhatTheSliderSetterDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float lo, hi, start;
    bool whole;
    float v;
  };
  const Case cases[] = {
      {0, 5, 2, false, 2},     {0, 5, 2, false, 3},    {0, 5, 5, false, 7},   {0, 5, 4, false, 7},
      {1, 5, 1, false, -2},    {0, 5, 2, true, 2.4f},  {0, 5, 2, true, 2.6f}, {0, 5, 2, false, nan},
      {0, nan, 2, false, nan}, {0, 5, 0, false, -0.f}, {0, 5, 3, true, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " from " << c.start << " to " << c.v
                                    << (c.whole ? " whole" : ""));
    engine::Slider mine, theirs;
    int mineEvents = 0, theirEvents = 0;
    for (engine::Slider* s : {&mine, &theirs}) {
      s->set_range(c.lo, c.hi);
      s->wholeNumbers = c.whole;
      s->set_value(c.start);
    }
    mine.onValueChanged.add([&] { ++mineEvents; });
    theirs.onValueChanged.add([&] { ++theirEvents; });
    const bool ran = card::SetValue(mine, c.v);
    theirs.set_value(c.v);
    EXPECT_EQ(ran, mineEvents == 1);
    EXPECT_EQ(mineEvents, theirEvents);
    EXPECT_TRUE(mine.value() == theirs.value() ||
                (std::isnan(mine.value()) && std::isnan(theirs.value())));
  }
}

// An owned global boost below its top level: every widget of the card is in use.
struct OwnedBoost {
  OwnedBoost() {
    profile = &z.Upgrade("Boost");
    profile->Can_PurchaseAgain = true;
    profile->PurchaseButton_Owned_Phrase = "OWNED";
    z.host.store->set_int("Boost_IsOwned", 1);
    z.host.store->set_int("Boost_OwnedTotal", 1);
    z.Build();
    card = z.cards[0];
    engine::Object* lockObject = z.world->create_object("Lock", card.object);
    lock = lockObject->add_component<engine::Image>();
    card.module->LockedImage.reset(lock);
    z.Start();
    z.Frames(1);
  }
  UpgradeFixture z;
  UpgradeProfile* profile = nullptr;
  Card card;
  engine::Image* lock = nullptr;
};

TEST(UpgradeFrameTest, EachFrameUndoesOrFollowsWritesMadeSinceTheLast) {
  {
    OwnedBoost t;
    EXPECT_EQ(t.card.buyText->text, "OWNED");
    EXPECT_EQ(t.card.levelText->text, "1");
    EXPECT_EQ(t.card.levelProgressText->text, "UPGRADES TO LEVELUP! 0/5");
    EXPECT_EQ(t.card.levelButtonText->text, "UPGRADE! $1");
    EXPECT_TRUE(t.card.buy->interactable);
    EXPECT_FALSE(t.lock->enabled());
  }
  using FrameTest = OwnedBoost;
  struct Case {
    const char* name;
    std::function<void(FrameTest&)> write;
    std::function<void(FrameTest&)> check;
  };
  const Case cases[] = {
      {"a label's text written directly", [](FrameTest& t) { t.card.buyText->text = "OWNEX"; },
       [](FrameTest& t) { EXPECT_EQ(t.card.buyText->text, "OWNED"); }},
      {"a label set to none", [](FrameTest& t) { t.card.levelText->set_none(); },
       [](FrameTest& t) {
         EXPECT_EQ(t.card.levelText->text, "1");
         EXPECT_FALSE(t.card.levelText->text_is_none);
       }},
      {"a phrase of the profile",
       [](FrameTest& t) { t.profile->PurchaseButton_Owned_Phrase = "OWNEX"; },
       [](FrameTest& t) { EXPECT_EQ(t.card.buyText->text, "OWNEX"); }},
      {"a button's flag", [](FrameTest& t) { t.card.buy->interactable = false; },
       [](FrameTest& t) { EXPECT_TRUE(t.card.buy->interactable); }},
      {"the cash", [](FrameTest& t) { t.z.SetCash(5); },
       [](FrameTest& t) {
         EXPECT_FALSE(t.card.buy->interactable);
         EXPECT_TRUE(t.card.levelButton->interactable);  // a level still costs 1
       }},
      {"the lock shown", [](FrameTest& t) { t.lock->set_enabled(true); },
       [](FrameTest& t) { EXPECT_FALSE(t.lock->enabled()); }},
      {"the level controls hidden", [](FrameTest& t) { t.card.levelRoot->SetActive(false); },
       [](FrameTest& t) { EXPECT_TRUE(t.card.levelRoot->activeSelf()); }},
      {"the slider moved", [](FrameTest& t) { t.card.levelBar->set_value(3); },
       [](FrameTest& t) { EXPECT_FLOAT_EQ(t.card.levelBar->value(), 0); }},
      {"the level and progress of the profile",
       [](FrameTest& t) {
         t.profile->Level_Current = 4;
         t.profile->LevelUp_Progress = 2;
       },
       [](FrameTest& t) {
         EXPECT_EQ(t.card.levelText->text, "4");
         EXPECT_EQ(t.card.levelProgressText->text, "UPGRADES TO LEVELUP! 2/5");
         EXPECT_FLOAT_EQ(t.card.levelBar->value(), 2);
       }},
      {"the top level reached",
       [](FrameTest& t) { t.profile->Level_Current = t.profile->Level_Max; },
       [](FrameTest& t) {
         EXPECT_EQ(t.card.levelProgressText->text, "MANAGER HAS REACHED MAX LEVEL!");
         EXPECT_EQ(t.card.levelButtonText->text, "FULLY UPGRADED!");
         EXPECT_FALSE(t.card.levelButton->interactable);
         EXPECT_FLOAT_EQ(t.card.levelBar->value(), t.card.levelBar->maxValue);
       }},
      {"the card no longer owned", [](FrameTest& t) { t.card.module->IsOwned = false; },
       [](FrameTest& t) {
         EXPECT_EQ(t.card.buyText->text, "BUY BOOST!");
         EXPECT_FALSE(t.card.levelButton->interactable);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedBoost t;
    c.write(t);
    t.z.Frames(1);
    c.check(t);
  }
}

TEST(UpgradeFrameTest, HandlesPointedElsewhereOrLosingTheirTargetAreFollowedOnTheSameFrame) {
  OwnedBoost t;
  UpgradeFixture& z = t.z;
  Card& card = t.card;
  engine::Text* other = z.world->create_object("Other", card.object)->add_component<engine::Text>();
  card.module->UpgradeLevelText.reset(other);
  z.Frames(1);
  EXPECT_EQ(other->text, "1");

  card.levelText->set_text("STALE");  // no longer the card's
  z.Frames(1);
  EXPECT_EQ(card.levelText->text, "STALE");

  z.world->destroy_immediate(&card.buy->object());
  z.world->destroy_immediate(&other->object());
  card.buyText->set_text("STALE");
  z.Frames(1);  // the purchase button is gone: its label is left alone
  EXPECT_EQ(card.buyText->text, "STALE");
  EXPECT_EQ(card.levelButtonText->text, "UPGRADE! $1");
}

// A card that overrides a step of the frame is called through the override.
class CountingCard : public UpgradeModule {
 public:
  void DeActivate_UpgradePurchaseButton(bool owned) override {
    ++deactivations;
    UpgradeModule::DeActivate_UpgradePurchaseButton(owned);
  }
  int deactivations = 0;
};

TEST(UpgradeFrameTest, AnOverriddenStepIsCalledByTheFrame) {
  UpgradeFixture z;
  z.Upgrade("Boost");
  z.Build(1, 5);  // the price of 10 cannot be paid
  engine::Object* o = z.world->create_object("Counting");
  auto* counting = o->add_component<CountingCard>();
  counting->Upgrade_Profile = z.profiles[0].get();
  auto* buy = z.world->create_object("Buy", o)->add_component<engine::Button>();
  counting->UpgradePurchaseButton.reset(buy);
  z.Start();
  ASSERT_TRUE(counting->HasLoaded);
  const int before = counting->deactivations;
  z.Frames(3);
  EXPECT_EQ(counting->deactivations, before + 3);
  EXPECT_FALSE(buy->interactable);
}

}  // namespace
}  // namespace upgrades_test
