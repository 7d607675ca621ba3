// The chart of a simulated run as plain SVG: cash and income over time on a log scale, the
// purchase timeline of every business, and the histogram of the gaps between purchases.
#pragma once

#include <iosfwd>

#include "app/lib/sim_report.h"

namespace app::sim {

void write_chart_svg(const Timeline& t, std::ostream& out);

}  // namespace app::sim
