// How far a run at a coarse frame step drifts from a run at a fine one: the relative differences
// of the times to each player level and to each business's first purchase.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/lib/sim_report.h"

namespace app::sim {

struct Drift {
  double level = 0;                // largest |t - t_ref| / t_ref over the levels both runs reached
  int worst_level = 0;             // where it is largest; 0 when no level was reached
  int levels = 0, levels_ref = 0;  // the highest level each run reached
  double business = 0;  // the same over the first purchases both runs made (from one minute on)
  std::string worst_business;
};

Drift compare_runs(const Timeline& ref, const Timeline& t);

// A table of each run against the reference: step, wall time, drifts.
void print_drift(const Timeline& ref, const std::vector<Timeline>& runs, std::ostream& out);

}  // namespace app::sim
