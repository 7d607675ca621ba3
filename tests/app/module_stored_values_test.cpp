// What the statistics, achievements, daily streak and settings read back from a tampered store:
// a value that is no finite number keeps the one in memory, one out of its range is clamped, each
// logged with its key.
#include <gtest/gtest.h>

#include <sstream>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "platform/log.h"

namespace {

// Runs scripts that put a bad or oddly typed value in the store, make a module read it, and print
// what the module then holds. play() returns the printed text, the script's status, the error
// count and the log joined into one string, all copied out before its session ends. The first test
// works through a table of values, and the second compares the payout of a streak within range
// with that of one far past it. Both check the log as well as the value, so a silent correction
// fails.
struct Played {
  std::string out;
  int status = 0;
  // Looks for the text anywhere in the log, so an expectation may stop at "is outside" and leave
  // the limits open.
  bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }
  size_t errors = 0;
  std::string log;
};

// When the session cannot start, its code comes back as the status and the texts stay empty, so
// the callers' check on the status fails.
Played play(const std::string& script) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-03-01T09:30:00";
  // The fixed seed and clock let two separate sessions be compared by their output alone.
  opts.has_seed = true;
  opts.seed = 7;
  app::Session session(opts);
  Played r;
  r.status = session.start();
  if (r.status != 0) return r;
  std::ostringstream out;
  app::Scenario sc(session, out);
  std::istringstream in(script);
  r.status = sc.run(in);
  r.out = out.str();
  engine::Log& log = session.host().log;
  r.errors = log.count(engine::LogLevel::Error);
  for (const auto& e : log.lines()) r.log += e.text + "\n";
  return r;
}

TEST(ModuleStoredValues, TamperedValuesAreLoggedWithTheirKeyAndKeptOrClamped) {
  // The settings are read off their widgets, so these rows check what the player sees after
  // Options.Load.
  const char* music = "MenuCanvas/Window/Panels/Sound/Music/Slider:Slider.value";
  const char* pause = "MenuCanvas/Window/Panels/Sound/PauseAll/Toggle:Toggle.isOn";
  const char* notation = "MenuCanvas/Window/Panels/Settings/Notation/Dropdown:Dropdown.value";
  const char* opened = "AchievementManager.Achievements[0].HasTriggered";
  // Three outcomes are covered. A value out of range is clamped: -4 becomes 0 and notation 99
  // becomes 2. One that cannot be used leaves memory alone: 2.5 is not rounded for a count, so 5
  // stays, and 1e400 is past the largest double, so 50 stays. One of another type that still fits
  // is taken quietly, as the float 3 is for a count and the text 0.25 for a volume.
  const struct {
    const char* tampered;
    const char* print;
    const char* shown;
    const char* logged;  // empty: nothing is logged
  } rows[] = {
      {"Stat_Business_Collected_Total int -4", "StatsManager.Business_Collected_Total", "0",
       "StatsManager:  -The stored value of 'Stat_Business_Collected_Total' (-4) is outside"},
      {"Stat_Business_Collected_Total text nan", "StatsManager.Business_Collected_Total", "5",
       "'Stat_Business_Collected_Total' (\"nan\") is not a finite number"},
      {"Stat_Business_Collected_Total float 2.5", "StatsManager.Business_Collected_Total", "5",
       "'Stat_Business_Collected_Total' (2.5) is not a whole number"},
      {"Stat_Business_Collected_Total float 3", "StatsManager.Business_Collected_Total", "3", ""},
      {"Stat_Currency_CollectedBusiness_Total text 1e400",
       "StatsManager.Currency_CollectedBusiness_Total", "50",
       "'Stat_Currency_CollectedBusiness_Total' (\"1e400\") is not a finite number"},
      {"Stat_Currency_CollectedBusiness_Total text -9",
       "StatsManager.Currency_CollectedBusiness_Total", "0",
       "'Stat_Currency_CollectedBusiness_Total' (-9) is outside 0"},
      {"Achievement_GrandOpening int 7", opened, "true",
       "AchievementManager:  -The stored value of 'Achievement_GrandOpening' (7) is outside 0 to "
       "1"},
      {"Achievement_GrandOpening text yes", opened, "false",
       "'Achievement_GrandOpening' (\"yes\") is not a finite number"},
      {"Achievement_GrandOpening float 1", opened, "true", ""},
      {"Options_MusicVolume float nan", music, "0.8",
       "Options:  -The stored value of 'Options_MusicVolume' (\"NaN\") is not a finite number"},
      {"Options_MusicVolume float 7", music, "1", "'Options_MusicVolume' (7) is outside 0 to 1"},
      {"Options_MusicVolume text 0.25", music, "0.25", ""},
      {"Options_PauseAll int -2147483648", pause, "false", "'Options_PauseAll' (-2147483648)"},
      {"Options_PauseAll float 1", pause, "true", ""},
      {"Options_Notation int 99", notation, "2", "'Options_Notation' (99) is outside 0 to 2"},
      {"Options_Notation text inf", notation, "0", "'Options_Notation' (\"inf\")"},
  };
  // Each row gets its own session, so an error logged for one row can neither satisfy nor spoil
  // the next.
  for (const auto& row : rows) {
    // The statistics hold 5 collections worth 50 in memory when the tampered value is read.
    const Played r =
        play(std::string("set StatsManager.Business_Collected_Total = 5\n"
                         "set StatsManager.Currency_CollectedBusiness_Total = 50\n"
                         "store set ") +
             row.tampered +
             "\ncall StatsManager.Load\ncall AchievementManager.Load\ncall Options.Load\n"
             "print " +
             row.print + "\n");
    EXPECT_EQ(r.status, 0) << row.tampered << "\n" << r.out;
    EXPECT_EQ(r.out, std::string(row.print) + " = " + row.shown + "\n") << row.tampered;
    // All three loads run for each row, so an empty text asks that none of them logs an error,
    // while a row with a text may log others besides.
    if (*row.logged)
      EXPECT_TRUE(r.logged(row.logged)) << row.tampered << "\n" << r.log;
    else
      EXPECT_EQ(r.errors, 0u) << row.tampered << "\n" << r.log;
  }
}

// The daily reward multiplies its value by the stored streak; a streak past the longest one is
// paid as the longest.
TEST(ModuleStoredValues, ADailyStreakPastTheLongestIsPaidAsTheLongest) {
  // The streak is stored after the opening frames and wait, directly before the reward is given,
  // so the reward works from this value. The last wait leaves time for the tokens to be paid
  // before they are printed.
  auto tokens_paid = [](const char* streak) {
    const Played r = play(std::string("frames 10\nwait 6\nstore set DaysPlayed int ") + streak +
                          "\ncall RewardManager.GiveReward 0 Daily\nwait 3.2\n"
                          "print GameManager.Currency[1].Amount\n");
    EXPECT_EQ(r.status, 0) << r.out;
    return std::pair{r.out, r.log};
  };
  // A streak of 7 sets the amount to match. 2000000000 still fits a 32-bit int, so the second run
  // tests the range and not a number that cannot be read.
  const auto [longest, quiet] = tokens_paid("7");
  const auto [tampered, log] = tokens_paid("2000000000");
  EXPECT_EQ(tampered, longest);
  EXPECT_NE(log.find("RewardManager:  -The stored value of 'DaysPlayed' (2000000000) is outside"),
            std::string::npos)
      << log;
  // A legal streak must leave no entry about its key, or the message would mean nothing in the
  // other run.
  EXPECT_EQ(quiet.find("'DaysPlayed'"), std::string::npos) << quiet;
}

}  // namespace
