// The economy simulator: `menagerie --simulate` plays the real game headless with a bot player and
// reports how the zoo unfolds (see docs/simulator.md).
//
//   menagerie --simulate [--strategy cheapest|best-return|FILE] [--hours H]
//             [--frame-step S|coarse] [--fast] [--seed N] [--csv FILE] [--chart FILE.svg]
//             [--check PACING.json] [--data DIR] [--clock YYYY-MM-DDTHH:MM:SS]
//             [--decide-every S] [--level-up restart|stay|never] [--quiet] [--drift S,S,...]
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/lib/sim_run.h"

namespace app::sim {

// The coarse frame step (--fast): the largest step whose times to each player level stay within
// 1% of those at 1/60 s frames on the demo zoo.
constexpr double kCoarseStep = 0.05;

struct Command {
  RunOptions run;
  std::string strategy = "cheapest";
  bool hours_given = false;
  std::string csv, chart, check;
  std::vector<double> drift;  // coarse steps to compare with --frame-step
  bool quiet = false;
  bool help = false;
};

// Reads the options after --simulate; false with the reason.
bool parse_command(int argc, char** argv, Command& out, std::string& error);

// The whole command, printing on `out` and its errors on `err`; returns the exit status.
int simulate(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace app::sim

// Runs the simulator on `argv` as main received it (`--simulate` itself is skipped). Returns 0,
// 1 when a pacing rule is broken, 2 on bad input.
int run_simulator(int argc, char** argv);
