// Tests of the shipped upgrade data: profiles, card templates and the managers scene, in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/lib/session.h"
#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "core/GameManager.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/store.h"
#include "upgrades/CardList.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace upgrades_test {
namespace {

using Morvik::BusinessModule;
using Morvik::UpgradeModule;
using Morvik::Profile::UpgradeProfile;

// The business objects in the order of the manager cards "UpgradeModule" to "UpgradeModule (29)".
constexpr const char* kBusinessObjects[] = {"TIGER",
                                            "WOLF",
                                            "Kangaroo",
                                            "Biever",
                                            "Turtle",
                                            "Penguin",
                                            "Peacock",
                                            "Gorilla",
                                            "Bison",
                                            "Lizard",
                                            "Panda",
                                            "Elephant",
                                            "Hippo",
                                            "Fish",
                                            "Parrot",
                                            "Flamingo",
                                            "Crocodile",
                                            "Alpaka",
                                            "Giraffe",
                                            "Fox",
                                            "BusinessModule FRIES",
                                            "BusinessModule CORNS",
                                            "BusinessModule BALOONS",
                                            "BusinessModule VATA",
                                            "BusinessModule ICECREAM",
                                            "BusinessModule WC",
                                            "BusinessModule POPCORN",
                                            "BusinessModule SODA",
                                            "BusinessModule HOTDOG",
                                            "BusinessModule BURGER"};

// The first card has the bare name and the rest carry their index, so 3 gives "UpgradeModule (3)".
// The index is also the position in kBusinessObjects, so the two must keep the same order.
std::string CardName(int i) {
  return i == 0 ? "UpgradeModule" : "UpgradeModule (" + std::to_string(i) + ")";
}

// Data comes from the source tree named at build time, so the tests do not depend on the directory
// they run in. The clock is pinned to one moment, which keeps each session's start the same from
// run to run.
app::SessionOptions Options() {
  app::SessionOptions o;
  o.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  o.echo_log = false;
  o.clock = "2026-01-01T12:00:00";
  return o;
}

// Only lines at Error level count, and only when they contain one of these names, so an error
// about some other part of the game does not fail the upgrade tests. The match is by substring and
// case matters.
bool MentionsUpgradeData(const engine::Log& log) {
  for (const auto& line : log.lines())
    if (line.level == engine::LogLevel::Error &&
        (line.text.find("upgrades.json") != std::string::npos ||
         line.text.find("Zoo_Managers") != std::string::npos ||
         line.text.find("ManagerCard") != std::string::npos ||
         line.text.find("UpgradeCard") != std::string::npos ||
         line.text.find("UpgradeModule") != std::string::npos))
      return true;
  return false;
}

// Walks every UpgradeProfile asset the session loaded and checks rules that hold across the whole
// set, such as unshared store keys and the number of managers.
TEST(UpgradesDataTest, ProfilesAreCompleteAndKeepTheirOwnKeys) {
  app::Session s(Options());
  ASSERT_EQ(s.start(), 0) << s.error();
  std::set<std::string> keys;
  int managers = 0;
  for (engine::Asset* a : s.host().assets->all(UpgradeProfile::static_type())) {
    const auto& p = *static_cast<const UpgradeProfile*>(a);
    SCOPED_TRACE(p.asset_name);
    // One set serves all profiles, and insert() reports false for a string it already holds. A key
    // used twice therefore fails whether the two uses are in one profile or in two, and a second
    // empty name fails in the same way.
    for (const std::string* k : {&p.IsOwned_SaveName, &p.OwnedTotal_SaveName, &p.Level_SaveName,
                                 &p.LevelProgress_SameName})
      EXPECT_TRUE(keys.insert(*k).second) << "shared store key " << *k;
    EXPECT_TRUE(p.Purchase_Currency && p.Upgrade_Currency);
    EXPECT_GT(p.Purchase_Cost, 0);
    // Every purchase is counted, and counted as a manager or a boost.
    EXPECT_TRUE(p.useStats);
    // Anything that is not a Manager is expected to be counted as a boost, so a third upgrade type
    // would need its own case here.
    const auto kind = p.upgradeType == Morvik::Profile::UpgradeType::Manager
                          ? Morvik::Profile::StatType::Upgrade_ManagerType_Total
                          : Morvik::Profile::StatType::Upgrade_BoostType_Total;
    EXPECT_NE(std::find(p.Purchase_Stats.begin(), p.Purchase_Stats.end(), kind),
              p.Purchase_Stats.end());
    // Reads as "a business upgrade must name its business": a global upgrade passes without a
    // Business_Profile.
    EXPECT_TRUE(!p.Is_BusinessUpgrade || p.Business_Profile);
    if (p.upgradeType == Morvik::Profile::UpgradeType::Manager && p.Is_BusinessUpgrade) {
      // Only managers tied to a business are counted, and the total must be 30, one for each entry
      // of kBusinessObjects.
      ++managers;
      EXPECT_TRUE(p.Can_AutoCollect);
    }
  }
  EXPECT_EQ(managers, 30);
  EXPECT_FALSE(MentionsUpgradeData(s.host().log));
}

// A zoo at player level 2 (every level scene added) that owns all thirty businesses.
class OwnedZooTest : public testing::Test {
 protected:
  // The order matters: start() makes the store and the assets available, the ownership and level
  // are then written under the profiles' own keys, and restart() brings the game up again with
  // those values in place. Written after the restart, they would come too late for whatever is
  // read while starting.
  void SetUp() override {
    ASSERT_EQ(session.start(), 0) << session.error();
    engine::KeyValueStore& store = *session.host().store;
    for (engine::Asset* a :
         session.host().assets->all(Morvik::Profile::BusinessProfile::static_type()))
      store.set_int(static_cast<Morvik::Profile::BusinessProfile*>(a)->OwnedTotal_SaveName, 1);
    store.set_float("Level_UserLevel", 2);
    ASSERT_EQ(session.restart(), 0) << session.error();
    // Thirty frames of 1/60 s run half a second of game time, so the cards have been through their
    // updates before a test looks at them.
    for (int i = 0; i < 30; ++i) session.frame(1.f / 60);
  }
  // Gives null both when no object has this name and when the object has no UpgradeModule.
  UpgradeModule* Card(const std::string& name) {
    engine::Object* o = session.world().find_object(name);
    return o ? o->get_component<UpgradeModule>() : nullptr;
  }
  // GoogleTest builds a new fixture object for each test, so purchases made in one test do not
  // reach the session of the next.
  app::Session session{Options()};
};

// Takes the cards by index and checks that card, business object and profile all agree. The trace
// carries the card name, so a failure tells which of the thirty broke.
TEST_F(OwnedZooTest, EachManagerCardShowsForItsBusinessAndOffersToHire) {
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(CardName(i));
    UpgradeModule* u = Card(CardName(i));
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->object().activeSelf());
    EXPECT_TRUE(u->HasLoaded);
    ASSERT_TRUE(u->business_Module);
    EXPECT_EQ(u->business_Module->object().name(), kBusinessObjects[i]);
    // Two routes to the business must meet: the one named by the upgrade's profile and the one
    // held by the module the card is linked to.
    EXPECT_EQ(u->Upgrade_Profile->Business_Profile, u->business_Module->Business_Profile);
    ASSERT_TRUE(u->UpgradePurchaseButtonText);
    EXPECT_EQ(u->UpgradePurchaseButtonText->text, "HIRE!");
  }
  EXPECT_FALSE(MentionsUpgradeData(session.host().log));
}

TEST_F(OwnedZooTest, BusinessBoostsShowWithTheirBusinessAndGlobalCardsStayAfterPurchase) {
  int boosts = 0;
  // The modules are collected first and checked in a plain loop. ASSERT_TRUE leaves the function
  // it stands in, so inside the for_each callback it would end only that one call and the test
  // would go on.
  for (Morvik::UpgradeModule* u : [&] {
         std::vector<UpgradeModule*> all;
         session.world().for_each<UpgradeModule>([&](UpgradeModule& m) { all.push_back(&m); });
         return all;
       }()) {
    const UpgradeProfile& p = *u->Upgrade_Profile;
    // Managers and global boosts are skipped; they have no place in this check of business boosts.
    if (p.upgradeType != Morvik::Profile::UpgradeType::Boost || !p.Is_BusinessUpgrade) continue;
    SCOPED_TRACE(p.asset_name);
    ++boosts;
    EXPECT_TRUE(u->object().activeSelf());
    ASSERT_TRUE(u->business_Module);
    EXPECT_EQ(u->business_Module->Business_Profile, p.Business_Profile);
  }
  // Without this, a scene with no business boosts would pass, since the loop would have checked
  // nothing.
  EXPECT_GT(boosts, 0);

  // A bought global card comes back with its level controls, so its levels can be paid.
  UpgradeModule* map = Card("Zoo Map");
  ASSERT_TRUE(map);
  // Funds both steps below: the purchase itself and the first payment towards a level.
  Morvik::GameManager::Instance->Currency[0]->Amount = 1e6;
  map->PurchaseUpgrade();
  ASSERT_TRUE(map->IsOwned);
  EXPECT_TRUE(map->object().activeSelf());
  // A frame passes between buying and looking at the button, so the card can bring its controls up
  // to date.
  session.frame(1.f / 60);
  ASSERT_TRUE(map->UpgradeUpgradeButton);
  EXPECT_TRUE(map->UpgradeUpgradeButton->clickable());
  // Going through the button rather than a method of the module also covers the button's link to
  // it. One click must add exactly one step of progress.
  EXPECT_TRUE(map->UpgradeUpgradeButton->Click());
  EXPECT_EQ(map->Upgrade_Profile->LevelUp_Progress, 1);
}

TEST_F(OwnedZooTest, ManagersListScrollsThroughTheShownCards) {
  engine::Object* list = session.world().find_path("UpgradesCanvas/ManagersPanel/List");
  ASSERT_TRUE(list);
  auto* cards = list->get_component<Morvik::CardList>();
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->ShownCount(), 30);
  // A card can be shown yet out of view: ShownCount() gives the length of the list, while this
  // counts the active children whose alpha is above zero. It reads a PanelGroup from each active
  // child, so each of them must have one.
  auto inView = [&] {
    int n = 0;
    for (engine::Object* ch : list->children())
      if (ch->activeSelf() && ch->get_component<engine::PanelGroup>()->alpha > 0) ++n;
    return n;
  };
  EXPECT_EQ(inView(), cards->VisibleRows);
  EXPECT_FALSE(cards->ScrollUpButton->interactable);
  // Forty calls are more than the list can need, so the surplus ones test the stop at the end.
  // With 6 visible rows, for example, the offset would have to halt at 24.
  for (int i = 0; i < 40; ++i) cards->ScrollDown();
  EXPECT_EQ(cards->ScrollOffset, 30 - cards->VisibleRows);
  EXPECT_EQ(inView(), cards->VisibleRows);
  EXPECT_FALSE(cards->ScrollDownButton->interactable);
  // Collapsing must hide every row. The second toggle opens the list again, which the last check
  // depends on.
  cards->ToggleCollapsed();
  EXPECT_EQ(inView(), 0);
  cards->ToggleCollapsed();

  // Hiring hides a card; the list closes the gap.
  Morvik::GameManager::Instance->Currency[0]->Amount = 1e30;
  Card("UpgradeModule (29)")->PurchaseUpgrade();
  // The list had been scrolled to its end. Were the offset still 30 - VisibleRows, the 29
  // remaining cards would fill only VisibleRows - 1 rows, so a full view below shows that the
  // offset moved back by one.
  session.frame(1.f / 60);
  EXPECT_EQ(cards->ShownCount(), 29);
  EXPECT_EQ(inView(), cards->VisibleRows);
}

}  // namespace
}  // namespace upgrades_test
