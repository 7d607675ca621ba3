// Tests of the upgrade card: re-application at start, effects, purchase terms, card states, saves.
#include <gtest/gtest.h>

#include <string>

#include "business/Calculator.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/store.h"
#include "tests/upgrades/upgrade_fixture.h"

namespace upgrades_test {
namespace {

using Morvik::Calculator;

// What one upgrade owned at start adds, by kind.
struct ReapplyCase {
  const char* name;
  UpgradeType type;
  bool business;
  bool repeatable;
  int storedPurchases;  // OwnedTotal in the store
  int setups;           // SetupUpgrade passes expected at start
  float businessSpeed;  // the business's own speed factor afterwards
  float globalSpeed;    // GlobalSpeedM afterwards
  size_t attached;      // entries in the list the upgrade attaches to
};

class ReapplyTest : public testing::TestWithParam<ReapplyCase> {};

// The list depends on both the scope and the type: the business's managers or upgrades, or the
// game manager's global ones. A repeatable upgrade is listed once for each purchase.
size_t AttachedCount(const UpgradeFixture& z, const ReapplyCase& c) {
  if (c.business)
    return c.type == UpgradeType::Manager ? z.business->Managers.size()
                                          : z.business->Upgrades.size();
  return c.type == UpgradeType::Manager ? z.gm->GlobalManagers.size() : z.gm->GlobalUpgrades.size();
}

// Each setup pass adds 0.5 to a factor that starts at 1. Three stored purchases of a repeatable
// business boost give 1 + 3 × 0.5 = 2.5, while one that cannot be bought again is applied once and
// gives 1.5, whatever the stored total says.
TEST_P(ReapplyTest, OwnedUpgradeIsAppliedOnceOrOncePerPurchase) {
  const ReapplyCase& c = GetParam();
  UpgradeFixture z;
  UpgradeProfile& p = c.business ? z.BusinessUpgrade("U", c.type) : z.Upgrade("U", c.type);
  p.Speed_Multiplier = 0.5f;
  p.Can_PurchaseAgain = c.repeatable;
  z.host.store->set_int("U_IsOwned", 1);
  z.host.store->set_int("U_OwnedTotal", c.storedPurchases);
  z.Build();
  int setups = 0;
  // The listener has to be in place before the start, because that is when the stored purchases
  // are applied.
  z.cards[0].module->OnSetup.add([&] { ++setups; });
  z.Start();

  EXPECT_EQ(setups, c.setups);
  EXPECT_FLOAT_EQ(z.business->Speed_Multiplier, c.businessSpeed);
  // Both factors are checked in each case, so an upgrade that reached the wrong scope would show:
  // a business upgrade leaves the global factor at 1, and the other way round.
  EXPECT_FLOAT_EQ(z.gm->GlobalSpeedM, c.globalSpeed);
  EXPECT_EQ(AttachedCount(z, c), c.attached);
  // The card itself is registered once, however many times its effect was applied.
  EXPECT_EQ(z.gm->Upgrade.size(), 1u);

  // A second start re-applies on top of the freshly loaded business factor, never on top of the
  // previous run's.
  z.gm->Save();
  setups = 0;
  // Were the old factor kept, the repeatable business boost would climb from 2.5 to 4 here.
  z.Restart();
  EXPECT_FLOAT_EQ(z.business->Speed_Multiplier, c.businessSpeed);
  EXPECT_FLOAT_EQ(z.gm->GlobalSpeedM, c.globalSpeed);
  EXPECT_EQ(AttachedCount(z, c), c.attached);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReapplyTest,
    testing::Values(
        ReapplyCase{"BusinessBoostOnce", UpgradeType::Boost, true, false, 3, 1, 1.5f, 1, 1},
        ReapplyCase{"BusinessBoostRepeatable", UpgradeType::Boost, true, true, 3, 3, 2.5f, 1, 3},
        ReapplyCase{"BusinessManagerRepeatable", UpgradeType::Manager, true, true, 3, 3, 2.5f, 1,
                    3},
        ReapplyCase{"GlobalBoostRepeatable", UpgradeType::Boost, false, true, 2, 2, 1, 2, 2},
        ReapplyCase{"GlobalManagerOnce", UpgradeType::Manager, false, false, 2, 1, 1, 1.5f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Upgrades start only once every business in the game manager's list has loaded: a business
// listed with the scene that starts late (its object shown later) would otherwise load over the
// effects already applied to it.
TEST(UpgradeModuleTest, UpgradesWaitForEveryListedBusinessToLoad) {
  UpgradeFixture z;
  UpgradeProfile& p = z.BusinessUpgrade("U", UpgradeType::Boost);
  p.Speed_Multiplier = 0.5f;
  z.host.store->set_int("U_IsOwned", 1);
  z.host.store->set_int("U_OwnedTotal", 1);
  z.Build();
  // The business is entered in the list by hand, because its hidden object will not start and the
  // upgrade must still know to wait for it.
  z.gm->Business.emplace_back(z.business);
  // A business card stays hidden until its business is known, so it is shown by hand to let it
  // start first.
  z.cards[0].object->SetActive(true);
  z.business->object().SetActive(false);
  z.Start();
  EXPECT_FALSE(z.cards[0].module->HasLoaded) << "the upgrade waits for the business";
  z.business->object().SetActive(true);
  z.Start();
  EXPECT_TRUE(z.business->HasLoaded);
  EXPECT_TRUE(z.cards[0].module->HasLoaded);
  // The 0.5 was added after the business loaded its own factor of 1. In the opposite order the
  // load would have put it back to 1.
  EXPECT_FLOAT_EQ(z.business->Speed_Multiplier, 1.5f);
}

TEST(UpgradeModuleTest, PurchasesSurviveARestart) {
  UpgradeFixture z;
  UpgradeProfile& repeat = z.Upgrade("Repeat");
  // With both bonuses each purchase raises two global factors. Three purchases give 1 + 3 × 0.25 =
  // 1.75 for speed and 1 + 3 × 0.5 = 2.5 for collecting.
  repeat.bonusType = UpgradeBonusType::Both;
  repeat.Speed_Multiplier = 0.25f;
  repeat.Collect_Multiplier = 0.5f;
  repeat.Can_PurchaseAgain = true;
  z.Build();
  z.Start();
  for (int i = 0; i < 3; ++i) {
    z.cards[0].object->SetActive(true);  // every purchase hides the card
    z.cards[0].module->PurchaseUpgrade();
  }
  EXPECT_EQ(z.cards[0].module->OwnedTotal, 3);
  // Three purchases at 10 each from a starting cash of 1000.
  EXPECT_DOUBLE_EQ(z.CashAmount(), 970);
  EXPECT_FLOAT_EQ(z.gm->GlobalSpeedM, 1.75f);
  EXPECT_FLOAT_EQ(z.gm->GlobalCollectM, 2.5f);

  z.gm->Save();
  z.Restart();
  EXPECT_EQ(z.cards[0].module->OwnedTotal, 3);
  EXPECT_TRUE(z.cards[0].module->IsOwned);
  // The restart applies the three stored purchases again without charging for them.
  EXPECT_DOUBLE_EQ(z.CashAmount(), 970);
  EXPECT_FLOAT_EQ(z.gm->GlobalSpeedM, 1.75f);
  EXPECT_FLOAT_EQ(z.gm->GlobalCollectM, 2.5f);
}

TEST(UpgradeModuleTest, GlobalBoostMultipliesWithTheBusinessFactor) {
  UpgradeFixture z;
  z.business_profile->Speed_Multiplier = 2;
  z.business_profile->Collect_Multiplier = 2;
  UpgradeProfile& speed = z.Upgrade("Speed", UpgradeType::Manager);
  speed.Speed_Multiplier = 0.25f;
  UpgradeProfile& collect = z.Upgrade("Collect");
  collect.bonusType = UpgradeBonusType::Collect_Bonus;
  collect.Collect_Multiplier = 0.25f;
  // No purchase total is stored for either upgrade; the ownership flag alone is enough for one
  // application.
  z.host.store->set_int("Speed_IsOwned", 1);
  z.host.store->set_int("Collect_IsOwned", 1);
  z.Build();
  z.Start();

  // The global part is 1 + 0.25 and multiplies the business's own 2, giving 2.5. Added together
  // they would give 2.25.
  EXPECT_FLOAT_EQ(Calculator::SpeedMultiTotal(*z.business), 2.5f);
  EXPECT_FLOAT_EQ(Calculator::CollectMultiTotal(*z.business), 2.5f);
  // A two-second cycle now lasts 0.8 s.
  const float before = z.business->Progress();
  z.Frames(1, 0.1f);
  // Progress is a fraction of the cycle: 0.1 s of 0.8 s is 0.125.
  EXPECT_NEAR(z.business->Progress() - before, 0.125f, 1e-6f);
}

TEST(UpgradeModuleTest, AutoCollectManagerBoughtMidCycleRestartsTheCycleUnpaid) {
  UpgradeFixture z;
  UpgradeProfile& manager = z.BusinessUpgrade("Keeper");
  // The manager brings no factor of its own, so the checks see its automatic collecting and its
  // effect on the payout alone.
  manager.bonusType = UpgradeBonusType::None;
  manager.Can_AutoCollect = true;
  z.Build();
  z.Start();
  z.Frames(60);  // half of the two-second cycle
  // The bounds ensure that a cycle is really under way and not finished, otherwise there would be
  // nothing to interrupt.
  ASSERT_GT(z.business->Progress(), 0.4f);
  ASSERT_LT(z.business->Progress(), 1.f);
  ASSERT_TRUE(z.cards[0].object->activeSelf());
  const double total = z.gm->TotalAmountCollected;
  // Recorded before the purchase, to compare with the payout once the manager is hired.
  const double cycle =
      Calculator::CashToCollect(*z.business) * Calculator::CollectMultiTotal(*z.business);

  z.cards[0].module->PurchaseUpgrade();
  EXPECT_DOUBLE_EQ(z.CashAmount(), 990);  // the price only: the interrupted cycle paid nothing
  EXPECT_FLOAT_EQ(z.business->Progress(), 0);
  EXPECT_DOUBLE_EQ(z.gm->TotalAmountCollected, total) << "nor did it fill the level bar";
  (void)cycle;
  EXPECT_TRUE(z.business->IsAutoCollecting);
  ASSERT_EQ(z.business->Managers.size(), 1u);
  EXPECT_FALSE(z.cards[0].object->activeSelf());  // a hired business manager's card hides

  // From now on each finished cycle pays by itself.
  const double withManager =
      Calculator::CashToCollect(*z.business) * Calculator::CollectMultiTotal(*z.business);
  // Even without a bonus a hired manager raises the payout, since manager levels enter it.
  EXPECT_GT(withManager, cycle);
  // Sixty frames were half a cycle, so 125 make one full cycle and a little more: enough for one
  // payout, too few for a second.
  z.Frames(125);
  EXPECT_DOUBLE_EQ(z.CashAmount(), 990 + withManager);
  EXPECT_FALSE(z.business->CollectButton->interactable);
}

// Calls that the card's button would not offer are refused and change nothing.
struct RefusalCase {
  const char* name;
  bool business;
  // Zero leaves the business unowned, which is what the last case needs.
  int businessLevel;
  double cash;
  bool buyFirst;  // a first, paid purchase before the refused one
  double cashAfter;
};

class PurchaseRefusalTest : public testing::TestWithParam<RefusalCase> {};

// The state is recorded after the optional first purchase, so the checks measure the refused call
// alone: same total, factors and cash, no event, and a logged message.
TEST_P(PurchaseRefusalTest, NothingIsGrantedWithoutAPayment) {
  const RefusalCase& c = GetParam();
  UpgradeFixture z;
  UpgradeProfile& p = c.business ? z.BusinessUpgrade("U", UpgradeType::Boost) : z.Upgrade("U");
  p.Speed_Multiplier = 0.5f;
  z.Build(c.businessLevel, c.cash);
  z.Start();
  if (c.businessLevel == 0) {
    // A new game waits for the first business before upgrades start.
    z.gm->hasLoadedAllBusinesses = true;
    z.Frames(1);
  }
  UpgradeModule& u = *z.cards[0].module;
  if (c.buyFirst) u.PurchaseUpgrade();
  const int owned = u.OwnedTotal;
  // The product of both factors covers a global and a business upgrade with one check.
  const float speed = z.gm->GlobalSpeedM * z.business->Speed_Multiplier;
  int purchases = 0;
  u.OnPurchase.add([&] { ++purchases; });
  z.host.log.clear();

  u.PurchaseUpgrade();
  EXPECT_EQ(u.OwnedTotal, owned);
  EXPECT_EQ(u.IsOwned, c.buyFirst);
  EXPECT_DOUBLE_EQ(z.CashAmount(), c.cashAfter);
  EXPECT_FLOAT_EQ(z.gm->GlobalSpeedM * z.business->Speed_Multiplier, speed);
  EXPECT_EQ(purchases, 0);
  EXPECT_TRUE(z.host.log.contains("was not bought", engine::LogLevel::Info));
}

// The price is 10. The first case falls just short of it, the second pays it once and is refused
// the second time at 990, and the third could pay but its business is not owned.
INSTANTIATE_TEST_SUITE_P(Terms, PurchaseRefusalTest,
                         testing::Values(RefusalCase{"NotEnoughCash", false, 1, 9.5, false, 9.5},
                                         RefusalCase{"OwnedAlready", false, 1, 1000, true, 990},
                                         RefusalCase{"BusinessNotOwned", true, 0, 1000, false,
                                                     1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeModuleTest, BusinessUpgradeWithoutItsBusinessAppliesNothing) {
  UpgradeFixture z;
  UpgradeProfile& p = z.BusinessUpgrade("Orphan", UpgradeType::Boost);
  // The profile is still marked as a business upgrade and merely lacks the business it refers to.
  p.Business_Profile = nullptr;
  p.Speed_Multiplier = 0.5f;
  z.host.store->set_int("Orphan_IsOwned", 1);
  z.Build();
  // Shown by hand, because the card has to start before it can report the missing business.
  z.cards[0].object->SetActive(true);
  z.Start();
  EXPECT_TRUE(
      z.host.log.contains("is setup as a Business Manager, but the 'Manager's Business' is "
                          "missing!"));
  // The store says owned, yet neither the business nor the global list receives the upgrade: it
  // does not fall back to a global effect.
  EXPECT_FLOAT_EQ(z.business->Speed_Multiplier, 1);
  EXPECT_TRUE(z.business->Upgrades.empty());
  EXPECT_TRUE(z.gm->GlobalUpgrades.empty());
  // Its business is never known, so its card hides.
  EXPECT_FALSE(z.cards[0].object->activeSelf());
}

TEST(UpgradeModuleTest, ManagerCardAppearsWithItsBusinessAndHidesOnceHired) {
  UpgradeFixture z;
  UpgradeProfile& p = z.BusinessUpgrade("Keeper");
  p.PurchaseButton_Owned_Phrase = "HIRED";
  // The business starts unowned, and the cash of 20 covers its first level as well as the
  // manager's price of 10.
  z.Build(0, 20);
  z.Start();
  Card& card = z.cards[0];
  EXPECT_FALSE(card.object->activeSelf());
  EXPECT_FALSE(card.module->HasLoaded);  // upgrades wait for the first business

  z.business->UpgradeBusiness();  // 3.4 of 20
  EXPECT_TRUE(card.object->activeSelf());
  // Buying the first level shows the card and connects it to the business in the same call, before
  // a frame has run.
  EXPECT_EQ(card.module->business_Module.get(), z.business);
  z.Frames(2);  // it starts, sees all businesses loaded and initialises
  ASSERT_TRUE(card.module->HasLoaded);
  z.Frames(1);
  // After the business level 16.6 is left, which covers the price of 10.
  EXPECT_TRUE(card.buy->interactable);
  EXPECT_EQ(card.buyText->text, "BUY BOOST!");

  z.SetCash(5);  // below the price of 10
  z.Frames(1);
  EXPECT_FALSE(card.buy->interactable);

  z.SetCash(50);
  // The button is still off from the frame with a cash of 5. It takes a frame to turn on again,
  // and the click depends on that.
  z.Frames(1);
  ASSERT_TRUE(card.buy->Click());
  EXPECT_FALSE(card.object->activeSelf());
  EXPECT_EQ(z.business->Managers.size(), 1u);
  // Shown again by hand, the bought card takes the owned phrase and hides itself again.
  card.object->SetActive(true);
  z.Frames(1);
  // One frame does both: it writes the owned phrase and then hides the card, so the text can be
  // read on a card that is already hidden.
  EXPECT_EQ(card.buyText->text, "HIRED");
  EXPECT_FALSE(card.object->activeSelf());
}

TEST(UpgradeModuleTest, BusinessCardIsLockedWhileItsBusinessIsNotOwned) {
  UpgradeFixture z;
  UpgradeProfile& p = z.BusinessUpgrade("Keeper");
  p.PurchaseButton_Business_NotOwned_Phrase = "LOCKED";
  z.Build();
  engine::Object* lockObject = z.world->create_object("Lock", z.cards[0].object);
  auto* lock = lockObject->add_component<engine::Image>();
  // Switched off first, so that finding it on later proves that the frame did it.
  lock->set_enabled(false);
  z.cards[0].module->LockedImage.reset(lock);
  z.Start();
  // The card keeps its link to the business and just the ownership goes. It must then stay visible
  // and locked, unlike a card whose business was never known, which hides.
  z.business->IsOwned = false;  // known, but (no longer) owned
  z.Frames(1);
  EXPECT_FALSE(z.cards[0].buy->interactable);
  EXPECT_EQ(z.cards[0].buyText->text, "LOCKED");
  EXPECT_TRUE(lock->enabled());
  EXPECT_TRUE(z.cards[0].object->activeSelf());

  // The lock has to be undone as well, with no purchase or restart in between.
  z.business->IsOwned = true;
  z.Frames(1);
  EXPECT_TRUE(z.cards[0].buy->interactable);
  EXPECT_FALSE(lock->enabled());
}

TEST(UpgradeModuleTest, GlobalCardStatesAfterPurchase) {
  struct Case {
    bool repeatable;
    double cashAfter;  // set after the purchase
    bool interactable;
  };
  // The button is off in the first case because the upgrade is bought for good, and in the third
  // because 5 does not cover the price of 10. The repeatable upgrade with enough cash stays on
  // offer.
  for (const Case& c : {Case{false, 1000, false}, Case{true, 1000, true}, Case{true, 5, false}}) {
    SCOPED_TRACE(c.repeatable ? "repeatable" : "once");
    UpgradeFixture z;
    UpgradeProfile& p = z.Upgrade("Boost");
    p.Can_PurchaseAgain = c.repeatable;
    p.PurchaseButton_Owned_Phrase = "OWNED";
    z.Build();
    z.Start();
    Card& card = z.cards[0];
    EXPECT_EQ(card.buyText->text, "BUY BOOST!");
    card.module->PurchaseUpgrade();
    EXPECT_FALSE(card.object->activeSelf());  // every purchase hides the card
    card.object->SetActive(true);             // the scene shows a global card again
    z.SetCash(c.cashAfter);
    z.Frames(1);
    // A frame leaves a bought global card visible, while a hired business manager's card would be
    // hidden again.
    EXPECT_TRUE(card.object->activeSelf());
    EXPECT_EQ(card.buy->interactable, c.interactable);
    // The owned phrase shows even when the upgrade can be bought again.
    EXPECT_EQ(card.buyText->text, "OWNED");
  }
}

TEST(UpgradeModuleTest, SetupUiFillsTheCard) {
  UpgradeFixture z;
  UpgradeProfile& p = z.Upgrade("Both");
  p.Name = "NIGHT SAFARI";
  p.bonusType = UpgradeBonusType::Both;
  p.Speed_Multiplier = 0.1f;
  p.Collect_Multiplier = 0.25f;
  p.Purchase_Cost = 1500000;
  p.Bonus2_Phrase = "BONUS x";
  p.Cost_Phrase = "COST ";
  p.Can_AutoCollect = true;
  z.Build();
  // Creates a text widget under the card. The new widgets are connected before the start, because
  // that is when the card is filled in.
  auto label = [&](const char* name) {
    return z.world->create_object(name, z.cards[0].object)->add_component<engine::Text>();
  };
  engine::Text* cost = label("Cost");
  engine::Text* multi = label("Multi");
  engine::Text* title = label("Name");
  auto* autoIcon =
      z.world->create_object("Auto", z.cards[0].object)->add_component<engine::Image>();
  autoIcon->set_enabled(false);
  z.cards[0].module->UpgradeCostText.reset(cost);
  z.cards[0].module->UpgradeMultiText.reset(multi);
  z.cards[0].module->UpgradeNameText.reset(title);
  z.cards[0].module->AutoCollectIcon.reset(autoIcon);
  z.Start();
  EXPECT_EQ(cost->text, "COST $1.500 M");
  // With both bonuses the label lists the speed and then the collect value, each with two
  // decimals. These are the profile's own additions and not the resulting factors.
  EXPECT_EQ(multi->text, "BONUS x0.10 / 0.25");
  EXPECT_EQ(title->text, "NAME: NIGHT SAFARI");
  EXPECT_TRUE(autoIcon->enabled());
}

// ---- persistence ------------------------------------------------------------------------------

struct KeepCase {
  const char* name;
  bool levelUp;  // LevelUpSave, else ResetEverything
  // The level flag governs two keys, the level and its progress.
  bool keepOwned, keepTotal, keepLevel;
};

class KeepFlagsTest : public testing::TestWithParam<KeepCase> {};

TEST_P(KeepFlagsTest, EachFlagKeepsItsKeys) {
  const KeepCase& c = GetParam();
  UpgradeFixture z;
  // Each choice below yields the flag itself, not a copy, so the assignment sets the flag of the
  // path under test and leaves the other path's flag at its default.
  UpgradeProfile& p = z.Upgrade("U");
  (c.levelUp ? p.Save_IsOwned_OnLevelUp : p.Save_IsOwned_OnResetEverything) = c.keepOwned;
  (c.levelUp ? p.Save_OwnedTotal_OnLevelUp : p.Save_OwnedTotal_OnResetEverything) = c.keepTotal;
  (c.levelUp ? p.Save_LevelProgress_OnLevelUp : p.Save_LevelProgress_OnResetEverything) =
      c.keepLevel;
  engine::KeyValueStore& store = *z.host.store;
  // The four keys hold different values, so a mix-up between keys would show in the checks.
  store.set_int("U_IsOwned", 1);
  store.set_int("U_OwnedTotal", 2);
  store.set_int("U_Level", 3);
  store.set_int("U_Progress", 4);
  z.Build();
  z.Start();
  // Proves that the card loaded the stored level before the store is changed behind it.
  ASSERT_EQ(p.Level_Current, 3);
  int events = 0;
  UpgradeModule& u = *z.cards[0].module;
  (c.levelUp ? u.OnLevelUpSave : u.OnResetEverything).add([&] { ++events; });
  // The store now says 7 while the card still holds 3. A kept key must come out as 3, which shows
  // that it was written again and not merely spared.
  store.set_int("U_Level", 7);  // kept values are written from the live state

  c.levelUp ? u.LevelUpSave() : u.ResetEverything();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(store.has("U_IsOwned"), c.keepOwned);
  EXPECT_EQ(store.has("U_OwnedTotal"), c.keepTotal);
  EXPECT_EQ(store.has("U_Level"), c.keepLevel);
  EXPECT_EQ(store.has("U_Progress"), c.keepLevel);
  // The fallback of -1 tells a removed key apart from one that holds 0.
  EXPECT_EQ(store.get_int("U_IsOwned", -1), c.keepOwned ? 1 : -1);
  EXPECT_EQ(store.get_int("U_OwnedTotal", -1), c.keepTotal ? 2 : -1);
  EXPECT_EQ(store.get_int("U_Level", -1), c.keepLevel ? 3 : -1);
  // The live profile follows the store: levels that are not kept return to level 1 with no
  // progress.
  EXPECT_EQ(p.Level_Current, c.keepLevel ? 3 : 1);
  EXPECT_EQ(p.LevelUp_Progress, c.keepLevel ? 4 : 0);
}

// The mixed cases keep levels without ownership and ownership without levels, so a flag that acted
// on the wrong keys would fail.
INSTANTIATE_TEST_SUITE_P(Flags, KeepFlagsTest,
                         testing::Values(KeepCase{"ResetWithoutFlags", false, false, false, false},
                                         KeepCase{"ResetKeepingAll", false, true, true, true},
                                         KeepCase{"ResetKeepingLevels", false, false, false, true},
                                         KeepCase{"LevelUpWithoutFlags", true, false, false, false},
                                         KeepCase{"LevelUpKeepingOwnership", true, true, true,
                                                  false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeModuleTest, SaveWritesTheFourKeys) {
  UpgradeFixture z;
  UpgradeProfile& p = z.Upgrade("U");
  z.Build();
  z.Start();
  z.cards[0].module->PurchaseUpgrade();
  // Read before the game manager saves, so this value was written by the purchase itself.
  EXPECT_EQ(z.host.store->get_int("U_IsOwned"), 1) << "a purchase is saved at once";
  EXPECT_EQ(z.host.store->get_text("Currency_Cash"), engine::shortest_text(z.CashAmount()));
  // Changed directly on the profile, so the values can reach the store only through the save that
  // follows.
  p.Level_Current = 4;
  p.LevelUp_Progress = 2;
  z.gm->Save();
  EXPECT_EQ(z.host.store->get_int("U_IsOwned"), 1);
  EXPECT_EQ(z.host.store->get_int("U_OwnedTotal"), 1);
  EXPECT_EQ(z.host.store->get_int("U_Level"), 4);
  EXPECT_EQ(z.host.store->get_int("U_Progress"), 2);
}

// A save writes only what moved since its last write, yet the store always ends up holding the
// card's state: also after the store was written behind the card's back, replaced, or reset.
TEST(UpgradeModuleTest, EachSaveLeavesTheKeysAsTheCardStands) {
  UpgradeFixture z;
  UpgradeProfile& p = z.Upgrade("U");
  // With these flags just the purchase total survives a reset, which the last part relies on.
  p.Save_IsOwned_OnResetEverything = false;
  p.Save_OwnedTotal_OnResetEverything = true;
  p.Save_LevelProgress_OnResetEverything = false;
  z.Build();
  z.Start();
  UpgradeModule& u = *z.cards[0].module;
  // Joins the four keys into one string in the order owned, total, level, progress, with a dash
  // for a missing key. One character per key works because the values here stay below ten.
  auto stored = [&] {
    std::string s;
    for (const char* key : {"U_IsOwned", "U_OwnedTotal", "U_Level", "U_Progress"})
      s += z.host.store->has(key) ? std::to_string(z.host.store->get_int(key)) : "-";
    return s;
  };
  u.PurchaseUpgrade();
  EXPECT_EQ(stored(), "1110");
  p.LevelUp_Progress = 3;
  z.gm->Save();
  EXPECT_EQ(stored(), "1113");

  // Written by someone else who says so, as the runner's store command does.
  z.host.store->delete_key("U_IsOwned");
  z.host.store->set_int("U_Progress", 0);
  // The card's own values did not change, so a save that writes only what moved needs this notice
  // to know that the store no longer matches.
  z.world->note_edit();
  z.gm->Save();
  EXPECT_EQ(stored(), "1113");

  // Another store.
  u.Save();  // the last write to the fixture's store
  auto kept = std::move(z.host.store);
  z.host.store = std::make_unique<engine::MemoryStore>();
  // Nothing has changed on the card since its last write and no edit was announced. The save must
  // notice that the store is a different one and write all four keys into it.
  u.Save();
  EXPECT_EQ(stored(), "1113");
  z.host.store = std::move(kept);

  // A reset drops the keys it does not keep; a save afterwards writes the card's state again.
  u.ResetEverything();
  // The purchase total alone is left, as the flags ask.
  EXPECT_EQ(stored(), "-1--");
  u.Save();
  // The reset removed the ownership key but not the live ownership, so the save writes 1 again.
  // The progress reads 0 instead of 3 because the reset cleared it on the profile.
  EXPECT_EQ(stored(), "1110");
}

TEST(UpgradeModuleTest, WithoutSaveLoadTheCardNeverRefreshes) {
  UpgradeFixture z;
  UpgradeProfile& p = z.Upgrade("U");
  p.useSaveLoad = false;
  // The store claims ownership so that the checks can tell a skipped load from an empty store.
  z.host.store->set_int("U_IsOwned", 1);
  z.Build();
  z.cards[0].buyText->set_text("AUTHORED");
  z.Start();
  EXPECT_FALSE(z.cards[0].module->HasLoaded);
  EXPECT_FALSE(z.cards[0].module->IsOwned);
  // The label keeps what was put there before the start, so not even the buy phrase was written.
  EXPECT_EQ(z.cards[0].buyText->text, "AUTHORED");
  // Level-up saving is skipped too; a full reset is not.
  z.cards[0].module->LevelUpSave();
  EXPECT_TRUE(z.host.store->has("U_IsOwned"));
  z.cards[0].module->ResetEverything();
  EXPECT_FALSE(z.host.store->has("U_IsOwned"));
}

TEST(UpgradeModuleTest, NoGameManagerIsReported) {
  UpgradeFixture z;
  z.Upgrade("U");
  z.Build();
  // Removed before the card has started, so it has no game manager to find. The fixture's pointer
  // is cleared as well, since it would otherwise refer to a destroyed object.
  z.world->destroy_immediate(&z.gm->object());
  z.gm = nullptr;
  z.Frames(2);
  EXPECT_TRUE(
      z.host.log.contains("UpgradeModule Cannot Find 'GameManager'. Please make sure "
                          "there is a 'GameManager' activated script in the scene.",
                          engine::LogLevel::Info));
  // Without a game manager the card reports the problem and stays unloaded.
  EXPECT_FALSE(z.cards[0].module->HasLoaded);
}

}  // namespace
}  // namespace upgrades_test
