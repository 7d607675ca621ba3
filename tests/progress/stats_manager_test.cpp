// The statistics manager: raising each statistic, saturation, saving, loading and bad stored
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/store.h"
#include "progress_fixture.h"

namespace {

using namespace progress_testing;

// Reports statistics to the manager and checks the result in memory, in the store and in the log.
// Counts and currency totals follow different rules, so most tests cover both: a count rises by
// one and is stored as an int, a total adds the amount and is stored as text. Loading happens in
// the manager's first frame, which is why stored values are put in place before Start or before
// that frame; later loads are called directly.
struct StatCase {
  StatType stat;
  double amount;
  double expected;  // the statistic after one report from zero
};

class StatsManagerTest : public ::testing::Test, public ProgressFixture {};

TEST_F(StatsManagerTest, CountsRiseByOneWhateverTheAmountAndTotalsAddIt) {
  Start({.achievements = false});
  const StatCase cases[] = {
      {StatType::Business_Purchased_Total, 250, 1},
      {StatType::Business_Upgraded_Total, 0, 1},
      {StatType::Business_Collected_Total, -5, 1},
      {StatType::Upgrade_Purchased_Total, 1e300, 1},
      {StatType::Upgrade_Upgraded_Total, 3, 1},
      {StatType::Upgrade_ManagerType_Total, 3, 1},
      {StatType::Upgrade_BoostType_Total, 3, 1},
      {StatType::Currency_PurchasedBusiness_Total, 10.5, 10.5},
      {StatType::Currency_UpgradedBusiness_Total, 1e20, 1e20},
      {StatType::Currency_CollectedBusiness_Total, -2.25, -2.25},
      {StatType::Currency_PurchasedUpgrade_Total, 0.1, 0.1},
      {StatType::Currency_PurchasedUpgradeLevelUp_Total, 7, 7},
  };
  // Counts the event over the whole table; twelve reports must raise it twelve times, once each.
  int raised = 0;
  stats->OnStatIncrease.add([&] { ++raised; });
  for (const StatCase& c : cases) {
    const int n = static_cast<int>(c.stat);
    SCOPED_TRACE(StatsManager::Name(n));
    Report(c.stat, c.amount);
    // Exact equality is right even for 0.1, because adding a double to zero gives that same
    // double.
    EXPECT_EQ(stats->Value(n), c.expected);
    // Looks only at the statistics after the reported one, as those before it were raised by
    // earlier cases. The table therefore has to stay in the order of the enum values.
    for (int other = n + 1; other < StatsManager::kStatCount; ++other)
      EXPECT_EQ(stats->Value(other), 0) << StatsManager::Name(other);
  }
  EXPECT_EQ(raised, 12);
}

TEST_F(StatsManagerTest, UnknownStatisticChangesNothingButStillRunsTheChecksAndTheEvent) {
  // A required value of 0 is met by an untouched statistic, so running the check is enough to
  // trigger it, with no count raised.
  Add("any", Type::Business_Purchased_Total, 0);
  Start();
  int raised = 0;
  stats->OnStatIncrease.add([&] { ++raised; });
  // The valid values are 0 to 11, so 12 and -1 lie just outside either end.
  Report(static_cast<StatType>(12), 5);
  Report(static_cast<StatType>(-1), 5);
  for (int i = 0; i < StatsManager::kStatCount; ++i) EXPECT_EQ(stats->Value(i), 0);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(Logged("StatsManager:  -Unknown statistic 12"));
  EXPECT_TRUE(achievements[0]->HasTriggered);  // the check ran after the report
}

TEST_F(StatsManagerTest, CountsStopAtTheLargestCountAndTotalsAtTheLargestDouble) {
  Start({.achievements = false});
  // One below the limit: the first report reaches 2147483647, and the second must leave it there
  // instead of overflowing.
  stats->m_Business_Collected_Total = std::numeric_limits<int32_t>::max() - 1;
  Report(StatType::Business_Collected_Total);
  Report(StatType::Business_Collected_Total);
  EXPECT_EQ(stats->m_Business_Collected_Total, std::numeric_limits<int32_t>::max());

  // Each amount fits in a double, but their sum of 3e308 is above the largest one, about 1.8e308,
  // and plain addition would give infinity.
  Report(StatType::Currency_CollectedBusiness_Total, 1.5e308);
  Report(StatType::Currency_CollectedBusiness_Total, 1.5e308);
  EXPECT_EQ(stats->m_Currency_CollectedBusiness_Total, std::numeric_limits<double>::max());
  // Neither a NaN nor an infinity may move the total. A NaN let in would stay, as adding to it
  // gives NaN again.
  Report(StatType::Currency_CollectedBusiness_Total, std::nan(""));
  Report(StatType::Currency_CollectedBusiness_Total, INFINITY);
  EXPECT_EQ(stats->m_Currency_CollectedBusiness_Total, std::numeric_limits<double>::max());
  EXPECT_TRUE(Logged("not a number was reported"));
}

TEST_F(StatsManagerTest, SaveAndLoadKeepEveryDigitOfTheTotals) {
  Start({.achievements = false});
  Report(StatType::Business_Purchased_Total);
  Report(StatType::Business_Purchased_Total);
  // A float cannot hold this number and would give back 123456792, so it shows that the total is
  // not narrowed on its way through the store.
  Report(StatType::Currency_PurchasedBusiness_Total, 123456789);
  // Lies beyond the range of a float and needs all 17 digits to come back as the same double.
  Report(StatType::Currency_CollectedBusiness_Total, 1.0000000000000002e303);
  Report(StatType::Currency_PurchasedUpgrade_Total, 0.1);
  stats->Save();
  EXPECT_EQ(store().get_int("Stat_Business_Purchased_Total"), 2);
  EXPECT_EQ(store().type_of("Stat_Currency_PurchasedBusiness_Total"), engine::StoreType::Text);
  // This count was not raised in the test, yet Save writes its key as well.
  EXPECT_EQ(store().type_of("Stat_Upgrade_BoostType_Total"), engine::StoreType::Int);

  // The store belongs to the host and survives the restart, while the new manager starts from
  // nothing, so the values below can only come from the saved keys.
  Restart({.achievements = false});
  EXPECT_EQ(stats->m_Business_Purchased_Total, 2);
  EXPECT_EQ(stats->m_Currency_PurchasedBusiness_Total, 123456789);
  EXPECT_EQ(stats->m_Currency_CollectedBusiness_Total, 1.0000000000000002e303);
  EXPECT_EQ(stats->m_Currency_PurchasedUpgrade_Total, 0.1);
  EXPECT_EQ(host.log.count(engine::LogLevel::Error), 0u);
}

TEST_F(StatsManagerTest, TotalsSavedAsFloatsByEarlierVersionsAreRead) {
  store().set_float("Stat_Currency_CollectedBusiness_Total", 123456789.f);
  store().set_float("Stat_Currency_UpgradedBusiness_Total", 2.5f);
  Start({.achievements = false});
  // Floats of this size are 8 apart, so 123456789 was already rounded to 123456792 when it was
  // stored. The load cannot bring the lost digits back.
  EXPECT_EQ(stats->m_Currency_CollectedBusiness_Total, 123456792);
  EXPECT_EQ(stats->m_Currency_UpgradedBusiness_Total, 2.5);
}

// One bad entry: the case's name for the trace, the function that writes it and the key the log
// must mention. The writer is a plain function pointer, so its lambda cannot capture anything.
struct BadValue {
  const char* what;
  void (*put)(engine::KeyValueStore&);
  const char* key;
};

TEST_F(StatsManagerTest, BadStoredValuesAreLoggedAndTheStatisticKeepsItsValue) {
  const BadValue cases[] = {
      {"a total that is no number",
       [](engine::KeyValueStore& s) {
         s.set_text("Stat_Currency_CollectedBusiness_Total", "12,x");
       },
       "Stat_Currency_CollectedBusiness_Total"},
      {"an infinite old float total",
       [](engine::KeyValueStore& s) {
         s.set_float("Stat_Currency_CollectedBusiness_Total", INFINITY);
       },
       "Stat_Currency_CollectedBusiness_Total"},
      {"a total text that reads as infinity",
       [](engine::KeyValueStore& s) { s.set_text("Stat_Currency_CollectedBusiness_Total", "inf"); },
       "Stat_Currency_CollectedBusiness_Total"},
      {"a count as a text that is no number",
       [](engine::KeyValueStore& s) { s.set_text("Stat_Business_Collected_Total", "many"); },
       "Stat_Business_Collected_Total"},
      {"a count with a fraction",
       [](engine::KeyValueStore& s) { s.set_float("Stat_Business_Collected_Total", 2.5f); },
       "Stat_Business_Collected_Total"},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.what);
    // A fixture per case keeps store and log apart; with a shared one, a message from an earlier
    // case could satisfy the check for a later one.
    ProgressFixture f;
    c.put(f.store());
    f.Start({.achievements = false});
    // Start has already met the bad value once. Setting 7 and 70 before a second Load tells a kept
    // value from one that was put back to zero.
    f.stats->m_Business_Collected_Total = 7;
    f.stats->m_Currency_CollectedBusiness_Total = 70;
    f.stats->Load();
    EXPECT_EQ(f.stats->m_Business_Collected_Total, 7);
    EXPECT_EQ(f.stats->m_Currency_CollectedBusiness_Total, 70);
    EXPECT_TRUE(f.host.log.contains(std::string("StatsManager:  -The stored value of '") + c.key));
  }
}

TEST_F(StatsManagerTest, MissingKeysKeepTheStatisticsAndACountStoredAsAWholeTextIsRead) {
  Start({.achievements = false});
  // No key for this statistic was saved, so Load must leave the 3 alone. The text below also has
  // spaces around its number, which the load has to accept.
  stats->m_Upgrade_Upgraded_Total = 3;
  store().set_text("Stat_Business_Upgraded_Total", " 42 ");
  stats->Load();
  EXPECT_EQ(stats->m_Upgrade_Upgraded_Total, 3);
  EXPECT_EQ(stats->m_Business_Upgraded_Total, 42);
}

TEST_F(StatsManagerTest, ResetDeletesTheKeysButKeepsTheValuesInMemoryUntilTheReload) {
  Start({.achievements = false});
  Report(StatType::Upgrade_Purchased_Total);
  Report(StatType::Currency_PurchasedUpgrade_Total, 9);
  stats->Save();
  int resets = 0;
  stats->OnResetEverything.add([&] { ++resets; });
  stats->ResetEverything();
  // Goes over all statistics, not just the two reported, because Save wrote a key for each.
  for (int i = 0; i < StatsManager::kStatCount; ++i) EXPECT_FALSE(store().has(*stats->SaveName(i)));
  EXPECT_EQ(stats->m_Upgrade_Purchased_Total, 1);
  EXPECT_EQ(resets, 1);
  stats->Save();  // without the reload the old values are written back
  EXPECT_EQ(store().get_int("Stat_Upgrade_Purchased_Total"), 1);
}

TEST_F(StatsManagerTest, AuthoredKeysReplaceTheDefaults) {
  // Built by hand rather than with Start, which would step the first frame, and so load, before
  // the key name and the stored values are in place.
  world->begin_batch("Test");
  stats = world->create_object("StatsManager")->add_component<StatsManager>();
  stats->Business_Purchased_Total_SaveName = "Zoo_Bought";
  world->end_batch();
  store().set_int("Zoo_Bought", 5);
  // A different number under the default key, so that reading the wrong key shows up as 9.
  store().set_int("Stat_Business_Purchased_Total", 9);
  frames(1);
  EXPECT_EQ(stats->m_Business_Purchased_Total, 5);
}

}  // namespace
