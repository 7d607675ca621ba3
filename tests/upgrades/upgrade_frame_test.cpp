// Tests of the card's frame: every frame honours what other code wrote to the card's widgets,
// handles and profile since the last one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/upgrades/upgrade_fixture.h"

namespace upgrades_test {
namespace {

// An owned global boost below its top level: every widget of the card is in use.
struct OwnedBoost {
  // The ownership keys go into the store before the card starts, so it loads as already bought and
  // no payment is involved. The closing frame lets the card write its widgets once, so that each
  // test begins from a settled card.
  OwnedBoost() {
    profile = &z.Upgrade("Boost");
    // Without this the purchase button would be off on an owned card, and the cases that expect it
    // on could not hold.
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
  // A copy of the fixture's entry. Its members point at the same widgets and module, so writes
  // through it reach the real card.
  Card card;
  engine::Image* lock = nullptr;
};

TEST(UpgradeFrameTest, EachFrameUndoesOrFollowsWritesMadeSinceTheLast) {
  {
    // This block pins the settled state. Most cases below expect the next frame to bring back
    // exactly these texts and flags.
    OwnedBoost t;
    EXPECT_EQ(t.card.buyText->text, "OWNED");
    EXPECT_EQ(t.card.levelText->text, "1");
    EXPECT_EQ(t.card.levelProgressText->text, "UPGRADES TO LEVELUP! 0/5");
    EXPECT_EQ(t.card.levelButtonText->text, "UPGRADE! $1");
    EXPECT_TRUE(t.card.buy->interactable);
    EXPECT_FALSE(t.lock->enabled());
  }
  using FrameTest = OwnedBoost;
  // One outside write and what must hold exactly one frame later. Both functions take the fixture
  // as a parameter because each case runs on its own instance.
  struct Case {
    const char* name;
    std::function<void(FrameTest&)> write;
    std::function<void(FrameTest&)> check;
  };
  const Case cases[] = {
      {"a label's text set by someone else",
       [](FrameTest& t) { t.card.buyText->set_text("OWNEX"); },
       [](FrameTest& t) { EXPECT_EQ(t.card.buyText->text, "OWNED"); }},
      {"a label set to none", [](FrameTest& t) { t.card.levelText->set_none(); },
       [](FrameTest& t) {
         EXPECT_EQ(t.card.levelText->text, "1");
         EXPECT_FALSE(t.card.levelText->text_is_none);
       }},
      {"a phrase of the profile",
       [](FrameTest& t) {
         // The phrase is a plain field, so the edit is announced with note_edit. The level,
         // progress and ownership cases further down write without announcing anything and must
         // still show on the next frame.
         t.profile->PurchaseButton_Owned_Phrase = "OWNEX";
         t.z.world->note_edit();  // as the runner's set does
       },
       [](FrameTest& t) { EXPECT_EQ(t.card.buyText->text, "OWNEX"); }},
      {"the level price's phrase of the profile",
       [](FrameTest& t) {
         t.profile->UpgradedCost_Phrase = "LEVEL! ";
         t.z.world->note_edit();
       },
       [](FrameTest& t) { EXPECT_EQ(t.card.levelButtonText->text, "LEVEL! $1"); }},
      {"a button's flag", [](FrameTest& t) { t.card.buy->interactable = false; },
       [](FrameTest& t) { EXPECT_TRUE(t.card.buy->interactable); }},
      {"the cash", [](FrameTest& t) { t.z.SetCash(5); },
       [](FrameTest& t) {
         // Cash of 5 lies between the two prices: below the purchase price of 10, above the level
         // price of 1. The two buttons must therefore part.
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
         // Level 4 is still below the top level of 10, so the progress phrase stays. The slider
         // carries the plain count of payments, 2 of 5, not a fraction.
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
         // Just the module's flag was cleared and the store still says owned, so the frame has to
         // go by the live flag.
         EXPECT_EQ(t.card.buyText->text, "BUY BOOST!");
         EXPECT_FALSE(t.card.levelButton->interactable);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh card per case keeps one write, such as the top level, from leaking into the next
    // check.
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
  // The level itself has not changed, so a frame that compared values alone would leave the new
  // label empty. It must notice that the handle has a new target.
  card.module->UpgradeLevelText.reset(other);
  z.Frames(1);
  EXPECT_EQ(other->text, "1");

  card.levelText->set_text("STALE");  // no longer the card's
  z.Frames(1);
  EXPECT_EQ(card.levelText->text, "STALE");

  z.world->destroy_immediate(&card.buy->object());
  // UpgradeLevelText now refers to a destroyed object too. The frame has to pass over both lost
  // targets and still finish the rest, which the level button's label shows.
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
    // The base step still runs, since the test also expects the button to end up off.
    UpgradeModule::DeActivate_UpgradePurchaseButton(owned);
  }
  int deactivations = 0;
};

TEST(UpgradeFrameTest, AnOverriddenStepIsCalledByTheFrame) {
  UpgradeFixture z;
  z.Upgrade("Boost");
  z.Build(1, 5);  // the price of 10 cannot be paid
  engine::Object* o = z.world->create_object("Counting");
  // This card stands beside the fixture's own and shares its profile. It has just a purchase
  // button, so the frame must also cope with handles that were never set.
  auto* counting = o->add_component<CountingCard>();
  counting->Upgrade_Profile = z.profiles[0].get();
  auto* buy = z.world->create_object("Buy", o)->add_component<engine::Button>();
  counting->UpgradePurchaseButton.reset(buy);
  z.Start();
  // A card that has not loaded does not refresh, and the count below would then say nothing about
  // the frame.
  ASSERT_TRUE(counting->HasLoaded);
  // Starting may already have called the step, so the count is taken as a difference: three
  // frames, three more calls.
  const int before = counting->deactivations;
  z.Frames(3);
  EXPECT_EQ(counting->deactivations, before + 3);
  EXPECT_FALSE(buy->interactable);
}

}  // namespace
}  // namespace upgrades_test
