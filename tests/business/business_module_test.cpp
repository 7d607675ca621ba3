// The business component: purchase, the cycle across frames, collection, labels, saves, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "business/Calculator.h"
#include "business_fixture.h"
#include "core/NumberFormat.h"
#include "platform/culture.h"
#include "platform/store.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace Morvik {
namespace {

using business_testing::BusinessFixture;
using business_testing::Card;
using business_testing::CardOptions;

// Compared letter by letter with what the component logs, so its spelling and spacing have to stay
// as they are.
constexpr const char* kStatsError =
    "BusinessModule:  -The Business Profile has selected to 'useStats' but Stats Manager cannont "
    "be found!";

// One business paid in Cash with the default economy: price 3.4000000953674316 at level 1, a
// cycle of 2 s, so 0.25 of a cycle per frame of 0.5 s.
class BusinessTest : public ::testing::Test {
 protected:
  void SetUp() override { profile = f.MakeProfile("Test"); }
  Card Make(double cash, CardOptions options = {}) {
    f.MakeManager(cash);
    return f.MakeBusiness("Zebra", profile.get(), options);
  }
  // Multiplies in the same way as the payout itself, so the tests can compare balances for exact
  // equality.
  double Payout(const Card& c) {
    return Calculator::CashToCollect(*c.module) *
           static_cast<double>(Calculator::CollectMultiTotal(*c.module));
  }
  static std::string Money(double v) {
    return NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), v, "N0", "N3")
        .value_or("");
  }

  BusinessFixture f;
  std::unique_ptr<Profile::BusinessProfile> profile;
};

TEST_F(BusinessTest, CycleByHandEndsTheFrameAfterTheProgressReachesOne) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.module->HasLoaded);
  ASSERT_TRUE(c.buy->Click());
  EXPECT_EQ(c.module->OwnedTotal, 1);
  // Four frames of 0.25 fill the bar. On the fourth it stands at 1 but the turn still counts as
  // running, since its end is noticed only in the next frame.
  for (int k = 1; k <= 4; ++k) {
    f.frames(1);
    EXPECT_FLOAT_EQ(c.timer->fillAmount(), 0.25f * k) << "frame " << k;
    EXPECT_TRUE(c.module->IsInTurn);
    EXPECT_FALSE(c.collect->interactable) << "frame " << k;
  }
  f.frames(1);  // the frame after the progress reached 1
  EXPECT_FALSE(c.module->IsInTurn);
  EXPECT_FALSE(c.module->CanUpdateTimePerTurnProgress);
  EXPECT_TRUE(c.collect->interactable);
  f.frames(3);
  EXPECT_EQ(c.timer->fillAmount(), 1.f) << "a finished cycle waits for the click";
  EXPECT_EQ(c.payout->text, "COLLECT \n" + Money(Payout(c)));

  // The expected payout is worked out before the click, while the finished cycle is still waiting.
  const double before = f.Cash().Amount, paid = Payout(c);
  ASSERT_TRUE(c.collect->Click());
  EXPECT_EQ(f.Cash().Amount, before + paid);
  EXPECT_EQ(f.gm->TotalAmountCollected, paid);
  EXPECT_EQ(f.gm->LevelAmountCollected, paid);
  EXPECT_EQ(c.timer->fillAmount(), 0.f);
  EXPECT_EQ(f.store().get_int("Business_OwnedTotal_Test"), 1) << "a collection by hand saves";
  EXPECT_TRUE(f.store().has("Business_Progress_Test"));
  // The click only empties the bar; the new cycle takes its first quarter in the frame after it.
  f.frames(1);
  EXPECT_FLOAT_EQ(c.timer->fillAmount(), 0.25f);
  EXPECT_FALSE(c.collect->interactable);
}

TEST_F(BusinessTest, AutoCollectingStartsTheNextCycleInTheFrameThatCollects) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.buy->Click());
  c.module->IsAutoCollecting = true;
  const double afterPurchase = f.Cash().Amount;
  // The fourth frame fills the bar without paying. The money comes in the fifth, which also begins
  // the next cycle.
  f.frames(4);
  EXPECT_EQ(c.timer->fillAmount(), 1.f);
  EXPECT_EQ(f.Cash().Amount, afterPurchase);
  f.frames(1);
  EXPECT_EQ(f.Cash().Amount, afterPurchase + Payout(c));
  EXPECT_FLOAT_EQ(c.timer->fillAmount(), 0.25f) << "the next cycle has advanced one increment";
  EXPECT_TRUE(c.module->IsInTurn);
  EXPECT_FALSE(c.collect->interactable);
  // The store still holds the balance saved by the purchase, while the one in memory has grown by
  // the payout.
  EXPECT_EQ(f.store().get_text("Currency_Cash"), engine::shortest_text(afterPurchase))
      << "an automatic collection does not save";
  // Labels are written before the cycle advances, so the new wording appears one frame after the
  // collection.
  f.frames(1);
  EXPECT_EQ(c.payout->text, "AUTO COLLECTING! " + Money(Payout(c)));
}

TEST_F(BusinessTest, BuysUpToLevelOneHundredAndNoFurther) {
  profile->useStats = true;
  Card c = Make(1e6);
  int purchases = 0, upgrades = 0;
  c.module->OnPurchase.add([&] { ++purchases; });
  c.module->OnUpgrade.add([&] { ++upgrades; });
  f.start();
  // Anything logged while loading is dropped, so the count below covers the clicks alone.
  f.host.log.clear();
  double expected = 1e6;
  // The prices are subtracted one at a time, in the order the game charges them. Subtracting their
  // sum could round differently and break the exact comparison.
  expected -= Calculator::CashToPurchase(*profile, 1);
  for (int n = 1; n < 100; ++n) expected -= Calculator::CashToUpgrade(*profile, 1, n);
  // 100 clicks reach the cap, one purchase and 99 upgrades, and the other 30 must change nothing.
  // The frame after each click refreshes the button.
  for (int click = 0; click < 130; ++click) {
    c.buy->Click();
    f.frames(1);
  }
  EXPECT_EQ(c.module->OwnedTotal, 100);
  EXPECT_EQ(f.Cash().Amount, expected);
  EXPECT_EQ(purchases, 1);
  EXPECT_EQ(upgrades, 99);
  EXPECT_EQ(f.host.log.count(engine::LogLevel::Error), 100u) << "one statistics error per action";
  EXPECT_TRUE(f.host.log.contains(kStatsError));
  // At 100 the button follows affordability and shows the next price, but a click does nothing.
  EXPECT_TRUE(c.buy->interactable);
  EXPECT_EQ(c.price->text, "UPGRADE " + Money(Calculator::CashToUpgrade(*profile, 1, 100)));
  const double cash = f.Cash().Amount;
  // Called directly, without the button, so it is the method itself that must hold the cap.
  c.module->UpgradeBusiness();
  EXPECT_EQ(f.Cash().Amount, cash);
  EXPECT_EQ(c.module->OwnedTotal, 100);
}

TEST_F(BusinessTest, PurchasesChargeThePriceOfTheLevelOwned) {
  struct Row {
    const char* what;
    int32_t owned;
    double cash;
    int32_t ownedAfter;
    // Counts purchase and upgrade events together; a row that buys expects one, a row that cannot
    // expects none.
    int events;
  };
  const double level3 = Calculator::CashToUpgrade(*profile, 1, 3);
  // The first price is a float 3.4 widened to 3.4000000953674316, so 3.4 in cash falls just short
  // while 3.5 is enough. The level-3 row holds the exact price, which must suffice.
  const Row rows[] = {
      {"first purchase", 0, 3.5, 1, 1},
      {"first purchase short of money", 0, 3.4, 0, 0},
      {"level 3 to 4 pays the level-3 price", 3, level3, 4, 1},
      {"level 3 short of money", 3, level3 * 0.999, 3, 0},
  };
  for (const Row& r : rows) {
    BusinessFixture g;
    auto p = g.MakeProfile("Row");
    g.MakeManager(r.cash);
    if (r.owned) g.store().set_int("Business_OwnedTotal_Row", r.owned);
    Card c = g.MakeBusiness("Row", p.get());
    int events = 0;
    c.module->OnPurchase.add([&] { ++events; });
    c.module->OnUpgrade.add([&] { ++events; });
    g.start();
    const double price =
        r.owned ? Calculator::CashToUpgrade(*c.module) : Calculator::CashToPurchase(*c.module);
    EXPECT_EQ(c.buy->interactable, r.ownedAfter != r.owned) << r.what;
    // The method is called without going through the button, so the rows short of money test its
    // own check and not only the disabled button.
    c.module->UpgradeBusiness();
    EXPECT_EQ(c.module->OwnedTotal, r.ownedAfter) << r.what;
    EXPECT_EQ(events, r.events) << r.what;
    EXPECT_EQ(g.Cash().Amount, r.ownedAfter != r.owned ? r.cash - price : r.cash) << r.what;
  }
}

TEST_F(BusinessTest, EveryPurchaseReachesTheStoreWithItsCharge) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.buy->Click());
  // The store is read with no frame in between, so the purchase itself must have written it.
  EXPECT_EQ(f.store().get_int("Business_OwnedTotal_Test"), 1) << "the first purchase is saved";
  EXPECT_EQ(f.store().get_text("Currency_Cash"), engine::shortest_text(f.Cash().Amount));
  f.Cash().Amount = 100;
  ASSERT_TRUE(c.buy->Click());
  EXPECT_EQ(f.store().get_int("Business_OwnedTotal_Test"), 2) << "a level purchase is saved";
  EXPECT_EQ(f.store().get_text("Currency_Cash"), engine::shortest_text(f.Cash().Amount));
}

// Clicks that reach the collect button in one frame, before the frame turns it off: one finished
// cycle pays once, and a cycle that has not finished pays nothing.
TEST_F(BusinessTest, AFinishedCyclePaysOnceHoweverOftenItIsCollected) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.buy->Click());
  // Four frames fill the bar and the fifth ends the turn, which turns the collect button on.
  f.frames(5);
  ASSERT_TRUE(c.collect->interactable);
  const double before = f.Cash().Amount;
  // No frame runs between these clicks, so the button stays on throughout. The first one empties
  // the bar, and the other three find nothing finished.
  for (int i = 0; i < 4; ++i) c.collect->Click();
  EXPECT_EQ(f.Cash().Amount, before + Payout(c));
  EXPECT_EQ(f.gm->LevelAmountCollected, Payout(c));
  f.frames(1);
  // Called directly because the button is off by now. The bar is at 0.25, so nothing may be paid
  // and the bar must stay where it is.
  c.module->CollectCoins();  // a quarter into the next cycle
  EXPECT_EQ(f.Cash().Amount, before + Payout(c));
  EXPECT_FLOAT_EQ(c.timer->fillAmount(), 0.25f);
}

TEST_F(BusinessTest, RestoredProgressOfOneWaitsAndJustBelowResumes) {
  struct Row {
    float progress;
    bool running;
  };
  // A saved 1 is a finished cycle that waits for its click. A saved 0.999 runs on, is stopped at 1
  // in the first frame and ends its turn in the second, after which both rows look the same.
  for (const Row& r : {Row{1.f, false}, Row{0.999f, true}}) {
    BusinessFixture g;
    auto p = g.MakeProfile("Saved");
    g.store().set_int("Business_OwnedTotal_Saved", 3);
    g.store().set_float("Business_Progress_Saved", r.progress);
    g.MakeManager(0);
    Card c = g.MakeBusiness("Saved", p.get());
    g.start();
    EXPECT_TRUE(c.module->IsOwned);
    EXPECT_EQ(c.module->CanUpdateTimePerTurnProgress, r.running) << r.progress;
    EXPECT_EQ(c.module->IsInTurn, r.running) << r.progress;
    EXPECT_EQ(c.collect->interactable, !r.running) << r.progress;
    EXPECT_EQ(c.timer->fillAmount(), 1.f) << r.progress;
    g.frames(1);
    EXPECT_FALSE(c.module->IsInTurn) << r.progress;
    EXPECT_TRUE(c.collect->interactable) << r.progress;
    EXPECT_EQ(c.timer->fillAmount(), 1.f);
  }
}

// What a manager with auto-collect does when it is set up: an unfinished cycle starts anew and
// counts for nothing anywhere; a finished one is paid as any other.
TEST(BusinessModuleTest, AutoCollectSetupRestartsAnUnfinishedCycleUnpaidAndPaysAFinishedOne) {
  // The first frame moves 0.5 on to 0.75, which is still unfinished when the collection is called;
  // 1 stays finished.
  for (const float progress : {0.5f, 1.f}) {
    BusinessFixture g;
    auto p = g.MakeProfile("Test");
    p->useStats = true;
    g.store().set_int("Business_OwnedTotal_Test", 2);
    g.store().set_float("Business_Progress_Test", progress);
    g.MakeManager(5);
    Card c = g.MakeBusiness("Zebra", p.get());
    g.start();
    // Cleared so that a statistics error found later can only come from the collection.
    g.host.log.clear();
    const double a =
        Calculator::CashToCollect(*c.module) * Calculator::CollectMultiTotal(*c.module);
    const double paid = progress == 1.f ? a : 0;
    // These three lines do by hand what the setup of an auto-collecting manager does.
    // DontCollectCashOnStart holds for one call only and must be off again afterwards.
    c.module->IsAutoCollecting = true;
    c.module->DontCollectCashOnStart = true;
    c.module->CollectCoins();
    EXPECT_EQ(g.Cash().Amount, 5 + paid) << progress;
    EXPECT_EQ(g.gm->TotalAmountCollected, paid) << progress;
    EXPECT_EQ(g.gm->LevelAmountCollected, paid) << progress;
    EXPECT_EQ(g.host.log.contains(kStatsError), paid > 0) << "statistics only for a payout";
    EXPECT_EQ(c.timer->fillAmount(), 0.f);
    EXPECT_FALSE(c.module->DontCollectCashOnStart);
    EXPECT_TRUE(c.module->CanUpdateTimePerTurnProgress);
  }
}

TEST_F(BusinessTest, LabelsShowPricePayoutLevelAndMultipliers) {
  Card c = Make(10);
  f.start();
  EXPECT_EQ(c.price->text, "BUY 3");
  // Not owned yet: what the first purchase earns, a cycle that follows the speed.
  EXPECT_EQ(c.level->text, "FOR SALE");
  EXPECT_EQ(c.payout->text, "EARNS \n2 / 2s");
  // The 2 second cycle is divided by the speed: 2 / 2.5 gives the 0.8 seconds shown.
  f.gm->GlobalSpeedM = 2.5f;
  f.frames(1);
  EXPECT_EQ(c.payout->text, "EARNS \n2 / 0.8s");
  f.gm->GlobalSpeedM = 1;
  f.frames(1);
  EXPECT_EQ(c.speed->text, "Speed Multi: x1.00");
  EXPECT_EQ(c.multi->text, "Collect Multi: x1.00");
  EXPECT_TRUE(c.buy->interactable);
  EXPECT_FALSE(c.collect->interactable);
  ASSERT_TRUE(c.buy->Click());
  f.frames(1);
  EXPECT_EQ(c.payout->text, "COLLECT \n2") << "labels are refreshed before the cycle advances";
  f.frames(1);
  EXPECT_EQ(c.price->text, "UPGRADE 4");
  EXPECT_EQ(c.level->text, "LEVEL 1");
  EXPECT_EQ(c.payout->text, "WORKING... \n2");
  f.gm->GlobalSpeedM = 1.5f;
  c.module->Collect_Multiplier = 1.255f;
  f.frames(1);
  EXPECT_EQ(c.speed->text, "Speed Multi: x1.50");
  EXPECT_EQ(c.multi->text, "Collect Multi: x1.25") << "1.255f lies just below 1.255";

  // Large amounts take the thousands-step texts.
  f.Cash().Amount = 0;
  profile->Purchase_Cost = 1.5e6;
  // With curves off, the plain Purchase_Cost set above becomes the price.
  profile->UseCurves = false;
  // Count and flag are both put back by hand to make the business unowned again, so the label
  // returns to BUY.
  c.module->OwnedTotal = 0;
  c.module->IsOwned = false;
  f.frames(1);
  EXPECT_EQ(c.price->text, "BUY 1.500 M");
  EXPECT_FALSE(c.buy->interactable);
}

TEST_F(BusinessTest, PayoutLabelCountsTheManagersLevels) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.buy->Click());
  // The level is written directly, so no purchases have to be paid for on the way to 25.
  c.module->OwnedTotal = 25;
  Profile::UpgradeProfile two, three;
  two.Level_Current = 2;
  three.Level_Current = 3;
  engine::Object* holder = f.world->create_object("Keepers");
  holder->SetActive(false);
  auto* m2 = holder->add_component<UpgradeModule>();
  auto* m3 = holder->add_component<UpgradeModule>();
  m2->Upgrade_Profile = &two;
  m3->Upgrade_Profile = &three;
  c.module->AddManager(m2);
  c.module->AddManager(m3);
  // The first frame still writes the label from before the cycle started; the second shows
  // WORKING.
  f.frames(2);
  // The managers' levels are added up, so 2 and 3 enter the formula as 5.
  const double expected = Calculator::CashToCollect(*profile, 25, 1, true, 5);
  EXPECT_EQ(c.payout->text, "WORKING... \n" + Money(expected));
}

// The payout label shows only while the game keeps a record of the payout's own currency, which
// need not be the price's.
TEST_F(BusinessTest, PayoutLabelFollowsTheRecordOfItsOwnCurrency) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.buy->Click());
  // Takes the label past its change from COLLECT to WORKING, so a later change can only come from
  // the payout.
  f.frames(2);
  Profile::Currencys gems;
  gems.Name = "Gems";
  struct Step {
    const char* what;
    Profile::Currencys* collect;
    float multiplier;  // moves the payout shown
    bool refreshed;
  };
  const Step steps[] = {
      {"paid in tokens, a kept record", &f.tokens, 10, true},
      {"paid in a currency without a record", &gems, 20, false},
      {"paid in the price's currency again", &f.cash, 30, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    profile->Collect_Currency = s.collect;
    c.module->Collect_Multiplier = s.multiplier;
    const std::string before = c.payout->text;
    f.frames(1);
    // The multiplier label moves in every step. That shows the frame did refresh the card even
    // where the payout label stands still.
    EXPECT_EQ(c.multi->text, "Collect Multi: x" + std::to_string(int(s.multiplier)) + ".00");
    if (s.refreshed)
      EXPECT_NE(c.payout->text, before);
    else
      EXPECT_EQ(c.payout->text, before);
  }
}

// A label is set again only when what it shows changes.
TEST_F(BusinessTest, LabelsAreNotRewrittenWhileNothingChanges) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.buy->Click());
  // By the second frame the payout label has changed to WORKING, so the revisions are read from a
  // settled card.
  f.frames(2);
  engine::Text* labels[] = {c.price, c.payout, c.level, c.speed, c.multi};
  uint64_t before[5];
  // The revision moves when a label is written, so it tells a label left alone from one given the
  // same text again.
  for (int i = 0; i < 5; ++i) before[i] = labels[i]->revision;
  f.frames(2);  // the cycle runs; nothing shown changes
  for (int i = 0; i < 5; ++i) EXPECT_EQ(labels[i]->revision, before[i]) << labels[i]->name();
  c.module->OwnedTotal = 2;
  f.frames(1);
  EXPECT_NE(c.level->revision, before[2]);
  EXPECT_EQ(c.level->text, "LEVEL 2");
  // Someone else writing a label gets it written back.
  c.level->set_text("scribble");
  f.frames(1);
  EXPECT_EQ(c.level->text, "LEVEL 2");
}

// Any label of the card that someone else writes shows the business's text again on the next
// frame, whichever it is and however long nothing else changed before.
TEST_F(BusinessTest, ALabelWrittenBySomeoneElseIsRestoredOnTheNextFrame) {
  Card c = Make(10);
  f.start();
  ASSERT_TRUE(c.buy->Click());
  f.frames(3);
  // The price comes first on purpose or not, but the order matters: its turn takes four frames, in
  // which the cycle finishes, so the payout label keeps the same words all through its own turn.
  engine::Text* labels[] = {c.price, c.payout, c.level, c.speed, c.multi};
  for (engine::Text* label : labels) {
    SCOPED_TRACE(label->name());
    const std::string shown = label->text;
    f.frames(2);  // nothing moves
    label->set_text("scribble");
    f.frames(1);
    EXPECT_EQ(label->text, shown);
    // Emptying a label must be noticed like an overwrite, and the label must stop counting as
    // having no text.
    label->set_none();
    f.frames(1);
    EXPECT_EQ(label->text, shown);
    EXPECT_FALSE(label->text_is_none);
  }
}

// The frame keeps its widgets between frames; a handle pointed elsewhere, a widget destroyed or a
// collection's listener that does either must show on the next read.
TEST_F(BusinessTest, FrameFollowsWidgetsSwappedOrDestroyed) {
  struct Spare {  // widgets no business owns
    engine::Button* collect;
    engine::Button* buy;
    engine::Image* timer;
  };
  struct Case {
    const char* what;
    bool autoCollect;
    std::function<void(BusinessFixture&, Card&, Spare&)> change;  // the card, and spare widgets
    std::function<void(Card&, Spare&)> check;
  };
  const Case cases[] = {
      {"collect button swapped", false,
       [](BusinessFixture&, Card& c, Spare& spare) { c.module->CollectButton = spare.collect; },
       [](Card& c, Spare& spare) {
         EXPECT_FALSE(spare.collect->interactable) << "the new button follows the cycle";
         EXPECT_TRUE(c.collect->interactable) << "the old one is left alone";
       }},
      {"purchase button swapped", false,
       [](BusinessFixture&, Card& c, Spare& spare) { c.module->PurchaseButton = spare.buy; },
       [](Card& c, Spare& spare) {
         EXPECT_TRUE(spare.buy->interactable);
         EXPECT_TRUE(c.buy->interactable);
         c.buy->interactable = false;
       }},
      {"timer swapped", false,
       [](BusinessFixture&, Card& c, Spare& spare) {
         // Progress is read from the image itself. From 0.5, two frames take the spare to 1, while
         // the image left behind stays at 0.25.
         spare.timer->set_fillAmount(0.5f);
         c.module->TimerSlider = spare.timer;
       },
       [](Card& c, Spare& spare) {
         EXPECT_FLOAT_EQ(spare.timer->fillAmount(), 1.f);
         EXPECT_FLOAT_EQ(c.timer->fillAmount(), 0.25f);
       }},
      {"timer destroyed", false,
       [](BusinessFixture& g, Card& c, Spare&) { g.world->destroy(&c.timer->object()); },
       [](Card& c, Spare&) {
         EXPECT_TRUE(c.module->IsInTurn) << "no timer: the cycle stands where it was";
       }},
      {"collect button swapped by a collection", true,
       [](BusinessFixture&, Card& c, Spare& spare) {
         BusinessModule* m = c.module;
         engine::Button* next = spare.collect;
         // The pointers are captured by value because these locals are gone by the time a
         // collection runs the listener.
         m->OnCollect.add([m, next] { m->CollectButton = next; });
       },
       [](Card& c, Spare& spare) {
         EXPECT_FALSE(spare.collect->interactable) << "the next cycle starts on the new button";
         EXPECT_FLOAT_EQ(c.timer->fillAmount(), 0.25f) << "in the frame that collected";
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BusinessFixture g;
    auto owned = g.MakeProfile("Test");
    g.MakeManager(10);
    Card c = g.MakeBusiness("Zebra", owned.get());
    auto widget = [&g](const char* name, auto* kind) {
      using W = std::remove_pointer_t<decltype(kind)>;
      return g.world->create_object(name)->add_component<W>();
    };
    Spare spare{widget("Other collect", static_cast<engine::Button*>(nullptr)),
                widget("Other buy", static_cast<engine::Button*>(nullptr)),
                widget("Other timer", static_cast<engine::Image*>(nullptr))};
    g.start();
    ASSERT_TRUE(c.buy->Click());
    c.module->IsAutoCollecting = k.autoCollect;
    g.frames(1);
    ASSERT_FLOAT_EQ(c.timer->fillAmount(), 0.25f);
    // The switches are set against what is expected of them, so a button that nobody touches
    // cannot pass for one that was updated.
    spare.collect->interactable = true;
    c.collect->interactable = true;
    spare.buy->interactable = false;
    k.change(g, c, spare);
    // From 0.25, three frames fill the bar and the fourth collects and begins the next cycle. The
    // other cases need only two frames, which do not end the turn.
    g.frames(k.autoCollect ? 4 : 2);
    k.check(c, spare);
  }
}

TEST_F(BusinessTest, BadProfilesLogOneErrorAndStayUnbuyable) {
  struct Row {
    const char* what;
    std::function<void(Profile::BusinessProfile&)> spoil;
    const char* named;
  };
  const Row rows[] = {
      {"no purchase currency", [](Profile::BusinessProfile& p) { p.Purchase_Currency = nullptr; },
       "'Purchase_Currency' is not set"},
      {"no collect currency", [](Profile::BusinessProfile& p) { p.Collect_Currency = nullptr; },
       "'Collect_Currency' is not set"},
      {"payout curve without keys",
       [](Profile::BusinessProfile& p) {
         // Emptying the list is not enough, since the curves were already built; on_loaded builds
         // them again from the empty list.
         p.CollectCurves.clear();
         p.on_loaded();
       },
       "'CollectCurves' has no keys"},
      {"ownership curve without keys, plain numbers",
       [](Profile::BusinessProfile& p) {
         // The ownership curves are required even when the plain figures replace the other curves.
         p.UseCurves = false;
         p.OwnershipCurves.clear();
         p.on_loaded();
       },
       "'OwnershipCurves' has no keys"},
  };
  for (const Row& r : rows) {
    BusinessFixture g;
    auto p = g.MakeProfile("Broken");
    r.spoil(*p);
    // With this much cash, a business that cannot be bought is not merely too dear.
    g.MakeManager(1e9);
    // Two businesses share the broken profile, and two more frames follow the first. There must
    // still be a single error for all of them.
    Card a = g.MakeBusiness("Broken A", p.get());
    Card b = g.MakeBusiness("Broken B", p.get());
    g.start();
    g.frames(2);
    EXPECT_EQ(g.errors(), 1u) << r.what;
    EXPECT_TRUE(g.host.log.contains("BusinessProfile:  -'Broken' cannot price its business"))
        << r.what;
    EXPECT_TRUE(g.host.log.contains(r.named)) << r.what;
    for (Card* c : {&a, &b}) {
      EXPECT_FALSE(c->buy->interactable) << r.what;
      EXPECT_FALSE(c->buy->Click()) << r.what;
      // Both methods are called past the disabled button and have to refuse by themselves.
      c->module->UpgradeBusiness();
      c->module->CollectCoins();
      EXPECT_EQ(c->module->OwnedTotal, 0) << r.what;
      EXPECT_EQ(c->price->text, "UNAVAILABLE") << r.what;
    }
    EXPECT_EQ(g.Cash().Amount, 1e9) << r.what;
  }
}

TEST_F(BusinessTest, UnreadableSavesAreMendedWithAnError) {
  struct Row {
    int32_t level;
    float progress;
    int32_t levelAfter;
    float progressAfter;
    size_t errors;
  };
  // Level 250 is cut to the cap of 100 and its progress runs from 0.5 to 0.75. Level -3 becomes 0.
  // A progress that is no number restarts at 0 and reaches 0.25; a progress of 7 is cut to 1.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Progress after the first frame, which advances a running cycle by 0.25.
  for (const Row& r : {Row{250, 0.5f, 100, 0.75f, 1}, Row{-3, 0.5f, 0, 0, 1},
                       Row{4, nan, 4, 0.25f, 1}, Row{4, 7.f, 4, 1.f, 1}}) {
    BusinessFixture g;
    auto p = g.MakeProfile("Odd");
    g.store().set_int("Business_OwnedTotal_Odd", r.level);
    g.store().set_float("Business_Progress_Odd", r.progress);
    g.MakeManager(0);
    Card c = g.MakeBusiness("Odd", p.get());
    g.start();
    EXPECT_EQ(c.module->OwnedTotal, r.levelAfter) << r.level;
    EXPECT_EQ(g.errors(), r.errors) << r.level;
    // At level 0 no cycle runs, so there is no progress to compare.
    if (r.levelAfter > 0) {
      EXPECT_FLOAT_EQ(c.timer->fillAmount(), r.progressAfter) << r.level;
    }
  }
}

TEST_F(BusinessTest, WithoutAGameManagerTheBusinessNeverStarts) {
  // No MakeManager call comes first, so the world holds no game manager for the business to find.
  Card c = f.MakeBusiness("Lonely", profile.get());
  f.frames(3);
  EXPECT_TRUE(f.host.log.contains(
      "Lonely Cannot Find 'GameManager'. Please make sure there is a 'GameManager' activated "
      "script in the scene.",
      engine::LogLevel::Info));
  EXPECT_FALSE(c.module->HasLoaded);
  // The card stays as it was built, since labels are written only after loading.
  EXPECT_EQ(c.price->text, "");
}

TEST_F(BusinessTest, WithoutEffectsAHandCollectionDoesNotSave) {
  Card c = Make(10, {.fx = false});
  f.start();
  ASSERT_TRUE(c.buy->Click());
  f.frames(5);
  // Removes what the purchase saved, so a key found after the collection could only have been
  // written by it.
  f.store().delete_all();
  ASSERT_TRUE(c.collect->Click());
  EXPECT_GT(f.Cash().Amount, 10 - 3.5);
  EXPECT_TRUE(f.store().keys().empty());
}

TEST_F(BusinessTest, WithoutBuildingModelsTheBusinessCannotBeBought) {
  Card c = Make(10, {.model = false});
  f.start();
  // The money would be enough, so the refusal comes from the absent component, and it must not
  // charge anything.
  c.module->UpgradeBusiness();
  EXPECT_EQ(c.module->OwnedTotal, 0);
  EXPECT_EQ(f.Cash().Amount, 10);
  EXPECT_TRUE(f.host.log.contains("'Zebra' has no 'ModuleModel'"));
}

TEST_F(BusinessTest, KeepFlagsDecideWhatSurvivesResetAndLevelUp) {
  struct Row {
    const char* what;
    bool keep;
    bool levelUp;  // else a full reset
    bool levelKept;
    bool progressKept;
  };
  // A reset drops the progress even where the level is kept. A level-up leaves the progress alone
  // in both rows and removes only a level that is not kept.
  const Row rows[] = {
      {"reset, not kept", false, false, false, false},
      {"reset, kept", true, false, true, false},
      {"level-up, not kept", false, true, false, true},
      {"level-up, kept", true, true, true, true},
  };
  for (const Row& r : rows) {
    BusinessFixture g;
    auto p = g.MakeProfile("Keep");
    // Only the flag that belongs to the action under test is set, so one flag cannot stand in for
    // the other.
    p->SaveOwnedTotal_OnResetEverything = r.keep && !r.levelUp;
    p->SaveOwnedTotal_OnLevelUp = r.keep && r.levelUp;
    g.store().set_int("Business_OwnedTotal_Keep", 5);
    g.store().set_float("Business_Progress_Keep", 0.5f);
    g.MakeManager(0);
    Card c = g.MakeBusiness("Keep", p.get());
    g.start();
    // Memory now says 7 while the store says 5. Finding 7 afterwards proves that the level was
    // written anew and not just left in place.
    c.module->OwnedTotal = 7;
    r.levelUp ? c.module->LevelUpSave() : c.module->ResetEverything();
    EXPECT_EQ(g.store().has("Business_OwnedTotal_Keep"), r.levelKept) << r.what;
    if (r.levelKept) {
      EXPECT_EQ(g.store().get_int("Business_OwnedTotal_Keep"), 7) << r.what;
    }
    EXPECT_EQ(g.store().has("Business_Progress_Keep"), r.progressKept) << r.what;
  }
}

TEST_F(BusinessTest, WithoutSaveLoadTheBusinessStaysWaiting) {
  profile->useSaveLoad = false;
  f.store().set_int("Business_OwnedTotal_Test", 5);
  Card c = Make(10);
  f.start();
  f.frames(2);
  EXPECT_FALSE(c.module->HasLoaded);
  EXPECT_EQ(c.module->OwnedTotal, 0);
  EXPECT_EQ(c.price->text, "") << "nothing is refreshed";
  // A level in memory that differs from the stored 5 would show up in the store if LevelUpSave
  // wrote it.
  c.module->OwnedTotal = 3;
  c.module->LevelUpSave();
  EXPECT_EQ(f.store().get_int("Business_OwnedTotal_Test"), 5) << "level-up saving is off too";
  c.module->ResetEverything();
  EXPECT_FALSE(f.store().has("Business_OwnedTotal_Test")) << "a full reset acts regardless";
}

}  // namespace
}  // namespace Morvik
