// The economy simulator: pacing rules, order files, the figures of a timeline, the command and its
// bad input, and the bot playing a small zoo written for the tests and the shipped one.
#include "app/lib/simulator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>
#include <vector>

#include "app/lib/sim_bot.h"
#include "app/lib/sim_chart.h"
#include "app/lib/sim_pacing.h"
#include "app/lib/sim_report.h"
#include "app/lib/sim_run.h"
#include "app/lib/sim_strategy.h"
#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/Calculator.h"
#include "core/GameManager.h"
#include "platform/assets.h"
#include "platform/host.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"

namespace {

using app::sim::Event;
using app::sim::EventKind;
using app::sim::Rule;
using app::sim::Timeline;
using app::sim::Verdict;

// Root of the shipped data, fixed at build time from the source folder, so the tests find it
// whatever folder they run in. small_zoo() takes only the currencies from here;
// TheShippedPacingFileNamesTheShippedZoo and AMinuteOfPlayEarnsTheReportedRates read the shipped
// zoo itself.
const std::string kData = std::string(MENAGERIE_SOURCE_DIR) + "/data";

// ---- pacing rules -----------------------------------------------------------------------------

TEST(PacingRuleTest, ReadsEveryKindOfRule) {
  // One rule text and the fields it must parse to. A horizon of -1 means the rule names no window,
  // level 0 and an empty name mean it has no such part, and durations are in seconds whatever unit
  // the text uses.
  struct Case {
    const char* text;
    Rule::Kind kind;
    double limit;
    double horizon;
    int level;
    const char* name;
  };
  // Units may be joined to the number or stand apart, and fractions count: "3min" gives 180, "1.5
  // minutes" gives 90, "the first 2 hours" gives a horizon of 7200. A share is kept as a fraction,
  // so "25%" becomes 0.25. Names may be several words, quoted or not.
  const Case cases[] = {
      {"first purchase within 10 s", Rule::Kind::FirstPurchase, 10, -1, 0, ""},
      {"no gap over 180 s in the first hour", Rule::Kind::NoGapOver, 180, 3600, 0, ""},
      {"no gap over 3min in the first 2 hours", Rule::Kind::NoGapOver, 180, 7200, 0, ""},
      {"no gap over 1.5 minutes", Rule::Kind::NoGapOver, 90, -1, 0, ""},
      {"Level 2 within 30 minutes", Rule::Kind::Level, 1800, -1, 2, ""},
      {"every business bought within 10 hours", Rule::Kind::EveryBusiness, 36000, -1, 0, ""},
      {"business Polar Bear bought within 1 h", Rule::Kind::Business, 3600, -1, 0, "Polar Bear"},
      {"business \"Ice Cream\" bought within 20 min", Rule::Kind::Business, 1200, -1, 0,
       "Ice Cream"},
      {"every manager hired within 5 h", Rule::Kind::EveryManager, 18000, -1, 0, ""},
      {"manager Keeper hired within 600 s", Rule::Kind::Manager, 600, -1, 0, "Keeper"},
      {"waiting under 25% in the first hour", Rule::Kind::WaitingUnder, 0.25, 3600, 0, ""},
      {"waiting under 10 %", Rule::Kind::WaitingUnder, 0.10, -1, 0, ""},
  };
  for (const Case& c : cases) {
    // A fresh rule for each row, so that a field the parser forgets to set cannot pass with the
    // value left by the row before.
    Rule r;
    std::string why;
    ASSERT_TRUE(app::sim::parse_rule(c.text, r, why)) << c.text << ": " << why;
    EXPECT_EQ(r.kind, c.kind) << c.text;
    EXPECT_DOUBLE_EQ(r.limit, c.limit) << c.text;
    EXPECT_DOUBLE_EQ(r.horizon, c.horizon) << c.text;
    EXPECT_EQ(r.level, c.level) << c.text;
    EXPECT_EQ(r.name, c.name) << c.text;
    // The text is kept as it was written, because the check's output and the error messages quote
    // it back to the reader.
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(PacingRuleTest, RefusesMalformedRulesWithTheReason) {
  // Each row pairs a text with a part of the reason, not the whole message, so the wording around
  // it may change. The rows go wrong at different places: the first word, a number, a unit, a
  // joining word, a name left out, a share out of range and words left over at the end.
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty"},
      {"fast purchase within 10 s", "unknown rule 'fast'"},
      {"first purchase within ten s", "'ten' is not a duration"},
      {"first purchase within 10", "needs a unit"},
      {"first purchase within 10 days", "'10' needs a unit"},
      {"first purchase within 10parsecs", "unknown unit"},
      {"first purchase before 10 s", "expected 'within' but found 'before'"},
      {"no gap over 180 s in the last hour", "expected 'first' but found 'last'"},
      {"level two within 30 minutes", "'two' is not a player level"},
      {"level 0 within 30 minutes", "'0' is not a player level"},
      {"business bought within 1 h", "a name is missing"},
      {"waiting under 20 in the first hour", "per cent sign"},
      {"waiting under 120%", "not a share"},
      {"level 2 within 30 minutes or so", "unexpected 'or'"},
  };
  for (const auto& [text, reason] : cases) {
    Rule r;
    std::string why;
    EXPECT_FALSE(app::sim::parse_rule(text, r, why)) << text;
    // The reason must name what was wrong with the text. A bare refusal would leave the author of
    // a pacing file guessing which word to change.
    EXPECT_NE(why.find(reason), std::string::npos) << text << " -> " << why;
  }
}

TEST(PacingFileTest, ErrorsNameTheFileAndThePlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"rules\": [\"first purchase within 10 s\",\n  oops]}", "p.json:2:3: not valid JSON"},
      {"[\"first purchase within 10 s\"]", "p.json: expected an object"},
      {"{\"rule\": []}", "p.json: unknown field \"rule\""},
      {"{\"hours\": -1, \"rules\": []}", "p.json: \"hours\" must be a positive number"},
      {"{\"rules\": {}}", "p.json: \"rules\" must be a list"},
      {"{\"rules\": [\"first purchase within 10 s\", 5]}", "p.json: rules[1]: a rule is a text"},
      {"{\"rules\": [\"first purchase within 10 s\", \"level 2 by noon\"]}",
       "p.json: rules[1] \"level 2 by noon\": expected 'within' but found 'by'"},
  };
  for (const auto& [text, message] : cases) {
    app::sim::PacingFile f;
    std::string error;
    EXPECT_FALSE(app::sim::parse_pacing("p.json", text, f, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
  }
  app::sim::PacingFile f;
  std::string error;
  // The rule spells the name "tiger" in small letters on purpose: parsing accepts it as it stands,
  // since the zoo's names come in only with resolve_rule_names() below.
  ASSERT_TRUE(app::sim::parse_pacing(
      "p.json", "{\"hours\": 2, \"rules\": [\"business tiger bought within 1 min\"]}", f, error))
      << error;
  EXPECT_EQ(f.hours, 2);
  // Names are the zoo's, case aside; an unknown one is an error naming the rule.
  ASSERT_TRUE(app::sim::resolve_rule_names(f, {"Tiger", "Wolf"}, {}, error)) << error;
  // The rule now carries the zoo's own spelling. Events are recorded under that spelling, so the
  // later lookups by name depend on this step.
  EXPECT_EQ(f.rules[0].name, "Tiger");
  // Only the name is overwritten, not the text. The error below therefore quotes the rule as
  // written, with "tiger", and names 'Unicorn' as the business that was not found, which shows
  // that the two come from different fields.
  f.rules[0].name = "Unicorn";
  EXPECT_FALSE(app::sim::resolve_rule_names(f, {"Tiger", "Wolf"}, {}, error));
  EXPECT_NE(error.find("p.json: rules[0] \"business tiger bought within 1 min\": the zoo has no "
                       "business named 'Unicorn'"),
            std::string::npos)
      << error;
}

// ---- the figures of a timeline ----------------------------------------------------------------

Event at(double time, EventKind kind, const std::string& name = "", int level = 1,
         bool manager = false) {
  // Price, cash and currency stay at their defaults, so events made here cost nothing. A test that
  // needs them, such as the one for the CSV, fills them in afterwards.
  Event e;
  e.time = time;
  e.kind = kind;
  e.name = name;
  e.level = level;
  e.manager = manager;
  return e;
}

// A zoo of two businesses and one manager, played for an hour.
Timeline hour_of_play() {
  // The figures expected in the timeline, verdict, CSV and chart tests are worked out by hand from
  // these numbers. Changing a time or adding an event here means working them out again.
  Timeline t;
  t.duration = 3600;
  t.businesses = {"Tiger", "Wolf"};
  t.managers = {"Keeper"};
  // The two levels at 10 s stand for purchases made in one step, and the player level at 400 s is
  // an event that is not a purchase. Both are there to catch a gap count that treats every event
  // as a moment of its own.
  t.events = {at(4, EventKind::BusinessBought, "Tiger"),
              at(10, EventKind::BusinessLevel, "Tiger", 2),
              at(10, EventKind::BusinessLevel, "Tiger", 3),
              at(100, EventKind::UpgradeBought, "Keeper", 1, true),
              at(400, EventKind::PlayerLevel, "", 2),
              at(1000, EventKind::BusinessBought, "Wolf"),
              at(3000, EventKind::BusinessLevel, "Wolf", 2)};
  // Start and end of each stretch with nothing affordable: 2 + 400 + 300 = 702 s, which is 19.5%
  // of the hour.
  t.waiting = {{0, 2}, {500, 900}, {3300, 3600}};
  return t;
}

TEST(TimelineTest, GapsWaitingAndMedian) {
  // The moments are 4, 10, 100, 1000 and 3000 s, giving gaps of 4, 6, 90, 900 and 2000 and a tail
  // of 600. The level-up at 400 s does not split the 900. With a window of 1200 s the purchase at
  // 3000 falls outside and the tail is 1200 - 1000 = 200.
  const Timeline t = hour_of_play();
  // From the start, between purchase moments (two in one step are one), and to the end.
  EXPECT_EQ(app::sim::purchase_gaps(t, 3600), (std::vector<double>{4, 6, 90, 900, 2000, 600}));
  // Clipped to the first 20 minutes: the wait after the last purchase counts up to there.
  EXPECT_EQ(app::sim::purchase_gaps(t, 1200), (std::vector<double>{4, 6, 90, 900, 200}));
  EXPECT_DOUBLE_EQ(app::sim::waiting_share(t, 3600), 702.0 / 3600);
  // A stretch that crosses the end of the window counts only up to it: of 500 to 900 the first 600
  // s hold 100, and with the 2 s at the start that makes 102.
  EXPECT_DOUBLE_EQ(app::sim::waiting_share(t, 600), 102.0 / 600);
  EXPECT_DOUBLE_EQ(app::sim::median({5, 1, 3}), 3);
  // With an even count the median is the mean of the middle two once sorted, here of 2 and 3. The
  // values are given out of order to show that the caller need not sort them.
  EXPECT_DOUBLE_EQ(app::sim::median({4, 1, 3, 2}), 2.5);
  EXPECT_DOUBLE_EQ(app::sim::level_time(t, 2), 400);
  // A time of -1 stands for "did not happen in this run". Callers must test for it before
  // comparing with a limit, because -1 is below every limit.
  EXPECT_DOUBLE_EQ(app::sim::level_time(t, 3), -1);
  EXPECT_DOUBLE_EQ(app::sim::first_purchase_time(t), 4);
  EXPECT_DOUBLE_EQ(app::sim::manager_hired_time(t, "Keeper"), 100);

  // The values sit on and beside the bounds: 1 joins 1.5 in the second bin, 29.9 stays below 30 in
  // the fifth, 30 opens the sixth, and 4000 lands in the last bin, which has no upper bound.
  const app::sim::Histogram h = app::sim::gap_histogram({0.5, 1, 1.5, 29.9, 30, 4000});
  // Bins: < 1 s, 1-2 s, 2-5 s, 5-10 s, 10-30 s, 30-60 s, 1-2 min, 2-5 min, 5-10 min,
  // 10-30 min, >= 30 min; a bound belongs to the bin above it.
  EXPECT_EQ(h.counts, (std::vector<int>{1, 2, 0, 0, 1, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(h.label(0), "< 1 s");
  EXPECT_EQ(h.label(1), "1-2 s");
  // This bin's bounds are in different units, so both are written out; where they share one, as in
  // "1-2 min", it is written once.
  EXPECT_EQ(h.label(5), "30 s-1 min");
  EXPECT_EQ(h.label(6), "1-2 min");
  EXPECT_EQ(h.label(h.counts.size() - 1), ">= 30 min");
}

TEST(TimelineTest, VerdictsKeptBrokenAndOpen) {
  const Timeline t = hour_of_play();
  struct Case {
    const char* rule;
    Verdict::Status status;
    const char* measured;
  };
  // A rule is open when the run ended before its limit or window did and nothing has broken it
  // yet. Level 3 is missing after one hour: "within 30 min" has passed and fails, "within 2 h" may
  // still be kept. A gap of 2000 s cannot be undone, so "no gap over 1000 s in the first 2 hours"
  // fails at once, while a limit of 3000 s stays open. Over is strict: 2000 s does not break a
  // limit of 2000.
  const Case cases[] = {
      {"first purchase within 10 s", Verdict::Status::Pass, "4.0 s"},
      {"first purchase within 3 s", Verdict::Status::Fail, "4.0 s"},
      {"level 2 within 10 min", Verdict::Status::Pass, "0:06:40"},
      {"level 3 within 30 min", Verdict::Status::Fail, "not reached in 1:00:00"},
      {"level 3 within 2 h", Verdict::Status::Open, "not reached yet, in a 1:00:00 run"},
      {"business Wolf bought within 20 min", Verdict::Status::Pass, "0:16:40"},
      {"business Wolf bought within 10 min", Verdict::Status::Fail, "0:16:40"},
      {"every business bought within 30 min", Verdict::Status::Pass, "last: Wolf at 0:16:40"},
      {"every business bought within 15 min", Verdict::Status::Fail, "last: Wolf at 0:16:40"},
      {"manager Keeper hired within 2 min", Verdict::Status::Pass, "0:01:40"},
      {"every manager hired within 1 min", Verdict::Status::Fail, "last: Keeper at 0:01:40"},
      {"no gap over 2000 s in the first hour", Verdict::Status::Pass, "longest 0:33:20"},
      {"no gap over 180 s in the first hour", Verdict::Status::Fail, "longest 0:33:20"},
      {"no gap over 100 s in the first 90 s", Verdict::Status::Pass, "longest 80.0 s"},
      {"no gap over 3000 s in the first 2 hours", Verdict::Status::Open,
       "longest 0:33:20 in a 1:00:00 run"},
      {"no gap over 1000 s in the first 2 hours", Verdict::Status::Fail, "longest 0:33:20"},
      {"waiting under 25% in the first hour", Verdict::Status::Pass, "19.5%"},
      {"waiting under 15%", Verdict::Status::Fail, "19.5%"},
      {"waiting under 15% in the first 2 h", Verdict::Status::Open, "19.5% in a 1:00:00 run"},
  };
  for (const Case& c : cases) {
    Rule r;
    std::string why;
    ASSERT_TRUE(app::sim::parse_rule(c.rule, r, why)) << why;
    const Verdict v = app::sim::evaluate(r, t);
    EXPECT_EQ(v.status, c.status) << c.rule << " -> " << v.measured;
    // The measured text is compared whole, since it is what a designer reads beside the verdict.
    // The longest gap of 2000 s reads 0:33:20, and in the first 90 s it is the tail from 10 to 90,
    // so 80.0 s.
    EXPECT_EQ(v.measured, c.measured) << c.rule;
  }

  // Adding a third business that no event mentions leaves the "every" rules unfinished. The same
  // hour is then judged twice: 10 h is still ahead of the run, so the rule is open and lists what
  // is lacking, while 30 min is behind it, so the rule fails.
  Timeline partial = t;
  partial.businesses.push_back("Panda");
  Rule r;
  std::string why;
  ASSERT_TRUE(app::sim::parse_rule("every business bought within 10 h", r, why));
  Verdict v = app::sim::evaluate(r, partial);
  EXPECT_EQ(v.status, Verdict::Status::Open);
  EXPECT_EQ(v.measured, "2 of 3 bought; not yet: Panda (in a 1:00:00 run)");
  ASSERT_TRUE(app::sim::parse_rule("every business bought within 30 min", r, why));
  EXPECT_EQ(app::sim::evaluate(r, partial).status, Verdict::Status::Fail);
}

TEST(TimelineTest, CheckPrintsEveryRuleAndExitsOneWhenOneIsBroken) {
  app::sim::PacingFile f;
  std::string error;
  ASSERT_TRUE(app::sim::parse_pacing(
      "p.json", R"({"rules": ["first purchase within 10 s", "level 3 within 2 h"]})", f, error));
  std::ostringstream out;
  // An open rule does not count as broken: the status is 0 with one rule kept and one open. Only a
  // broken rule gives 1, which lets a script tell "not yet known" from "wrong" by reading the
  // output.
  EXPECT_EQ(app::sim::print_check(f, hour_of_play(), out), 0);
  EXPECT_NE(out.str().find("pass  first purchase within 10 s  4.0 s"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("open  level 3 within 2 h"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("2 rules: 1 kept, 0 broken, 1 open"), std::string::npos) << out.str();

  ASSERT_TRUE(
      app::sim::parse_pacing("p.json", R"({"rules": ["first purchase within 1 s"]})", f, error));
  // Empties the stream, so that the search below sees the second check's output only.
  out.str("");
  EXPECT_EQ(app::sim::print_check(f, hour_of_play(), out), 1);
  EXPECT_NE(out.str().find("FAIL  first purchase within 1 s  4.0 s"), std::string::npos)
      << out.str();
}

TEST(TimelineTest, StepsAndDurationsReadAsWritten) {
  // A step is written as a fraction when it is one over a whole number: 0.05 is 1/20 and 0.125 is
  // 1/8. For 0.3 the inverse is 3.33, so it stays a decimal, as does anything of a second or more.
  EXPECT_EQ(app::sim::format_step(1.0 / 60), "1/60 s");
  EXPECT_EQ(app::sim::format_step(0.05), "1/20 s");
  EXPECT_EQ(app::sim::format_step(0.125), "1/8 s");
  EXPECT_EQ(app::sim::format_step(0.3), "0.3 s");
  EXPECT_EQ(app::sim::format_step(2), "2 s");
  // Durations change form at 100 s: below it they are seconds with one decimal, from it on hours,
  // minutes and seconds. A negative duration prints as a dash, which fits the -1 used for things
  // that did not happen.
  EXPECT_EQ(app::sim::format_duration(99.94), "99.9 s");
  EXPECT_EQ(app::sim::format_duration(100), "0:01:40");
  EXPECT_EQ(app::sim::format_duration(36000), "10:00:00");
  EXPECT_EQ(app::sim::format_duration(-1), "-");
}

TEST(TimelineTest, CsvHasOneRowPerEventThenThePerSampleRows) {
  Timeline t = hour_of_play();
  // A comma and quotes in a name would shift the columns if written bare. The field has to be
  // quoted, with each inner quote doubled.
  t.events[0].name = "Tiger, the \"big\" cat";
  Event prize = at(500, EventKind::RewardCollected, "Hourly Tokens");
  prize.price = 4;
  prize.currency = "Tokens";
  prize.source = "hourly";
  t.events.push_back(prize);
  // The fields of a sample are time, cash, income, collected, level, tokens, zoo income and the
  // rate of each business, as the last row checked below shows. The first sample has no rates at
  // all and must still produce a row.
  t.samples = {{0, 100, 0, 0, 1, 0, 0, {}}, {10, 96.5, 1.25, 3, 1, 12, 0.75, {1.25, 0}}};
  std::ostringstream out;
  app::sim::write_csv(t, out);
  std::istringstream in(out.str());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // A header, one row for each event and one for each sample. This has to stop the test when it
  // fails, because the lines are read by index below.
  ASSERT_EQ(lines.size(), 1 + t.events.size() + t.samples.size());
  EXPECT_EQ(lines[0],
            "time_s,kind,name,level,price,cash,income_per_s,collected,tokens,zoo_income_per_s,"
            "currency,source,Tiger per_s,Wolf per_s");
  // Every row keeps all fourteen columns: an event row fills the first seven and leaves the
  // sample, currency, source and rate columns empty. A spreadsheet would misplace values if the
  // empty ones were dropped.
  EXPECT_EQ(lines[1], "4,business_bought,\"Tiger, the \"\"big\"\" cat\",1,0,0,0,,,,,,,");
  // The same event kind as any other upgrade, but the manager flag turns its label into
  // manager_hired.
  EXPECT_EQ(lines[4], "100,manager_hired,Keeper,1,0,0,0,,,,,,,");
  EXPECT_EQ(lines[t.events.size()],
            "500,reward_collected,Hourly Tokens,1,4,0,0,,,,Tokens,hourly,,");
  EXPECT_EQ(lines.back(), "10,sample,,1,,96.5,1.25,3,12,0.75,,,1.25,0");
}

TEST(TimelineTest, ChartIsOneSvgWithEveryBusinessRow) {
  Timeline t = hour_of_play();
  // This business has no events, so its row shows that the chart draws what is on the list and not
  // only what was bought. The ampersand in its name must be escaped, or the file would not be
  // valid XML.
  t.businesses.push_back("Fish & Chips");
  t.samples = {{0, 100, 0, 0, 1, 0, 0, {}},
               {1800, 5000, 12, 3, 2, 0, 0, {}},
               {3600, 1e7, 300, 9, 2, 0, 0, {}}};
  std::ostringstream out;
  app::sim::write_chart_svg(t, out);
  const std::string svg = out.str();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // XML declaration comes first, with nothing before it.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg xmlns='http://www.w3.org/2000/svg'"), std::string::npos);
  EXPECT_NE(svg.find(">Fish &amp; Chips</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Wolf</text>"), std::string::npos);
  EXPECT_NE(svg.find(">L2</text>"), std::string::npos);
  EXPECT_NE(svg.find(">10M</text>"), std::string::npos);  // the log scale reaches the cash
  // The closing tag has six characters and the line break makes seven. Ending on them shows that
  // the drawing was written to its end.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// ---- order files ------------------------------------------------------------------------------

TEST(OrderFileTest, ReadsStepsAndWhatFollows) {
  app::sim::Strategy s;
  std::string error;
  ASSERT_TRUE(app::sim::parse_order("o.txt",
                                    "# start small\n"
                                    "business Tiger\n"
                                    "business Tiger 10   # ten levels\n"
                                    "upgrade \"Tiger Keeper\"\n"
                                    "upgrade Golden Whistle 3\n"
                                    "upgrade-level \"Tiger Keeper\" 4\n"
                                    "\n"
                                    "then best-return\n",
                                    s, error))
      << error;
  EXPECT_EQ(s.kind, app::sim::Strategy::Kind::Order);
  EXPECT_EQ(s.then, app::sim::Strategy::Kind::BestReturn);
  ASSERT_EQ(s.steps.size(), 5u);
  using K = app::sim::OrderStep::Kind;
  const std::tuple<K, const char*, int, int> want[] = {{K::Business, "Tiger", 1, 2},
                                                       {K::Business, "Tiger", 10, 3},
                                                       {K::Upgrade, "Tiger Keeper", 1, 4},
                                                       {K::Upgrade, "Golden Whistle", 3, 5},
                                                       {K::UpgradeLevel, "Tiger Keeper", 4, 6}};
  for (size_t i = 0; i < s.steps.size(); ++i) {
    EXPECT_EQ(s.steps[i].kind, std::get<0>(want[i]));
    EXPECT_EQ(s.steps[i].name, std::get<1>(want[i]));
    EXPECT_EQ(s.steps[i].target, std::get<2>(want[i]));
    EXPECT_EQ(s.steps[i].line, std::get<3>(want[i]));
  }
  EXPECT_EQ(s.describe(), "order o.txt then best-return");

  ASSERT_TRUE(
      app::sim::resolve_order_names(s, {"TIGER"}, {"Tiger Keeper", "GOLDEN WHISTLE"}, error))
      << error;
  // Resolving rewrites the steps in place with the zoo's spelling. That is why the failing call
  // below complains about 'TIGER' and not about 'Tiger', the word in the file.
  EXPECT_EQ(s.steps[0].name, "TIGER");
  EXPECT_EQ(s.steps[3].name, "GOLDEN WHISTLE");
  EXPECT_FALSE(app::sim::resolve_order_names(s, {"Wolf"}, {"Tiger Keeper"}, error));
  EXPECT_EQ(error, "o.txt:2: the zoo has no business named 'TIGER'");
}

TEST(OrderFileTest, ErrorsNameTheFileAndTheLine) {
  // The error points to the line at fault even when earlier lines were good. The last row has no
  // line to point to, since the fault is in the whole file: comments and blank lines alone order
  // nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"buy Tiger\n", "o.txt:1: unknown step 'buy'"},
      {"business Tiger\nbusiness\n", "o.txt:2: 'business' needs a name"},
      {"business \"Tiger\n", "o.txt:1: a quoted name is not closed"},
      {"business Tiger 101\n", "o.txt:1: the number must be from 1 to 100"},
      {"upgrade-level Keeper\n", "o.txt:1: 'upgrade-level' needs the level"},
      {"business Tiger\nthen greedy\n", "o.txt:2: write 'then cheapest' or 'then best-return'"},
      {"business Tiger\nthen cheapest\nbusiness Wolf\n", "o.txt:3: nothing may follow"},
      {"# nothing\n\n", "o.txt: the order file lists no purchase"},
  };
  for (const auto& [text, message] : cases) {
    app::sim::Strategy s;
    std::string error;
    EXPECT_FALSE(app::sim::parse_order("o.txt", text, s, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
  }
}

// ---- the command ------------------------------------------------------------------------------

// A path in the temporary folder of this process alone.
std::filesystem::path temp_path(const std::string& name) {
  // The process number keeps test programs that run at the same time out of each other's files.
  // Within one process the caller's name is all that tells two paths apart, so tests must choose
  // different names unless they mean to replace a file.
  return std::filesystem::temp_directory_path() /
         ("menagerie_sim_" + std::to_string(getpid()) + "_" + name);
}

// What a user of the command would see. The status is 0 when the run went well and no rule is
// broken, 1 when a checked rule is broken and 2 for bad input.
struct Outcome {
  int status = 0;
  std::string out, err;
};

// Runs the command in this process with its streams caught, so that a test can read the status and
// both outputs without starting a program.
Outcome simulate(std::vector<std::string> args) {
  // This must come before the pointers are taken: inserting at the front moves the strings, and
  // argv would then point at the wrong or freed text.
  args.insert(args.begin(), {"menagerie", "--simulate"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  Outcome o;
  o.status = app::sim::simulate(static_cast<int>(argv.size()), argv.data(), out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

std::string temp_file(const std::string& name, const std::string& text) {
  const std::filesystem::path p = temp_path(name);
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the path is handed to the command.
  std::ofstream(p) << text;
  return p.string();
}

TEST(SimulateCommandTest, BadInputExitsTwoWithAClearError) {
  // The file is well formed and only the business is unknown. The fault can therefore be found
  // only once the zoo's data is loaded, unlike the faulty options below, which need no zoo.
  const std::string order = temp_file("sim_order_bad.txt", "business Unicorn\n");
  const std::string pacing_bad_json = temp_file("sim_pacing_bad.json", "{\"rules\": [\n");
  const std::string pacing_bad_name =
      temp_file("sim_pacing_name.json", "{\"rules\": [\"business Unicorn bought within 1 h\"]}");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--strategy", "greedy"},
       "unknown strategy 'greedy' (use cheapest, best-return or the path of an order file)"},
      {{"--strategy", order}, order + ":1: the zoo has no business named 'Unicorn'"},
      {{"--check", pacing_bad_json}, pacing_bad_json + ":2:1: not valid JSON"},
      {{"--check", pacing_bad_name},
       pacing_bad_name + ": rules[0] \"business Unicorn bought within 1 h\": the zoo has no "
                         "business named 'Unicorn'"},
      {{"--check", "/nonexistent/pacing.json"}, "/nonexistent/pacing.json: cannot be read"},
      {{"--hours", "-3"}, "--hours wants a positive number of hours, got '-3'"},
      {{"--frame-step", "fast"}, "--frame-step wants seconds"},
      {{"--chart", "run.png"}, "--chart writes SVG"},
      {{"--level-up", "sometimes"}, "--level-up wants restart, stay or never"},
      {{"--seed"}, "--seed needs a value"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--schedule", "1h,,1h"}, "--schedule wants durations joined by commas (1h,8h,1h)"},
      {{"--without", "adverts,naps"},
       "--without wants habits joined by commas (achievements, "
       "hourly, adverts, crates, saving), got 'naps'"},
      {{"--advert-every", "often"}, "--advert-every wants a duration such as 5 min"},
      {{"--data", "/nonexistent/data"}, "cannot be read"},
  };
  // The messages below use args[0], so each row needs at least one argument.
  for (const auto& [args, message] : cases) {
    const Outcome o = simulate(args);
    // Status 2 and not 1: a build that runs the check must be able to tell a broken pacing rule
    // from a command it has written wrongly.
    EXPECT_EQ(o.status, 2) << args[0];
    EXPECT_NE(o.err.find(message), std::string::npos) << args[0] << " -> " << o.err;
  }
}

TEST(SimulateCommandTest, FrameStepsReadAsSecondsFractionsOrTheCoarseStep) {
  // The first row gives no option and so pins the default, one sixtieth of a second. The last row
  // shows that --fast is another way to ask for the coarse step.
  const std::pair<std::vector<std::string>, double> cases[] = {
      {{}, 1.0 / 60},
      {{"--frame-step", "1/30"}, 1.0 / 30},
      {{"--frame-step", "0.25"}, 0.25},
      {{"--frame-step", "coarse"}, app::sim::kCoarseStep},
      {{"--fast"}, app::sim::kCoarseStep},
  };
  for (const auto& [args, step] : cases) {
    std::vector<std::string> a = args;
    // parse_command() is called directly here, with the program's name but without the --simulate
    // that simulate() above puts in. As there, the insertion has to be done before pointers to the
    // strings are taken.
    a.insert(a.begin(), "menagerie");
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(s.data());
    app::sim::Command cmd;
    std::string error;
    ASSERT_TRUE(app::sim::parse_command(static_cast<int>(argv.size()), argv.data(), cmd, error))
        << error;
    EXPECT_DOUBLE_EQ(cmd.run.frame_step, step);
  }
}

// ---- the bot on a small zoo -------------------------------------------------------------------

// A zoo of two businesses and two global speed boosts in a collapsed, scrolled list, as data: Lion
// is cheap, pays little and its price grows by half a level; Bear costs five times as much and pays
// forty times as much. `required` is the amount to collect at level 1 to level up.
std::string small_zoo(const std::string& name, double required = 1e15, bool keep = false) {
  namespace fs = std::filesystem;
  const fs::path dir = temp_path(name);
  // A zoo may be written twice under one name, as the test of repeated runs does. Removing the
  // folder first means that the second run starts from the same data, with nothing left in it by
  // the first.
  fs::remove_all(dir);
  fs::create_directories(dir / "profiles");
  fs::create_directories(dir / "scenes");
  fs::copy_file(kData + "/profiles/currencies.json", dir / "profiles/currencies.json");
  // Writes one business as JSON. The arguments after the format must keep the order of its
  // conversions: the name twice, three numbers, the keep flag, then the name twice for the save
  // names. These save names must differ between businesses, or Lion and Bear would share a saved
  // count.
  auto business = [&](const char* n, double price, double growth, double pay) {
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  R"({"type": "BusinessProfile", "name": "%s", "Name": "%s",
      "Purchase_Currency": "Cash", "Upgrade_Currency": "Cash", "Collect_Currency": "Cash",
      "PurchaseCurves": [{"time": 0, "value": %g}, {"time": 1, "value": 1}],
      "GrowthCurves": [{"time": 0, "value": %g}, {"time": 1, "value": 1}],
      "TurnTimeCurves": [{"time": 0, "value": 1}, {"time": 1, "value": 1}],
      "CollectCurves": [{"time": 0, "value": %g}, {"time": 1, "value": 1}],
      "ProductionCurves": [{"time": 0, "value": 1.02}, {"time": 1, "value": 1}],
      "useStats": false, "SaveOwnedTotal_OnLevelUp": %s,
      "OwnedTotal_SaveName": "Owned_%s", "ProgressValue_SaveName": "Progress_%s"})",
                  n, n, price, growth, pay, keep ? "true" : "false", n, n);
    return std::string(buf);
  };
  // Lion's prices run 10, 15, 22.5, 33.75, 50.6, each half as much again as the last; Bear starts
  // at 50 and grows by 7%. The fifth Lion therefore costs just more than the first Bear, and the
  // test of the cheapest strategy relies on that crossing.
  std::ofstream(dir / "profiles/businesses.json")
      << "{\"assets\": [" << business("Lion", 10, 1.5, 1) << ",\n"
      << business("Bear", 50, 1.07, 40) << "]}";
  auto boost = [](const char* n, double price) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, R"({"type": "UpgradeProfile", "name": "%s", "Name": "%s",
     "Purchase_Cost": %g, "Purchase_Currency": "Cash", "Upgrade_Currency": "Cash",
     "upgradeType": "Boost", "bonusType": "Speed_Bonus", "Speed_Multiplier": 0.5,
     "Can_LevelUp_Upgrade": false, "useStats": false, "IsOwned_SaveName": "%s_IsOwned",
     "OwnedTotal_SaveName": "%s_Owned", "Level_SaveName": "%s_Level",
     "LevelProgress_SameName": "%s_Progress"})",
                  n, n, price, n, n, n, n);
    return std::string(buf);
  };
  // The dearer boost is written first. The list shows one card at a time, so the cheaper one is
  // hidden below it and the bot has to scroll before it can buy in the right order.
  std::ofstream(dir / "profiles/upgrades.json")
      << "{\"assets\": [" << boost("Zoo Keeper", 400) << ",\n"
      << boost("Night Lights", 300) << "]}";
  // One business with the objects it refers to. The module finds its buttons and timer by paths
  // that begin with the object's name, so the children's names and the paths have to be changed
  // together.
  auto card = [](const char* n) {
    return std::string(R"({"name": ")") + n + R"(", "components": [
      {"type": "BusinessModule", "Business_Profile": ")" +
           n + R"(", "PurchaseButton": ")" + n + R"(/Buy", "CollectButton": ")" + n +
           R"(/Collect", "TimerSlider": ")" + n +
           R"(/Timer"}, {"type": "ModuleModel"}, {"type": "ModuleFX"}],
     "children": [{"name": "Buy", "components": [{"type": "Button"}]},
                  {"name": "Collect", "components": [{"type": "Button"}]},
                  {"name": "Timer", "components": [{"type": "Image"}]}]})";
  };
  // Its button path starts with "Boosts/" because these cards are children of that object, while
  // the business cards stand at the top of the scene.
  auto boost_card = [](const char* n) {
    return std::string(R"({"name": ")") + n + R"(", "components": [{"type": "PanelGroup"},
      {"type": "UpgradeModule", "Upgrade_Profile": ")" +
           n + R"(", "UpgradePurchaseButton": "Boosts/)" + n +
           R"(/Buy"}], "children": [{"name": "Buy", "components": [{"type": "Button"}]}]})";
  };
  // Play starts with 100 in cash. Level-up, daily, hourly, idle and welcome-back rewards are all
  // switched off, so cash comes only from the businesses and the sum of cash can be checked. The
  // requirement for level 2 is 1e15, far beyond these short runs, so there is one level-up at
  // most.
  char gm[2048];
  std::snprintf(gm, sizeof gm, R"({"name": "GameManager", "components": [{"type": "GameManager",
      "Start_Currency": "Cash", "StartCashAmount": [100, 100, 100], "currencysToUse": ["Cash", "Tokens"],
      "Currency": [{"Name": "Cash", "Symbol": "$", "Currency_SaveName": "Currency_Cash"},
                   {"Name": "Tokens", "Symbol": "T", "Currency_SaveName": "Currency_Tokens"}],
      "Level": 1, "LevelUpButton": "HUD/LevelUpButton", "LevelProgressRequired": [0, %g, 1e15],
      "UseLevelUpReward": false, "UseIdleCollection": false, "ShowWelcomeBack": false,
      "UseDailyReward": false, "UseHourlyReward": false}]})",
                required);
  // The level-up button starts inactive and its click calls LevelUp and then LevelUpSave on the
  // manager, so the bot levels up by the same route as a player.
  std::ofstream(dir / "scenes/Main.json")
      << "{\"objects\": [" << gm << ",\n"
      << R"({"name": "HUD", "components": [{"type": "Canvas"}], "children": [
           {"name": "LevelUpButton", "active": false, "components": [{"type": "Button", "onClick": [
             {"target": "GameManager:GameManager", "method": "LevelUp"},
             {"target": "GameManager:GameManager", "method": "LevelUpSave"}]}]}]},)"
      << card("Lion") << ",\n"
      << card("Bear")
      << ",\n"
      // The boosts' list starts collapsed and shows one card at a time; the cheaper one starts
      // out of view.
      << R"({"name": "Scroll", "children": [
             {"name": "Up", "components": [{"type": "Button"}]},
             {"name": "Down", "components": [{"type": "Button"}]},
             {"name": "Collapse", "components": [{"type": "Button"}]}]},
           {"name": "Boosts", "components": [{"type": "CardList", "VisibleRows": 1,
             "Collapsed": true, "CollapseButton": "Scroll/Collapse",
             "ScrollUpButton": "Scroll/Up", "ScrollDownButton": "Scroll/Down"}], "children": [)"
      << boost_card("Zoo Keeper") << ",\n"
      << boost_card("Night Lights") << "]}]}";
  return dir.string();
}

// Figures copied out of the game while the simulation is still alive. They stay valid after play()
// returns, when the session and its modules are gone. The log is kept to explain a failed
// expectation.
struct Played {
  Timeline t;
  double cash = 0, collected = 0, level = 0;
  int lion = 0, bear = 0;
  std::string log;
};

// Runs one simulation from start to end and returns its timeline with the game's own final
// figures, so that a test can hold what the bot recorded against what the game did.
Played play(const std::string& data, const std::string& strategy, double minutes,
            bool restart = true, double step = 1.0 / 60) {
  app::sim::RunOptions o;
  o.data_dir = data;
  o.hours = minutes / 60;
  o.frame_step = step;
  o.level_up =
      restart ? app::sim::RunOptions::LevelUp::Restart : app::sim::RunOptions::LevelUp::Stay;
  std::string error;
  Played p;
  // A line break tells the text of an order file from the name of a strategy. An order of a single
  // step therefore needs its line break at the end.
  if (strategy.find('\n') != std::string::npos) {
    EXPECT_TRUE(app::sim::parse_order("order.txt", strategy, o.strategy, error)) << error;
  } else {
    EXPECT_TRUE(app::sim::parse_strategy(strategy, o.strategy, error)) << error;
  }
  app::sim::Simulation sim(o);
  // The checks here do not stop the run: the stopping kind can be used only in a function that
  // returns nothing.
  EXPECT_EQ(sim.start(), 0) << sim.error();
  // Names can be matched only after start(), when the catalogue is there, and must be matched
  // before run(), when the bot begins to use them. The simulation's own strategy is changed, not
  // the copy in the options.
  EXPECT_TRUE(app::sim::resolve_order_names(sim.strategy(), sim.catalogue().businesses,
                                            sim.catalogue().upgrades, error))
      << error;
  EXPECT_EQ(sim.run(p.t), 0) << sim.error();
  const Morvik::GameManager* gm = Morvik::GameManager::Instance.get();
  if (!gm) return p;
  // Index 0 is Cash because small_zoo() lists it first among the currencies.
  p.cash = gm->Currency[0]->Amount;
  p.collected = gm->TotalAmountCollected;
  p.level = gm->Level;
  // Whatever is not Lion is counted as Bear, so this holds only for a zoo of exactly these two
  // businesses.
  sim.session().world().for_each<Morvik::BusinessModule>([&](Morvik::BusinessModule& b) {
    (b.object().name() == "Lion" ? p.lion : p.bear) = b.OwnedTotal;
  });
  for (const auto& line : sim.session().host().log.lines()) p.log += line.text + "\n";
  return p;
}

// The first n purchases as "name level", or fewer if the run made fewer. Other events, such as
// player levels, are passed over and do not use up a place.
std::vector<std::string> purchases(const Timeline& t, size_t n) {
  std::vector<std::string> out;
  for (const Event& e : t.events) {
    if (out.size() == n) break;
    if (app::sim::is_purchase(e.kind)) out.push_back(e.name + " " + std::to_string(e.level));
  }
  return out;
}

TEST(BotTest, CheapestFirstPaysWhatTheGameChargesAndNothingElse) {
  const Played p = play(small_zoo("cheapest"), "cheapest", 10);
  // Lion's 10, 15, 22.5 and 33.75 come before Bear's 50, which comes before Lion's 50.6.
  EXPECT_EQ(purchases(p.t, 5),
            (std::vector<std::string>{"Lion 1", "Lion 2", "Lion 3", "Lion 4", "Bear 1"}));
  EXPECT_DOUBLE_EQ(p.t.events[0].time, 0.25);  // the first look
  EXPECT_EQ(p.t.events[0].kind, EventKind::BusinessBought);
  EXPECT_GT(p.bear, 0);
  // Both boosts are bought, the cheaper first though its list was collapsed and its card out of
  // view: the bot opened the list and scrolled to it.
  std::vector<std::string> boosts;
  for (const Event& e : p.t.events)
    if (e.kind == EventKind::UpgradeBought) boosts.push_back(e.name);
  EXPECT_EQ(boosts, (std::vector<std::string>{"Night Lights", "Zoo Keeper"}));
  // Every coin the bot spent went through the game: start money plus what the businesses paid out
  // less the recorded prices is the cash the game holds.
  double spent = 0;
  // Adding up every event's price is right only because everything in this zoo is sold for Cash
  // and no prizes are paid. On the shipped zoo, prices in Tokens would be mixed in.
  for (const Event& e : p.t.events) spent += e.price;
  // The allowance grows with the amount collected, because rounding builds up over many additions
  // of growing sums. A fixed one would be too tight for a long run or too loose for a short one.
  EXPECT_NEAR(100 + p.collected - spent, p.cash, 1e-6 * p.collected);
  // The recorded levels are the game's.
  int lion_events = 0;
  // Each purchase of Lion buys one level and leaves one event, so the number of events must equal
  // the levels the game holds.
  for (const Event& e : p.t.events) lion_events += e.name == "Lion";
  EXPECT_EQ(lion_events, p.lion);
  // The same options give the same run.
  const Played again = play(small_zoo("cheapest"), "cheapest", 10);
  ASSERT_EQ(again.t.events.size(), p.t.events.size());
  for (size_t i = 0; i < p.t.events.size(); ++i) {
    EXPECT_EQ(again.t.events[i].time, p.t.events[i].time);
    EXPECT_EQ(again.t.events[i].name, p.t.events[i].name);
  }
}

TEST(BotTest, BestReturnSavesForTheBetterBuyAndAnOrderIsFollowed) {
  // Both businesses can be paid for at once from the 100 at the start. Bear pays 40 for a price of
  // 50 and Lion 1 for 10, so the better return is Bear although Lion is cheaper.
  const Played best = play(small_zoo("best"), "best-return", 2);
  EXPECT_EQ(purchases(best.t, 1), (std::vector<std::string>{"Bear 1"}));

  // The whole order costs 50 + 10 + 15 + 22.5 = 97.5, within the starting 100, so the list does
  // not have to wait for earnings. The small "bear" also shows that names are matched whatever
  // their case.
  const Played ordered = play(small_zoo("order"), "business bear\nbusiness Lion 3\n", 5);
  // Without a `then` line the bot only collects once the list is done.
  EXPECT_EQ(purchases(ordered.t, 10),
            (std::vector<std::string>{"Bear 1", "Lion 1", "Lion 2", "Lion 3"}));
  EXPECT_EQ(ordered.lion, 3);
  EXPECT_EQ(ordered.bear, 1);
  // Only 2.5 is left once the order is paid, so a sum above 1000 can come only from collecting
  // after the last step.
  EXPECT_GT(ordered.cash, 1000) << "it kept collecting";
}

TEST(BotTest, LevelUpBeginsTheNewLevelAtTheNextStart) {
  // Lion and Bear pay about 1 and 41 a second: 200 are collected soon after Bear's purchase.
  const Played p = play(small_zoo("level", 200), "cheapest", 3);
  const double up = app::sim::level_time(p.t, 2);
  ASSERT_GT(up, 0) << p.log;
  EXPECT_EQ(p.t.restarts, 1);
  EXPECT_EQ(p.level, 2);
  // The level-up cleared the business levels its profiles do not keep: the new level buys its
  // businesses again, at the price of level 2 (twice level 1's).
  const Event* rebuy = nullptr;
  // The event must be a first purchase made after the level-up. Without the time test, Lion's
  // first purchase at the start of level 1 would be found and its price would be 10.
  for (const Event& e : p.t.events)
    if (e.time > up && e.kind == EventKind::BusinessBought && e.name == "Lion") rebuy = &e;
  ASSERT_NE(rebuy, nullptr);
  EXPECT_DOUBLE_EQ(rebuy->price, 20);

  // Playing on instead keeps the running zoo and buys nothing twice.
  const Played stay = play(small_zoo("stay", 200), "cheapest", 3, /*restart=*/false);
  // No restart means that the businesses are still owned at level 2. Two first purchases in the
  // whole run, one for each business, show that neither was lost and bought again.
  EXPECT_EQ(stay.t.restarts, 0);
  EXPECT_EQ(stay.level, 2);
  int first_purchases = 0;
  for (const Event& e : stay.t.events) first_purchases += e.kind == EventKind::BusinessBought;
  EXPECT_EQ(first_purchases, 2);

  // Business levels marked to keep survive the restart.
  const Played kept = play(small_zoo("kept", 200, /*keep=*/true), "cheapest", 3);
  EXPECT_EQ(kept.t.restarts, 1);
  // With the counts saved over the level-up the restart finds both businesses owned, so again
  // there is one first purchase each, unlike the first run, where Lion was bought anew.
  first_purchases = 0;
  for (const Event& e : kept.t.events) first_purchases += e.kind == EventKind::BusinessBought;
  EXPECT_EQ(first_purchases, 2);
}

// A bot keeps what the formulas gave from one gather to the next; after every kind of change to
// what they read, its offers and income are those of a bot looking for the first time.
TEST(BotTest, OffersReadAgainFollowEveryChangeOfTheZoo) {
  app::sim::RunOptions o;
  o.data_dir = small_zoo("kept_figures");
  std::string error;
  ASSERT_TRUE(
      app::sim::parse_order("order.txt", "business Lion 2\nbusiness Bear 1\n", o.strategy, error))
      << error;
  app::sim::Simulation sim(o);
  ASSERT_EQ(sim.start(), 0) << sim.error();
  ASSERT_TRUE(app::sim::resolve_order_names(sim.strategy(), sim.catalogue().businesses,
                                            sim.catalogue().upgrades, error))
      << error;
  engine::World& world = sim.session().world();
  // Built from the simulation's strategy and not from the options, because only the former had its
  // names resolved.
  app::sim::Bot bot(sim.strategy(), sim.catalogue(), 0.3);
  bot.attach(world);
  // Plays until the order is done; the boosts stay on offer.
  Timeline t;
  // Sixty seconds of play with a look every 15 frames, a quarter of a second. The order costs 10 +
  // 15 + 50 = 75, so the starting cash covers it, and the counts checked below are exact.
  for (int frame = 1; frame <= 60 * 60; ++frame) {
    sim.session().frame(1.0f / 60);
    if (frame % 15 == 0 && bot.zoo_ready()) bot.decide(frame / 60.0, t);
  }
  Morvik::BusinessModule *lion = nullptr, *bear = nullptr;
  world.for_each<Morvik::BusinessModule>(
      [&](Morvik::BusinessModule& b) { (b.object().name() == "Lion" ? lion : bear) = &b; });
  Morvik::UpgradeModule* boost = nullptr;
  // The loop leaves the last boost it visits. Either would do, since neither has been bought and
  // both are still on offer.
  world.for_each<Morvik::UpgradeModule>([&](Morvik::UpgradeModule& u) { boost = &u; });
  Morvik::GameManager* gm = Morvik::GameManager::Instance.get();
  ASSERT_TRUE(lion && bear && boost && gm);
  ASSERT_EQ(lion->OwnedTotal, 2);
  ASSERT_EQ(bear->OwnedTotal, 1);

  // Offers weighed by what they add: only the best return works the gains out.
  app::sim::Strategy weighing;
  weighing.kind = app::sim::Strategy::Kind::BestReturn;
  // This is the bot under test. It is attached once and kept through all the changes, so any
  // figure it holds on to too long shows up against a fresh bot.
  app::sim::Bot reader(weighing, sim.catalogue(), 0.3);
  reader.attach(world);
  using Figures = std::vector<std::tuple<std::string, double, double, double>>;
  // Flattens what a bot sees into values that can be compared at once. The income is added as a
  // row of its own, so a change that moves the income is caught even if the offers look the same.
  auto read = [](app::sim::Bot& b) {
    b.gather();
    Figures f;
    for (const app::sim::Offer& offer : b.offers())
      f.emplace_back(offer.name, offer.price, offer.total, offer.gain);
    f.emplace_back("income", b.income(), 0, 0);
    return f;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes pile up and are not undone, so each is tested on the state left by those before
  // it. The order matters at the end: Bear's plain production rate is altered while its profile is
  // off the curves, between the two switches.
  const Change changes[] = {
      {"a level of Lion", [&] { ++lion->OwnedTotal; }},
      {"Lion's collect factor", [&] { lion->Collect_Multiplier *= 2; }},
      {"the global speed", [&] { gm->GlobalSpeedM *= 1.5f; }},
      {"the boost's factor", [&] { boost->Speed_Multiplier *= 3; }},
      {"the player level", [&] { gm->Level += 1; }},
      {"a key of Lion's production curve",
       [&] { lion->Business_Profile->Production_Rate_Curve.AddKey(0, 1.05f); }},
      {"Bear's profile off its curves", [&] { bear->Business_Profile->UseCurves = false; }},
      {"Bear's plain production rate", [&] { bear->Business_Profile->Production_Rate *= 1.01; }},
      {"Bear's profile back on its curves", [&] { bear->Business_Profile->UseCurves = true; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // Reading before the change also fills whatever the kept bot remembers, which gives it
    // something that can be out of date.
    const Figures before = read(reader);
    change.apply();
    // The bot to compare with is made after the change and so has nothing remembered from before
    // it.
    app::sim::Bot fresh(weighing, sim.catalogue(), 0.3);
    fresh.attach(world);
    const Figures anew = read(fresh);
    // Guards the next check: if the change did not alter the figures, a bot that ignored it would
    // agree with the fresh one and the test would prove nothing.
    EXPECT_NE(anew, before) << "the change shows in the offers";
    EXPECT_EQ(read(reader), anew);
  }
}

// A bot kept from look to look sees the businesses the world gains and loses in between as a
// bot looking for the first time does.
TEST(BotTest, AKeptBotFollowsBusinessesAddedAndDestroyed) {
  app::sim::RunOptions o;
  o.data_dir = small_zoo("kept_modules");
  app::sim::Simulation sim(o);
  ASSERT_EQ(sim.start(), 0) << sim.error();
  engine::World& world = sim.session().world();
  app::sim::Bot kept(sim.strategy(), sim.catalogue(), 0.3);
  kept.attach(world);
  Timeline t;
  // Plays, or only looks without buying.
  auto play = [&](int frames, bool buy) {
    for (int i = 0; i < frames; ++i) {
      sim.session().frame(1.0f / 60);
      // zoo_ready() stands first so that the kept bot is asked on every frame, also when it is not
      // to buy. The time given to decide() is a plain 0 because this test does not read the
      // timeline.
      if (kept.zoo_ready() && buy) kept.decide(0, t);
    }
  };
  play(60 * 30, true);  // owns Lion and Bear
  // Makes a new bot for each call, so its answer depends on the world as it is now and on nothing
  // seen earlier.
  auto income_of_a_fresh_bot = [&] {
    app::sim::Bot fresh(sim.strategy(), sim.catalogue(), 0.3);
    fresh.attach(world);
    return fresh.income();
  };
  const double before = income_of_a_fresh_bot();
  ASSERT_GT(before, 0);
  // Compared exactly: the kept and the fresh bot must add up the same numbers, so even a rounding
  // difference would mean that they read different things.
  ASSERT_EQ(kept.income(), before);

  // A second card of Bear's profile, added after the last look, starts owned as Bear is.
  const engine::Json card = engine::Json::parse(R"({"name": "Bear2", "components": [
      {"type": "BusinessModule", "Business_Profile": "Bear", "PurchaseButton": "Bear2/Buy",
       "CollectButton": "Bear2/Collect", "TimerSlider": "Bear2/Timer"}],
      "children": [{"name": "Buy", "components": [{"type": "Button"}]},
                   {"name": "Collect", "components": [{"type": "Button"}]},
                   {"name": "Timer", "components": [{"type": "Image"}]}]})");
  engine::Object* second =
      sim.session().host().assets->instantiate_json(world, card, nullptr, "test");
  ASSERT_NE(second, nullptr);
  // A few frames let the new card start. Nothing is bought meanwhile, so the new card is the only
  // reason for the income to change.
  play(10, false);
  const double added = income_of_a_fresh_bot();
  ASSERT_GT(added, before) << "the added card earns";
  EXPECT_EQ(kept.income(), added);

  // Gone again: the kept bot reads no destroyed business.
  world.destroy_immediate(second);
  play(10, false);
  EXPECT_EQ(kept.income(), income_of_a_fresh_bot());
  // Equality with the fresh bot alone would not show that the card is gone; the return to the
  // exact first figure does.
  EXPECT_EQ(kept.income(), before);
}

TEST(SimulateCommandTest, CheckExitsOneWhenARuleIsBrokenAndWritesTheFiles) {
  const std::string zoo = small_zoo("command");
  const std::string csv = temp_path("command.csv").string();
  const std::string svg = temp_path("command.svg").string();
  // Bear is bought after about 35 s of Lion's earnings.
  const std::string late =
      temp_file("sim_pacing_late.json", R"({"rules": ["business bear bought within 10 s"]})");
  // This file sets its own length, 0.02 hours or 72 s, and its limit of one minute lies after
  // Bear's purchase at about 35 s. The late file's 10 s lies before it, so the same zoo breaks one
  // file and keeps the other.
  const std::string fine =
      temp_file("sim_pacing_fine.json",
                R"({"hours": 0.02, "rules": ["business Bear bought within 1 min",
                                        "first purchase within 1 s"]})");
  Outcome o = simulate({"--data", zoo, "--hours", "0.02", "--check", late, "--quiet"});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.out.find("FAIL  business bear bought within 10 s"), std::string::npos) << o.out;
  // The quiet run must leave out the tables but still print the verdicts, as the line above it
  // checks.
  EXPECT_EQ(o.out.find("First purchase of each business"), std::string::npos) << "quiet";

  // No --hours is given here, so the length must come from the pacing file; the 72.0 s looked for
  // below proves that it did.
  o = simulate({"--data", zoo, "--check", fine, "--csv", csv, "--chart", svg, "--fast"});
  EXPECT_EQ(o.status, 0) << o.err << o.out;
  EXPECT_NE(o.out.find("frames of " + app::sim::format_step(app::sim::kCoarseStep)),
            std::string::npos)
      << o.out;  // --fast
  EXPECT_NE(o.out.find("Simulated 72.0 s of play"), std::string::npos) << "the file's hours";
  EXPECT_NE(o.out.find("  Bear      "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("pass  first purchase within 1 s"), std::string::npos) << o.out;
  // Reading the first line of each file is enough to show that it was written in the right format;
  // the tests of the timeline check the contents.
  std::ifstream c(csv), v(svg);
  std::string header, svg_head;
  std::getline(c, header);
  std::getline(v, svg_head);
  EXPECT_EQ(header,
            "time_s,kind,name,level,price,cash,income_per_s,collected,tokens,zoo_income_per_s,"
            "currency,source,Lion per_s,Bear per_s");
  EXPECT_EQ(svg_head, "<?xml version='1.0' encoding='UTF-8'?>");
}

TEST(SimulateCommandTest, TheShippedPacingFileNamesTheShippedZoo) {
  // Five minutes: long enough for the first level-ups and their restarts on the shipped zoo.
  const Outcome o =
      simulate({"--hours", "0.08", "--fast", "--quiet", "--check", kData + "/pacing.json"});
  // Either 0 or 1 will do, since a short run may break some of the shipped rules. Only 2 would
  // mean that the file names something the shipped zoo does not have.
  EXPECT_NE(o.status, 2) << o.err;
  EXPECT_NE(o.out.find("Pacing check: " + kData + "/pacing.json"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("pass  first purchase within 10 s"), std::string::npos) << o.out;
}

}  // namespace

// Play, time away and play again on the shipped zoo: the game is left and started anew, the
// welcome-back and its idle earnings are collected as a player collects them, and the pacing
// rule reads what they paid against what was out of reach on leaving.
TEST(ScheduleTest, TimeAwayPaysTheWelcomeBackAndTheRuleReadsIt) {
  app::sim::RunOptions o;
  o.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  // The durations alternate between play and absence: 300 s of play, an hour away, 120 s of play.
  o.schedule = {300, 3600, 120};
  std::string error;
  ASSERT_TRUE(app::sim::parse_strategy("cheapest", o.strategy, error)) << error;
  app::sim::Simulation sim(o);
  ASSERT_EQ(sim.start(), 0) << sim.error();
  Timeline t;
  ASSERT_EQ(sim.run(t), 0) << sim.error();
  // Only play counts towards the duration, 300 + 120 = 420 s. The hour away is recorded as an
  // absence and does not stretch the timeline.
  EXPECT_NEAR(t.duration, 420, 1e-6);
  ASSERT_EQ(t.absences.size(), 1u);
  const app::sim::Absence& a = t.absences[0];
  EXPECT_NEAR(a.at, 300, 0.1);
  EXPECT_EQ(a.seconds, 3600);
  EXPECT_GT(a.idle, 0) << "the tiger's keeper is hired within five minutes";
  EXPECT_GT(a.bonus, 0);
  // At least and not exactly, since the bonus and other income may come on top of the idle
  // earnings.
  EXPECT_GE(a.cash_after, a.cash_before + a.idle);
  size_t rewards = 0;
  for (const Event& e : t.events) rewards += e.kind == app::sim::EventKind::RewardCollected;
  EXPECT_GE(rewards, 1u);

  app::sim::Rule rule;
  ASSERT_TRUE(app::sim::parse_rule("welcome back affords a new purchase", rule, error)) << error;
  EXPECT_EQ(app::sim::evaluate(rule, t).status, app::sim::Verdict::Status::Pass)
      << app::sim::evaluate(rule, t).measured;
  // The copy is altered and not the original, because a refers into the original's list of
  // absences and is still used on the next line.
  Timeline poorer = t;
  // A purchase that costs twice what the player has after collecting cannot be afforded, so the
  // rule must now fail. This shows that it reads the price and does not pass merely because a
  // welcome-back was paid.
  poorer.absences[0].cheapest_unaffordable = a.cash_after * 2;
  EXPECT_EQ(app::sim::evaluate(rule, poorer).status, app::sim::Verdict::Status::Fail);
  // Without an absence there is nothing to judge, so the rule is open and neither kept nor broken.
  poorer.absences.clear();
  EXPECT_EQ(app::sim::evaluate(rule, poorer).status, app::sim::Verdict::Status::Open);
}

// The rates the report gives are the game's own: with one business collecting on its own and
// nothing bought, a minute of play brings the HUD's rate times sixty, and the cards add up to it.
TEST(SimulatedRates, AMinuteOfPlayEarnsTheReportedRates) {
  app::sim::RunOptions o;
  o.data_dir = kData;
  o.hours = 6.0 / 60;
  std::string error;
  // With every habit off no prize or advert adds cash or speeds up the zoo, so the cash can be
  // compared with the rate alone.
  ASSERT_TRUE(o.habits.turn_off("achievements,hourly,adverts,crates,saving", error)) << error;
  ASSERT_TRUE(app::sim::parse_order("order.txt", "business tiger 10\nupgrade \"tiger keeper\"\n",
                                    o.strategy, error))
      << error;
  app::sim::Simulation sim(o);
  ASSERT_EQ(sim.start(), 0) << sim.error();
  ASSERT_TRUE(app::sim::resolve_order_names(sim.strategy(), sim.catalogue().businesses,
                                            sim.catalogue().upgrades, error))
      << error;
  Timeline t;
  ASSERT_EQ(sim.run(t), 0) << sim.error();
  double hired = -1;
  for (const Event& e : t.events)
    if (e.kind == EventKind::UpgradeBought && e.manager) hired = e.time;
  ASSERT_GT(hired, 0) << "the keeper is hired";
  const size_t tiger = static_cast<size_t>(
      std::find(t.businesses.begin(), t.businesses.end(), "TIGER") - t.businesses.begin());
  // A name that is not found gives an index equal to the size, which must be caught before it is
  // used to read the rates below.
  ASSERT_LT(tiger, t.businesses.size());

  const app::sim::Sample* from = nullptr;
  const app::sim::Sample* to = nullptr;
  for (const app::sim::Sample& s : t.samples) {
    // The first sample more than a second after the hire, so that the keeper is already at work in
    // it.
    if (!from && s.time > hired + 1) from = &s;
    // The small allowance accepts a sample meant for exactly 60 s later whose time came out a hair
    // short through rounding.
    if (from && s.time >= from->time + 60 - 1e-6) {
      to = &s;
      break;
    }
  }
  ASSERT_TRUE(from && to) << "a minute of play after the hire";
  const double rate = from->zoo_income;
  ASSERT_GT(rate, 0);
  // Nothing is bought after the keeper, so the rate must not move during the minute. If it did,
  // multiplying it by sixty would mean nothing.
  EXPECT_EQ(to->zoo_income, rate);
  EXPECT_EQ(from->rates[tiger], rate) << "the card shows what the HUD sums";
  EXPECT_EQ(from->income, rate);
  // One collection's payout, read from the game, bounds where the minute cuts a cycle.
  Morvik::BusinessModule* b = nullptr;
  sim.session().world().for_each<Morvik::BusinessModule>([&](Morvik::BusinessModule& m) {
    if (m.Business_Profile && m.Business_Profile->Name == "TIGER") b = &m;
  });
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->IncomePerSecond(), rate);
  const double payout = Morvik::Calculator::CashToCollect(*b) *
                        static_cast<double>(Morvik::Calculator::CollectMultiTotal(*b));
  // Seconds between two payouts, worked back from the rate: a payout of 10 at a rate of 5 a second
  // would mean a cycle of 2 s.
  const double cycle = payout / rate;
  const double earned = to->cash - from->cash;
  // A cycle ends on a frame: at most a frame longer than the rate says.
  EXPECT_GT(earned, rate * 60 * cycle / (cycle + 1.0 / 60) - payout);
  EXPECT_LT(earned, rate * 60 + payout);
}

TEST(ScheduleTest, APacingFileMayGiveTheSchedule) {
  app::sim::PacingFile file;
  std::string error;
  ASSERT_TRUE(app::sim::parse_pacing(
      "day.json", R"({"schedule": ["1 h", "8 h", "30 min"], "rules": ["level 2 within 1 h"]})",
      file, error))
      << error;
  // Each entry carries its own unit and all are turned into seconds: 8 h is 28800 and 30 min is
  // 1800. The order is kept, since the position decides what is play and what is absence.
  EXPECT_EQ(file.schedule, (std::vector<double>{3600, 28800, 1800}));
  EXPECT_FALSE(
      app::sim::parse_pacing("day.json", R"({"schedule": ["soon"], "rules": []})", file, error));
  // The error names the entry by its index, from 0, so that a wrong duration can be found in a
  // long schedule.
  EXPECT_NE(error.find("day.json: schedule[0]"), std::string::npos) << error;
}
