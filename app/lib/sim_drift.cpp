// Drift of coarse-step runs against a fine-step one.
#include "app/lib/sim_drift.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace app::sim {

namespace {

// Measures how far coarse-step runs stray from a reference run, as relative differences between
// the times of matching events. compare_runs reduces a pair of timelines to the worst level and
// the worst business, and print_drift calls it for each run to fill one table row. highest_level
// bounds the level loop and gives 0 for a run without level events.
int highest_level(const Timeline& t) {
  int level = 0;
  for (const Event& e : t.events)
    if (e.kind == EventKind::PlayerLevel && e.level > level) level = e.level;
  return level;
}

}  // namespace

Drift compare_runs(const Timeline& ref, const Timeline& t) {
  Drift d;
  d.levels = highest_level(t);
  d.levels_ref = highest_level(ref);
  for (int level = 2; level <= std::min(d.levels, d.levels_ref); ++level) {
    const double a = level_time(ref, level), b = level_time(t, level);
    // The reference time is the divisor, so zero and the -1 of a missing event are both skipped.
    // With 100 s in the reference and 110 s here, the drift is 10 / 100 = 0.1.
    if (a <= 0 || b < 0) continue;
    const double rel = std::abs(b - a) / a;
    if (rel > d.level) d.level = rel, d.worst_level = level;
  }
  for (const std::string& name : ref.businesses) {
    const double a = business_bought_time(ref, name), b = business_bought_time(t, name);
    // Early purchases sit a look or two apart whatever the step; they say little.
    if (a < 60 || b < 0) continue;
    const double rel = std::abs(b - a) / a;
    if (rel > d.business) d.business = rel, d.worst_business = name;
  }
  return d;
}

void print_drift(const Timeline& ref, const std::vector<Timeline>& runs, std::ostream& out) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "Drift against frames of %s (%s of play, strategy %s, %.2f s of wall time)\n",
                format_step(ref.frame_step).c_str(), format_duration(ref.duration).c_str(),
                ref.strategy.c_str(), ref.wall_seconds);
  out << buf;
  out << "  step s    wall s   levels  level drift (worst)     first-purchase drift (worst)\n";
  for (const Timeline& t : runs) {
    const Drift d = compare_runs(ref, t);
    // The %*s prints only padding: 4 spaces after a one-digit level, 3 after a two-digit one,
    // which keeps the last column aligned.
    std::snprintf(buf, sizeof buf, "  %-9g %6.2f   %3d/%-3d  %6.2f%% (level %d)%*s%6.2f%% (%s)\n",
                  t.frame_step, t.wall_seconds, d.levels, d.levels_ref, 100 * d.level,
                  d.worst_level, d.worst_level < 10 ? 4 : 3, "", 100 * d.business,
                  d.worst_business.empty() ? "-" : d.worst_business.c_str());
    out << buf;
  }
}

}  // namespace app::sim
