// Achievements: thresholds, pop-ups that shrink away, the rows and their claims, saved flags.
#include <gtest/gtest.h>

#include "camera/CameraController.h"
#include "platform/store.h"
#include "progress_fixture.h"

namespace {

using namespace progress_testing;

// Needs no body, as the helpers and state come from ProgressFixture. GoogleTest builds a new
// instance for each test, so its members don't carry over.
class AchievementTest : public ::testing::Test, public ProgressFixture {};

TEST_F(AchievementTest, ThresholdsAreReachedAtTheValueItselfAndNotBefore) {
  Achievement* ten = Add("ten", Type::Business_Purchased_Total, 10);
  Achievement* exact = Add("exact", Type::Currency_CollectedBusiness_Total, 1000);
  Achievement* zero = Add("zero", Type::Upgrade_BoostType_Total, 0);
  Start();
  EXPECT_FALSE(zero->HasTriggered);  // no check at start
  // Each raise adds 1 by default, so nine leave the total one short of ten.
  for (int i = 0; i < 9; ++i) Report(StatType::Business_Purchased_Total);
  EXPECT_TRUE(zero->HasTriggered);  // at the first raise, whatever its statistic
  EXPECT_FALSE(ten->HasTriggered);
  Report(StatType::Business_Purchased_Total);
  EXPECT_TRUE(ten->HasTriggered);
  // 999.5 and 0.5 are exact in binary and add up to exactly 1000, so the second raise tests the
  // threshold itself and not a rounded neighbour.
  Report(StatType::Currency_CollectedBusiness_Total, 999.5);
  EXPECT_FALSE(exact->HasTriggered);
  Report(StatType::Currency_CollectedBusiness_Total, 0.5);
  EXPECT_TRUE(exact->HasTriggered);
}

TEST_F(AchievementTest, AReachedAchievementPopsUpOnceAndThePopUpShrinksAwayAfterSevenSeconds) {
  Add("first", Type::Business_Purchased_Total, 1);
  Start();
  Report(StatType::Business_Purchased_Total);
  // The total is now 2 and still past the threshold, but the achievement has triggered already and
  // gets no second pop-up.
  Report(StatType::Business_Purchased_Total);
  ASSERT_EQ(Popups(), 1u);
  engine::Object* popup = popupRoot->children().front();
  auto* prefab = popup->get_component<Morvik::AchievementPrefab>();
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->Name_UIText->text, "NAME first");
  EXPECT_EQ(prefab->Info_UIText->text, "INFO first");
  EXPECT_EQ(prefab->Icon_ImageBase->sprite, "icon_first");

  // The pop-up is destroyed during the test; the handle then reads none, where the plain pointer
  // would dangle.
  engine::Ref<engine::Object> alive(popup);
  frames(4 * 60);
  EXPECT_EQ(popup->transform.scale.x, 1);  // full size for five seconds
  frames(2 * 60);                          // five seconds, then one into the shrink
  // Stops the test here if the pop-up is gone, because the next line reads through the plain
  // pointer.
  ASSERT_TRUE(alive);
  // Six seconds have passed. One of the two seconds of shrinking is over, so about half the size
  // is left; the tolerance allows for a few frames either way.
  EXPECT_NEAR(popup->transform.scale.x, 0.5f, 0.03f);
  // The last second and two spare frames, which bring the total just past seven seconds.
  frames(62);
  EXPECT_FALSE(alive);
}

TEST_F(AchievementTest, RowsFollowTheirAchievementsAndAClaimHidesTheRowAndIsSavedAtOnce) {
  Add("a", Type::Business_Collected_Total, 2);
  Add("b", Type::Upgrade_Purchased_Total, 1);
  Start();
  // One row for each achievement, in the same order, so an index means the same in both lists.
  ASSERT_EQ(achievementManager->Clones.size(), 2u);
  EXPECT_EQ(Row(1)->Name_UIText->text, "NAME b");
  EXPECT_EQ(Row(0)->ClaimText_UIText->text, "CLAIM REWARD!");
  EXPECT_FALSE(Row(0)->Claim_UIButton->interactable);

  Report(StatType::Business_Collected_Total);
  Report(StatType::Business_Collected_Total);
  EXPECT_TRUE(Row(0)->Claim_UIButton->interactable);  // in the same call as the trigger
  EXPECT_FALSE(Row(1)->Claim_UIButton->interactable);

  int claims = 0;
  achievementManager->OnCollectReward.add([&] { ++claims; });
  EXPECT_TRUE(Row(0)->Claim_UIButton->Click());
  EXPECT_EQ(claims, 1);
  EXPECT_TRUE(achievements[0]->HasBeenCollected);
  EXPECT_FALSE(Row(0)->object().activeSelf());
  EXPECT_EQ(Row(0)->ClaimText_UIText->text, "CLAIMED!");
  // Nothing here calls Save, so the claim itself has written this key and the trigger's key below.
  EXPECT_EQ(store().get_int("AchievementHasCollected_a"), 1);
  EXPECT_EQ(store().get_int("Achievement_a"), 1);
  // Without a reward manager the claim stays recorded and no reward follows.
  EXPECT_TRUE(
      host.log.contains("No reward manager; the claim is recorded", engine::LogLevel::Info));
}

TEST_F(AchievementTest, AClaimSwitchesTheCameraBackOn) {
  Add("a", Type::Business_Collected_Total, 1);
  Start();
  // Created after Start, so the claim cannot depend on a camera looked up when the manager
  // started.
  auto* camera = world->create_object("Camera")->add_component<Morvik::CameraController>();
  camera->set_enabled(false);
  Report(StatType::Business_Collected_Total);
  achievementManager->CollectReward(0);
  EXPECT_TRUE(camera->enabled());
}

TEST_F(AchievementTest, ClaimsOfUnreachedClaimedOrUnknownAchievementsAreRefused) {
  Add("a", Type::Business_Collected_Total, 1);
  Add("b", Type::Business_Collected_Total, 5);
  Start();
  Report(StatType::Business_Collected_Total);
  int claims = 0;
  achievementManager->OnCollectReward.add([&] { ++claims; });
  achievementManager->CollectReward(1);  // not reached
  achievementManager->CollectReward(0);
  achievementManager->CollectReward(0);  // claimed already
  // With two achievements, 2 is the first index past the end. It and the negative one must be
  // refused before anything is read from the list.
  achievementManager->CollectReward(2);
  achievementManager->CollectReward(-1);
  // Of the five calls only the first one for index 0 counts.
  EXPECT_EQ(claims, 1);
  EXPECT_FALSE(achievements[1]->HasBeenCollected);
  EXPECT_TRUE(Logged("AchievementManager:  -There is no achievement 2 to claim"));
}

TEST_F(AchievementTest, AfterARestartClaimedRowsStayHiddenAndReachedOnesNeverPopUpAgain) {
  Add("claimed", Type::Business_Purchased_Total, 1);
  Add("reached", Type::Business_Purchased_Total, 1);
  Add("open", Type::Business_Purchased_Total, 50);
  Start();
  Report(StatType::Business_Purchased_Total);
  achievementManager->CollectReward(0);
  // Totals and flags are saved separately, and the restarted run needs both.
  stats->Save();
  achievementManager->Save();
  frames(8 * 60);  // the pop-ups are gone
  // The achievement data outlives the restart. With its flags cleared by hand, those found set
  // afterwards must have come from the store.
  for (auto& a : achievements) a->HasTriggered = a->HasBeenCollected = false;  // a fresh run

  Restart();
  EXPECT_TRUE(achievements[0]->HasBeenCollected);
  EXPECT_TRUE(achievements[1]->HasTriggered);
  EXPECT_FALSE(Row(0)->object().activeSelf());
  EXPECT_TRUE(Row(1)->object().activeSelf());
  EXPECT_TRUE(Row(1)->Claim_UIButton->interactable);
  // Brings the total to 2. The first two are past their threshold but already flagged, and the
  // third needs 50, so nothing pops up.
  Report(StatType::Business_Purchased_Total);
  EXPECT_EQ(Popups(), 0u);
}

TEST_F(AchievementTest, OneWhoseStatisticWasReachedBeforeTheStartPopsUpAtTheFirstRaiseOfAnother) {
  Add("late", Type::Upgrade_Purchased_Total, 3);
  Add("own", Type::Business_Purchased_Total, 2);
  Start();
  for (int i = 0; i < 3; ++i) Report(StatType::Upgrade_Purchased_Total);
  // Saves the totals only. The manager's Save is left out on purpose, so that the flag is missing
  // from the store.
  stats->Save();
  frames(8 * 60);  // its pop-up is gone
  // Its flag never reached the store, as for an achievement new in the data.
  achievements[0]->HasTriggered = false;
  Restart();
  // Loading a total that already meets the threshold sets no flag; the check waits for a raise.
  ASSERT_FALSE(achievements[0]->HasTriggered);
  // A raise checks every achievement, not just those of its own statistic. The first has its
  // stored total of 3 and triggers, while the second stands at 1 of 2.
  Report(StatType::Business_Purchased_Total);
  EXPECT_TRUE(achievements[0]->HasTriggered);
  EXPECT_EQ(Popups(), 1u);
  EXPECT_FALSE(achievements[1]->HasTriggered);
  Report(StatType::Business_Purchased_Total);
  EXPECT_TRUE(achievements[1]->HasTriggered);
}

TEST_F(AchievementTest, TheCheckSkipsAClaimedAchievementEvenWhenItsTriggerFlagIsOff) {
  // A threshold of 0 is met at the first raise, so the claimed flag is all that can hold the
  // trigger back.
  Achievement* a = Add("odd", Type::Business_Purchased_Total, 0);
  a->HasBeenCollected = true;
  Start();
  Report(StatType::Business_Purchased_Total);
  EXPECT_FALSE(a->HasTriggered);
  EXPECT_EQ(Popups(), 0u);
}

TEST_F(AchievementTest, ResetClearsTheFlagsAndKeysAndAfterTheReloadEveryRowWaitsAgain) {
  Add("a", Type::Business_Purchased_Total, 1);
  Start();
  Report(StatType::Business_Purchased_Total);
  achievementManager->CollectReward(0);
  achievementManager->ResetEverything();
  // The total has to go too. Left at 1, it would meet the threshold again at the next raise.
  stats->ResetEverything();
  // Asks for the key itself, since a stored 0 would read the same as a missing one through its
  // value alone.
  EXPECT_FALSE(store().has("Achievement_a"));
  EXPECT_FALSE(store().has("AchievementHasCollected_a"));
  EXPECT_FALSE(achievements[0]->HasTriggered || achievements[0]->HasBeenCollected);
  Restart();
  EXPECT_TRUE(Row(0)->object().activeSelf());
  EXPECT_EQ(Row(0)->ClaimText_UIText->text, "CLAIM REWARD!");
  EXPECT_FALSE(Row(0)->Claim_UIButton->interactable);
}

TEST_F(AchievementTest, EachSaveLeavesTheFlagsAsTheyStandAlsoAfterAChangeOrAReset) {
  Add("a", Type::Business_Purchased_Total, 1);
  Add("b", Type::Business_Purchased_Total, 2);
  Add("c", Type::Business_Purchased_Total, 50);  // never reached: its flags never change
  Start();
  // Gives two characters for each of a, b and c: the trigger flag, then the claim flag, with a
  // dash for a missing key. So "111000" means a reached and claimed, b reached, c untouched.
  auto stored = [&] {
    std::string s;
    for (const char* key : {"a", "b", "c"})
      for (const char* flag : {"Achievement_", "AchievementHasCollected_"})
        s += store().has(flag + std::string(key))
                 ? std::to_string(store().get_int(flag + std::string(key)))
                 : "-";
    return s;
  };
  achievementManager->Save();
  EXPECT_EQ(stored(), "000000");
  Report(StatType::Business_Purchased_Total);
  achievementManager->Save();
  EXPECT_EQ(stored(), "100000");
  // Set directly, because CollectReward would write the key itself and hide whether Save picks up
  // the change.
  achievements[0]->HasBeenCollected = true;
  Report(StatType::Business_Purchased_Total);
  achievementManager->Save();
  EXPECT_EQ(stored(), "111000");
  achievementManager->ResetEverything();
  EXPECT_EQ(stored(), "------");
  achievementManager->Save();
  // The reset erased the keys, so this save must write every flag again, including those of c,
  // which never changed. A save that skipped unchanged flags without regard to the reset would
  // leave dashes.
  EXPECT_EQ(stored(), "000000");
}

TEST_F(AchievementTest, WithoutRowsOrPopUpsAchievementsStillTriggerAndTheirFlagsAreSaved) {
  Add("a", Type::Currency_PurchasedUpgrade_Total, 5);
  Start({.popups = false, .rows = false});
  // One raise may carry the whole amount: 5 reaches the threshold at once, with no row or pop-up
  // to update.
  Report(StatType::Currency_PurchasedUpgrade_Total, 5);
  EXPECT_TRUE(achievements[0]->HasTriggered);
  EXPECT_TRUE(achievementManager->Clones.empty());
  achievementManager->Save();
  EXPECT_EQ(store().get_int("Achievement_a"), 1);
}

TEST_F(AchievementTest, ARowTemplateWithoutTheComponentLeavesAGapAndTheLaterRowsKeepTheirPlace) {
  Add("a", Type::Business_Purchased_Total, 1);
  Start({.row_template = "BusinessIcon"});
  ASSERT_EQ(achievementManager->Clones.size(), 1u);
  // The failed row keeps an empty entry in Clones, so that row indexes go on matching achievement
  // indexes. Code that walks the rows must expect null.
  EXPECT_EQ(Row(0), nullptr);
  EXPECT_TRUE(Logged("has no AchievementPrefab"));
  Report(StatType::Business_Purchased_Total);  // the empty place is skipped
  EXPECT_TRUE(achievements[0]->HasTriggered);
}

TEST_F(AchievementTest, StoredFlagsThatAreNoWholeNumbersAreLoggedAndKept) {
  Add("a", Type::Business_Purchased_Total, 1);
  store().set_text("Achievement_a", "yes");
  store().set_int("AchievementHasCollected_a", 0);
  // Set to true beforehand so that the result tells the cases apart: had the unreadable text been
  // taken as 0, the flag would now be off.
  achievements[0]->HasTriggered = true;
  Start();
  EXPECT_TRUE(achievements[0]->HasTriggered);
  EXPECT_TRUE(Logged("AchievementManager:  -The stored value of 'Achievement_a'"));
}

}  // namespace
