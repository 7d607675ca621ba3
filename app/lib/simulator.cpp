// The economy simulator's command: options, the run with its progress bar, and the outputs.
#include "app/lib/simulator.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/lib/sim_chart.h"
#include "app/lib/sim_drift.h"
#include "app/lib/sim_pacing.h"
#include "app/lib/sim_report.h"

namespace app::sim {

namespace {

// Runs the simulator from the command line: parse_command fills a Command, and simulate loads the
// strategy and the pacing file, plays the game and writes what was asked for. The order matters,
// because names in the order file and the pacing rules can be checked only against the catalogue
// of a started Simulation. The resulting Timeline feeds the table, CSV, chart and check, or the
// drift comparison in their place. Bad input and failed runs end with status 2 and a message on
// the error stream.
void usage(std::ostream& to) {
  char text[3072];
  // The text is a format string: kCoarseStep fills its one %g, and a literal percent sign would
  // have to be doubled. snprintf cuts whatever does not fit in the buffer, so a longer text needs
  // a larger one.
  std::snprintf(
      text, sizeof text,
      "usage: menagerie --simulate [options]\n"
      "  --strategy cheapest|best-return|FILE  what the bot buys first (default cheapest); FILE\n"
      "                                        lists purchases in order (docs/simulator.md)\n"
      "  --hours H                game time to play (default 1, or the pacing file's hours)\n"
      "  --schedule D,D,...       play and time away in turn (1h,8h,1h: an hour, eight hours\n"
      "                           away, an hour); the run plays the sum of the play spans\n"
      "  --frame-step S|coarse    seconds of game time per frame (default 1/60); coarse: %g\n"
      "  --fast                   the same as --frame-step coarse\n"
      "  --seed N                 the game's random seed (default 1)\n"
      "  --csv FILE               one row per event, then one per sample\n"
      "  --chart FILE.svg         cash and income, purchases and gaps as an SVG picture\n"
      "  --check PACING.json      check pacing rules; exit 1 when one is broken\n"
      "  --data DIR               the data folder (default: the shipped data)\n"
      "  --clock YYYY-MM-DDTHH:MM:SS  the wall clock at the start\n"
      "  --decide-every S         game seconds between two looks of the bot (default 0.25)\n"
      "  --level-up restart|stay|never  after a level-up, restart the game (default) or play\n"
      "                           on; or never level up\n"
      "  --without H,H,...        turn habits of the bot off: achievements (claimed from the\n"
      "                           menu), hourly (the bonus claimed), adverts (offers watched),\n"
      "                           crates (opened when worth more than their price), saving\n"
      "                           (Tokens kept for the Tokens boosts)\n"
      "  --advert-every D         game time from one advert watched to the next (default 5 min)\n"
      "  --quiet                  print no table (the check still prints)\n"
      "  --drift S,S,...          play again at each of these steps and print how far the\n"
      "                           times to each level drift from those at --frame-step\n",
      kCoarseStep);
  to << text;
}

// Takes a plain number or a fraction, calling itself for both sides of the first slash: "1/60"
// gives about 0.0167. Both sides must be positive, which rules out division by zero. out may be
// overwritten even when the result is false.
bool parse_positive(const std::string& text, double& out) {
  const size_t slash = text.find('/');
  char* end = nullptr;
  if (slash != std::string::npos) {
    const std::string a = text.substr(0, slash), b = text.substr(slash + 1);
    double num = 0, den = 0;
    return parse_positive(a, num) && parse_positive(b, den) && (out = num / den) > 0;
  }
  out = std::strtod(text.c_str(), &end);
  // *end must be the terminator, so "5x" is refused rather than read as 5; isfinite turns away
  // "inf" and "nan", which strtod accepts.
  return !text.empty() && end && *end == 0 && std::isfinite(out) && out > 0;
}

// Only s is lowered before comparing, so tail must be given in lower case; "Plot.SVG" then matches
// ".svg".
bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

// A bar on stderr, once the run has taken a second, when stderr is a terminal.
class ProgressBar {
 public:
  ProgressBar() : start_(std::chrono::steady_clock::now()), tty_(isatty(STDERR_FILENO) == 1) {}
  // Early returns from simulate clear the bar through this destructor.
  ~ProgressBar() { finish(); }
  // Clears the bar's line.
  void finish() {
    // Overwrites the line with 60 blanks and returns to its start; for a run of 1 h the bar takes
    // 55 columns.
    if (shown_) std::fprintf(stderr, "\r%60s\r", "");
    shown_ = false;
  }
  void update(double done, double hours) {
    if (!tty_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1)) return;
    // Redraws at most ten times a second, but lets the final call with done at 1 through so the
    // bar can reach 100%.
    if (shown_ && now - last_ < std::chrono::milliseconds(100) && done < 1) return;
    last_ = now;
    shown_ = true;
    // done runs from 0 to 1: 0.5 prints 15 of the 30 '#' marks, 15 dots and 50%. The precisions
    // cut both strings to length.
    const int filled = static_cast<int>(done * 30);
    std::fprintf(stderr, "\rsimulating [%.*s%.*s] %3d%% of %g h", filled,
                 "##############################", 30 - filled, "..............................",
                 static_cast<int>(done * 100), hours);
    std::fflush(stderr);
  }

 private:
  // last_ is read only while shown_ is true, so it needs no starting value.
  std::chrono::steady_clock::time_point start_, last_;
  bool tty_;
  bool shown_ = false;
};

// Testing the stream once after fill covers both a file that did not open and a write error met
// while filling.
bool write_file(const std::string& path, const char* what,
                const std::function<void(std::ostream&)>& fill, std::ostream& err) {
  std::ofstream out(path);
  if (out) fill(out);
  if (!out) {
    err << "menagerie --simulate: cannot write the " << what << " to '" << path << "'\n";
    return false;
  }
  return true;
}

}  // namespace

// Options are applied from left to right, so a repeated one usually replaces the earlier value,
// while --drift adds to its list. After a failure out holds whatever was read up to that point.
bool parse_command(int argc, char** argv, Command& out, std::string& error) {
  out = Command{};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--simulate") continue;
    // Captures i by reference and moves it past the value, so the loop does not read the value as
    // an option.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--strategy") {
      if (!value(out.strategy)) return false;
    } else if (a == "--hours") {
      if (!value(v)) return false;
      if (!parse_positive(v, out.run.hours) || out.run.hours > 10000) {
        error = "--hours wants a positive number of hours, got '" + v + "'";
        return false;
      }
      out.hours_given = true;
    } else if (a == "--schedule") {
      if (!value(v)) return false;
      out.run.schedule.clear();
      size_t from = 0;
      while (from <= v.size()) {
        // min turns npos into the end of the text, so the last piece needs no comma. For
        // "1h,8h,1h" from goes 0, 3, 6 and then 9, past the size of 8, which ends the loop.
        const size_t comma = std::min(v.find(',', from), v.size());
        double seconds = 0;
        std::string why;
        if (!parse_duration(v.substr(from, comma - from), seconds, why) || seconds <= 0) {
          error = "--schedule wants durations joined by commas (1h,8h,1h), got '" + v + "'";
          return false;
        }
        out.run.schedule.push_back(seconds);
        from = comma + 1;
      }
    } else if (a == "--frame-step") {
      if (!value(v)) return false;
      if (v == "coarse") {
        out.run.frame_step = kCoarseStep;
      } else if (!parse_positive(v, out.run.frame_step) || out.run.frame_step > 60) {
        error = "--frame-step wants seconds such as 0.125 or 1/60 (at most 60), or coarse; got '" +
                v + "'";
        return false;
      }
    } else if (a == "--fast") {
      // Writes the same field as --frame-step, so the later of the two options wins.
      out.run.frame_step = kCoarseStep;
    } else if (a == "--decide-every") {
      if (!value(v)) return false;
      if (!parse_positive(v, out.run.decide_every) || out.run.decide_every > 3600) {
        error = "--decide-every wants seconds of game time, got '" + v + "'";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      out.run.seed = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus sign and wraps the value round, so "-1" has to be refused by its
      // first character.
      if (v.empty() || *end || v[0] == '-') {
        error = "--seed wants a whole number, got '" + v + "'";
        return false;
      }
    } else if (a == "--csv") {
      if (!value(out.csv)) return false;
    } else if (a == "--chart") {
      if (!value(out.chart)) return false;
      // Checked while parsing, so a wrong name is reported before a long run and not after it.
      if (!ends_with(out.chart, ".svg")) {
        error = "--chart writes SVG: give a file name ending in .svg, got '" + out.chart + "'";
        return false;
      }
    } else if (a == "--check") {
      if (!value(out.check)) return false;
    } else if (a == "--data") {
      if (!value(out.run.data_dir)) return false;
    } else if (a == "--clock") {
      if (!value(out.run.clock)) return false;
    } else if (a == "--level-up") {
      if (!value(v)) return false;
      if (v == "restart")
        out.run.level_up = RunOptions::LevelUp::Restart;
      else if (v == "stay")
        out.run.level_up = RunOptions::LevelUp::Stay;
      else if (v == "never")
        out.run.level_up = RunOptions::LevelUp::Never;
      else {
        error = "--level-up wants restart, stay or never, got '" + v + "'";
        return false;
      }
    } else if (a == "--drift") {
      if (!value(v)) return false;
      size_t from = 0;
      // With <= a trailing comma leaves one empty piece, which parse_positive refuses: "0.05," is
      // an error.
      while (from <= v.size()) {
        const size_t comma = std::min(v.find(',', from), v.size());
        double step = 0;
        if (!parse_positive(v.substr(from, comma - from), step) || step > 60) {
          error =
              "--drift wants frame steps separated by commas, such as 0.05,0.125; got '" + v + "'";
          return false;
        }
        out.drift.push_back(step);
        from = comma + 1;
      }
    } else if (a == "--without") {
      if (!value(v)) return false;
      if (!out.run.habits.turn_off(v, error)) return false;
    } else if (a == "--advert-every") {
      if (!value(v)) return false;
      std::string why;
      // Zero is accepted here, unlike in --schedule.
      if (!parse_duration(v, out.run.habits.advert_every, why) || out.run.habits.advert_every < 0) {
        error = "--advert-every wants a duration such as 5 min or 30 s, got '" + v + "'";
        return false;
      }
    } else if (a == "--quiet") {
      out.quiet = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

int simulate(int argc, char** argv, std::ostream& out, std::ostream& err) {
  Command cmd;
  std::string error;
  if (!parse_command(argc, argv, cmd, error)) {
    err << "menagerie --simulate: " << error << "\n";
    usage(err);
    return 2;
  }
  // Help is handled only after the whole line has parsed, so a bad option elsewhere still gives
  // status 2.
  if (cmd.help) {
    usage(out);
    return 0;
  }
  if (!parse_strategy(cmd.strategy, cmd.run.strategy, error)) {
    err << "menagerie --simulate: " << error << "\n";
    return 2;
  }
  PacingFile pacing;
  if (!cmd.check.empty()) {
    if (!load_pacing(cmd.check, pacing, error)) {
      err << "menagerie --simulate: " << error << "\n";
      return 2;
    }
    // Values from the command line beat those of the pacing file, and a pacing file without
    // positive hours leaves the run's own in place.
    if (!cmd.hours_given && pacing.hours > 0) cmd.run.hours = pacing.hours;
    if (cmd.run.schedule.empty()) cmd.run.schedule = pacing.schedule;
  }

  // Declared before sim so that it is destroyed after it: the progress callback holds a reference
  // to the bar. hours is read only now, once the pacing file has had its say.
  ProgressBar bar;
  const double hours = cmd.run.hours;
  cmd.run.progress = [&bar, hours](double done) { bar.update(done, hours); };
  Simulation sim(cmd.run);
  if (sim.start() != 0) {
    err << "menagerie --simulate: " << sim.error() << "\n";
    return 2;
  }
  const Catalogue& zoo = sim.catalogue();
  // Runs after start(), when the catalogue is available, and before run(), so a misspelt name
  // costs no simulated time. Without --check, pacing is still in its default state here.
  if (!resolve_order_names(sim.strategy(), zoo.businesses, zoo.upgrades, error) ||
      !resolve_rule_names(pacing, zoo.businesses, zoo.managers, error)) {
    err << "menagerie --simulate: " << error << "\n";
    return 2;
  }
  Timeline t;
  const int ran = sim.run(t);
  // Clears the bar before an error or the report is printed on the same terminal.
  bar.finish();
  if (ran != 0) {
    err << "menagerie --simulate: " << sim.error() << "\n";
    return 2;
  }

  // Each step gets a fresh Simulation with the same options except frame_step, and its Timeline is
  // compared with t. This branch returns before the table, CSV, chart and check, so those options
  // have no effect together with --drift.
  if (!cmd.drift.empty()) {
    std::vector<Timeline> runs;
    for (double step : cmd.drift) {
      RunOptions o = cmd.run;
      // Taken from sim because its names are already resolved, so the replays need no second
      // resolve_order_names.
      o.strategy = sim.strategy();
      o.frame_step = step;
      Simulation coarse(o);
      runs.emplace_back();
      if (coarse.start() != 0 || coarse.run(runs.back()) != 0) {
        err << "menagerie --simulate: " << coarse.error() << "\n";
        return 2;
      }
    }
    // The replays share the progress callback and may have drawn the bar again.
    bar.finish();
    print_drift(t, runs, out);
    return 0;
  }

  if (!cmd.quiet) print_report(t, out);
  // A file that cannot be written ends the command with 2 before the pacing check is printed.
  if (!cmd.csv.empty() && !write_file(
                              cmd.csv, "CSV", [&](std::ostream& o) { write_csv(t, o); }, err))
    return 2;
  if (!cmd.chart.empty() &&
      !write_file(
          cmd.chart, "chart", [&](std::ostream& o) { write_chart_svg(t, o); }, err))
    return 2;
  // Stays 0 without --check; otherwise the result of print_check becomes the exit status.
  int rc = 0;
  if (!cmd.check.empty()) {
    if (!cmd.quiet) out << "\n";
    rc = print_check(pacing, t, out);
  }
  out.flush();
  return rc;
}

}  // namespace app::sim

// Binds the command to the standard streams. ProgressBar writes to stderr directly, whatever
// stream simulate is given for errors.
int run_simulator(int argc, char** argv) {
  return app::sim::simulate(argc, argv, std::cout, std::cerr);
}
