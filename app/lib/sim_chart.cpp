// The SVG chart of a simulated run.
#include "app/lib/sim_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace app::sim {

namespace {

constexpr double kWidth = 1000;
constexpr double kLeft = 190;  // room for the business names
constexpr double kRight = 30;
// The plot's width: 1000 - 190 - 30 = 780. The panels share it together with kLeft, which keeps
// their frames in line.
constexpr double kPlotW = kWidth - kLeft - kRight;

// Makes a string fit for use as element text. It goes through the input once, character by
// character, so the ampersands of the entities it adds are not escaped again.
std::string esc(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '&')
      o += "&amp;";
    else if (c == '<')
      o += "&lt;";
    else if (c == '>')
      o += "&gt;";
    else if (c == '"')
      o += "&quot;";
    else
      o += c;
  }
  return o;
}

// One decimal is a tenth of a drawing unit, fine enough for coordinates, and it keeps the file
// small.
std::string f(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// A power of ten as a short label: 1, 10, 100, 1K ... 100T, then 1e15.
std::string decade_label(int p) {
  static const char* suffix[] = {"", "K", "M", "B", "T"};
  // Negative powers must leave here: below, p % 3 and p / 3 would turn negative and give a wrong
  // length and a wrong index.
  if (p < 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "1e%d", p);
    return buf;
  }
  // p / 3 picks the suffix and p % 3 the zeros: p = 4 gives "10" and "K". The last power with a
  // suffix is 14, "100T", as 15 / 3 is already past the table.
  if (p / 3 < 5) {
    std::string s = "1";
    s.append(static_cast<size_t>(p % 3), '0');
    return s + suffix[p / 3];
  }
  return "1e" + std::to_string(p);
}

// The time axis: hours, or minutes for runs under two hours.
struct TimeAxis {
  double duration = 1;
  double unit = 3600;
  const char* name = "h";
  // At least one second, so that x() never divides by zero. A run of 5400 seconds gets an axis of
  // 90 minutes; one of exactly 7200 stays in hours.
  explicit TimeAxis(double d) : duration(std::max(d, 1.0)) {
    if (duration < 7200) unit = 60, name = "min";
  }
  // Times outside the run are clamped to the plot's edges instead of being drawn beyond the frame.
  double x(double t) const { return kLeft + kPlotW * std::clamp(t / duration, 0.0, 1.0); }
  void ticks(std::ostream& out, double top, double bottom) const {
    const double span = duration / unit;
    double step = 1;
    // Takes the first step that cuts the span into at most 12 parts. For 90 minutes, 5 would make
    // 18 parts and 10 makes 9, so the ticks stand at 0, 10 and so on up to 90.
    for (double s : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0})
      if (span / s <= 12) {
        step = s;
        break;
      }
    // The small tolerance keeps the last tick when rounding leaves the span a hair below it.
    for (double v = 0; v <= span + 1e-9; v += step) {
      const double px = x(v * unit);
      out << "<line x1='" << f(px) << "' y1='" << f(top) << "' x2='" << f(px) << "' y2='"
          << f(bottom) << "' class='grid'/>\n";
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g %s", v, name);
      out << "<text x='" << f(px) << "' y='" << f(bottom + 14)
          << "' class='tick' text-anchor='middle'>" << buf << "</text>\n";
    }
  }
};

void money_panel(const Timeline& t, const TimeAxis& ax, double top, double height,
                 std::ostream& out) {
  const double bottom = top + height;
  // The range comes from positive values only, since zero has no logarithm. With no positive value
  // at all, the scale falls back to 1 to 10.
  double lo = 1e300, hi = 0;
  for (const Sample& s : t.samples)
    for (double v : {s.cash, s.income})
      if (v > 0) lo = std::min(lo, v), hi = std::max(hi, v);
  if (hi <= 0) lo = 1, hi = 10;
  // The scale is widened to whole powers of ten: values from 3 to 4500 give p0 = 0 and p1 = 4.
  int p0 = static_cast<int>(std::floor(std::log10(lo)));
  int p1 = static_cast<int>(std::ceil(std::log10(hi)));
  // When all the values are the same power of ten, both ends coincide; one more decade keeps y()
  // from dividing by zero.
  if (p1 <= p0) p1 = p0 + 1;
  auto y = [&](double v) {
    // SVG's y grows downwards, so the height is taken off the bottom. With p0 = 0 and p1 = 4, a
    // value of 100 lies halfway up. The argument must be positive.
    return bottom - height * (std::log10(v) - p0) / static_cast<double>(p1 - p0);
  };
  out << "<text x='" << f(kLeft) << "' y='" << f(top - 12)
      << "' class='title'>Cash and income per second (log scale)</text>\n";
  // Thins the grid on wide ranges: 25 decades give a step of 2 and 13 lines, while anything under
  // 20 shows every decade.
  const int decades = std::max(1, (p1 - p0) / 10);
  for (int p = p0; p <= p1; p += decades) {
    out << "<line x1='" << f(kLeft) << "' y1='" << f(y(std::pow(10.0, p))) << "' x2='"
        << f(kLeft + kPlotW) << "' y2='" << f(y(std::pow(10.0, p))) << "' class='grid'/>\n";
    out << "<text x='" << f(kLeft - 6) << "' y='" << f(y(std::pow(10.0, p)) + 4)
        << "' class='tick' text-anchor='end'>" << decade_label(p) << "</text>\n";
  }
  ax.ticks(out, top, bottom);
  // Level-ups as dashed lines; a label only where it has room.
  double labelled = -1e9;
  for (const Event& e : t.events) {
    if (e.kind != EventKind::PlayerLevel) continue;
    const double x = ax.x(e.time);
    out << "<line x1='" << f(x) << "' y1='" << f(top) << "' x2='" << f(x) << "' y2='" << f(bottom)
        << "' class='level'/>\n";
    // Only a written label moves the mark. Level-ups at x = 200, 215 and 230 are labelled at 200
    // and 230, and the one between keeps just its line.
    if (x - labelled < 28) continue;
    labelled = x;
    out << "<text x='" << f(x + 2) << "' y='" << f(top + 11) << "' class='tick'>L" << e.level
        << "</text>\n";
  }
  // Times away as solid lines with their length, rewards collected as small diamonds on top.
  for (const Absence& a : t.absences) {
    const double x = ax.x(a.at);
    out << "<line x1='" << f(x) << "' y1='" << f(top) << "' x2='" << f(x) << "' y2='" << f(bottom)
        << "' class='away'/>\n";
    out << "<text x='" << f(x + 3) << "' y='" << f(top + 24) << "' class='tick'>away "
        << format_duration(a.seconds) << "</text>\n";
  }
  for (const Event& e : t.events) {
    if (e.kind != EventKind::RewardCollected) continue;
    const double x = ax.x(e.time);
    // The path starts at the diamond's top corner, 2 below the frame's edge, and goes round by
    // relative steps, making it 6 wide and 6 high.
    out << "<path d='M" << f(x) << " " << f(top + 2) << " l3 3 l-3 3 l-3 -3 z' class='reward'/>\n";
  }
  // At most about a thousand points a line: more would not show.
  const size_t stride = std::max<size_t>(1, t.samples.size() / 1000);
  // Takes a pointer to the Sample member to draw, so cash and income go through the same thinning
  // and the same gaps.
  auto line = [&](double Sample::*field, const char* cls) {
    out << "<path class='" << cls << "' d='";
    bool pen = false;
    for (size_t i = 0; i < t.samples.size(); ++i) {
      // The last sample is kept whatever the stride, so the line reaches the end of the run.
      if (i % stride != 0 && i + 1 != t.samples.size()) continue;
      const Sample& s = t.samples[i];
      const double v = s.*field;
      // A value that is not positive has no place on a log scale. Lifting the pen makes the next
      // good point start with M, which leaves a gap instead of a false slope.
      if (!(v > 0)) {
        pen = false;
        continue;
      }
      out << (pen ? 'L' : 'M') << f(ax.x(s.time)) << ' ' << f(y(v)) << ' ';
      pen = true;
    }
    out << "'/>\n";
  };
  line(&Sample::cash, "cash");
  line(&Sample::income, "income");
  // The legend is placed from the right edge of the plot: 190 + 780 - 260 = 710. Its entries are
  // fixed offsets from there, so a longer text needs the later ones moved.
  const double key = kLeft + kPlotW - 260;
  out << "<rect x='" << f(key) << "' y='" << f(top - 20)
      << "' width='12' height='3' class='cashkey'/>"
      << "<text x='" << f(key + 16) << "' y='" << f(top - 15) << "' class='tick'>cash</text>\n";
  out << "<rect x='" << f(key + 60) << "' y='" << f(top - 20)
      << "' width='12' height='3' class='incomekey'/>"
      << "<text x='" << f(key + 76) << "' y='" << f(top - 15)
      << "' class='tick'>income per second</text>\n";
  out << "<line x1='" << f(key + 180) << "' y1='" << f(top - 18) << "' x2='" << f(key + 192)
      << "' y2='" << f(top - 18) << "' class='level'/><text x='" << f(key + 196) << "' y='"
      << f(top - 15) << "' class='tick'>level-up</text>\n";
  out << "<rect x='" << f(kLeft) << "' y='" << f(top) << "' width='" << f(kPlotW) << "' height='"
      << f(height) << "' class='frame'/>\n";
}

double timeline_panel(const Timeline& t, const TimeAxis& ax, double top, std::ostream& out) {
  // write_chart_svg() reserves the space for this panel with the same 14 and the same three extra
  // rows, so a change here must be made there too.
  constexpr double row = 14;
  std::vector<std::string> rows = t.businesses;
  rows.push_back("managers");
  rows.push_back("boosts");
  rows.push_back("player level");
  const double height = row * static_cast<double>(rows.size());
  const double bottom = top + height;
  out << "<text x='" << f(kLeft) << "' y='" << f(top - 12)
      << "' class='title'>Purchases (large dot: first purchase)</text>\n";
  ax.ticks(out, top, bottom);
  // The middle of a row: with top at 430, row 0 is centred at 437 and row 1 at 451.
  auto row_y = [&](size_t i) { return top + row * (static_cast<double>(i) + 0.5); };
  // SVG paints in document order, so the bands have to be written before the dots to lie beneath
  // them.
  for (size_t i = 0; i < rows.size(); ++i) {
    out << "<text x='" << f(kLeft - 6) << "' y='" << f(row_y(i) + 4)
        << "' class='tick' text-anchor='end'>" << esc(rows[i]) << "</text>\n";
    if (i % 2 == 0)
      out << "<rect x='" << f(kLeft) << "' y='" << f(top + row * static_cast<double>(i))
          << "' width='" << f(kPlotW) << "' height='" << f(row) << "' class='band'/>\n";
  }
  // These indices repeat the order in which the three extra rows were pushed after the businesses;
  // the two must change together.
  const size_t managers = t.businesses.size(), boosts = managers + 1, levels = managers + 2;
  for (const Event& e : t.events) {
    // Starts past the last row, which means "no dot": event kinds that leave it so are skipped
    // after the switch.
    size_t r = rows.size();
    const char* cls = "tick-mark";
    double radius = 1.6;
    switch (e.kind) {
      case EventKind::BusinessBought:
      case EventKind::BusinessLevel:
        r = static_cast<size_t>(std::find(t.businesses.begin(), t.businesses.end(), e.name) -
                                t.businesses.begin());
        if (e.kind == EventKind::BusinessBought) cls = "first", radius = 4;
        break;
      case EventKind::UpgradeBought:
      case EventKind::UpgradeLevelPaid:
        // The manager flag picks the row, while the kind of event picks colour and size, so a paid
        // level is a small dot in the same row as the purchase.
        r = e.manager ? managers : boosts;
        cls = e.kind == EventKind::UpgradeBought ? "upgrade" : "tick-mark";
        radius = e.kind == EventKind::UpgradeBought ? 3.5 : 1.6;
        break;
      case EventKind::PlayerLevel:
        r = levels;
        cls = "first";
        radius = 4;
        break;
      case EventKind::RewardCollected:
        break;  // drawn with the cash line
      case EventKind::AdvertWatched:
      case EventKind::AchievementClaimed:
      case EventKind::CrateOpened:
        break;  // shown by the prizes they bring
    }
    if (r >= rows.size()) continue;
    out << "<circle cx='" << f(ax.x(e.time)) << "' cy='" << f(row_y(r)) << "' r='" << f(radius)
        << "' class='" << cls << "'/>\n";
  }
  out << "<rect x='" << f(kLeft) << "' y='" << f(top) << "' width='" << f(kPlotW) << "' height='"
      << f(height) << "' class='frame'/>\n";
  return bottom;
}

void histogram_panel(const Timeline& t, double top, double height, std::ostream& out) {
  const std::vector<double> gaps = purchase_gaps(t, t.duration);
  const Histogram h = gap_histogram(gaps);
  const double bottom = top + height;
  // At least 1, so that a run without gaps gives bars of height 0 and no division by zero. The
  // histogram must have at least one bin, as the result of max_element is dereferenced.
  const int most = std::max(1, *std::max_element(h.counts.begin(), h.counts.end()));
  out << "<text x='" << f(kLeft) << "' y='" << f(top - 12)
      << "' class='title'>Gaps between purchases (count per length)</text>\n";
  const double slot = kPlotW / static_cast<double>(h.counts.size());
  for (size_t i = 0; i < h.counts.size(); ++i) {
    // The 14 units kept free leave room for the count above the tallest bar. With a height of 160
    // and a highest count of 8, a count of 4 is 73 high.
    const double bh = (height - 14) * h.counts[i] / most;
    const double x = kLeft + slot * static_cast<double>(i);
    // Four units are left free on each side, so neighbouring bars stand 8 apart.
    out << "<rect x='" << f(x + 4) << "' y='" << f(bottom - bh) << "' width='" << f(slot - 8)
        << "' height='" << f(bh) << "' class='bar'/>\n";
    out << "<text x='" << f(x + slot / 2) << "' y='" << f(bottom - bh - 4)
        << "' class='tick' text-anchor='middle'>" << h.counts[i] << "</text>\n";
    out << "<text x='" << f(x + slot / 2) << "' y='" << f(bottom + 14)
        << "' class='tick' text-anchor='middle'>" << esc(h.label(i)) << "</text>\n";
  }
  out << "<line x1='" << f(kLeft) << "' y1='" << f(bottom) << "' x2='" << f(kLeft + kPlotW)
      << "' y2='" << f(bottom) << "' class='axis'/>\n";
}

}  // namespace

// Works out the whole layout first, because the SVG header states the total height before any
// panel is written. With 10 businesses the purchases start at 430 and take 13 * 14 = 182, the
// histogram starts at 682, and the height is 882.
void write_chart_svg(const Timeline& t, std::ostream& out) {
  const TimeAxis ax(t.duration);
  const double money_top = 70, money_h = 300;
  const double line_top = money_top + money_h + 60;
  const double line_rows = static_cast<double>(t.businesses.size() + 3) * 14;
  const double hist_top = line_top + line_rows + 70;
  const double hist_h = 160;
  const double height = hist_top + hist_h + 40;

  // The panels write class names only, and their colours and strokes are set here; a class renamed
  // in one place must be renamed in the other.
  out << "<?xml version='1.0' encoding='UTF-8'?>\n"
      << "<svg xmlns='http://www.w3.org/2000/svg' width='" << f(kWidth) << "' height='" << f(height)
      << "' viewBox='0 0 " << f(kWidth) << ' ' << f(height) << "'>\n"
      << "<style>\n"
         "text{font-family:'DejaVu Sans',sans-serif;fill:#333}\n"
         ".title{font-size:14px;font-weight:bold}\n"
         ".tick{font-size:10px}\n"
         ".grid{stroke:#e4e4e4;stroke-width:1}\n"
         ".frame{fill:none;stroke:#999;stroke-width:1}\n"
         ".axis{stroke:#999;stroke-width:1}\n"
         ".level{stroke:#c05050;stroke-width:0.6;stroke-dasharray:3 3;stroke-opacity:0.7}\n"
         ".away{stroke:#3060c0;stroke-width:2;stroke-opacity:0.6}\n"
         ".reward{fill:#e0a020;stroke:#805010;stroke-width:0.5}\n"
         ".cash{fill:none;stroke:#d9a400;stroke-width:1;stroke-opacity:0.8}\n"
         ".income{fill:none;stroke:#2e8b57;stroke-width:1.6}\n"
         ".cashkey{fill:#d9a400}.incomekey{fill:#2e8b57}\n"
         ".band{fill:#f6f6f6}\n"
         ".first{fill:#2e6fb8}\n"
         ".upgrade{fill:#d0702a}\n"
         ".tick-mark{fill:#7a9cc6}\n"
         ".bar{fill:#6b8fc7}\n"
         "</style>\n"
      << "<rect width='100%' height='100%' fill='white'/>\n";
  char head[256];
  // snprintf cuts a long title to fit the buffer. Escaping comes after that, so the cut cannot
  // split an entity.
  std::snprintf(head, sizeof head, "Menagerie: %s of play, strategy %s, frames of %s",
                format_duration(t.duration).c_str(), t.strategy.c_str(),
                format_step(t.frame_step).c_str());
  out << "<text x='" << f(kLeft) << "' y='30' style='font-size:18px;font-weight:bold'>" << esc(head)
      << "</text>\n";
  // The first two panels share one time axis, so a purchase stands directly below its moment on
  // the cash line.
  money_panel(t, ax, money_top, money_h, out);
  timeline_panel(t, ax, line_top, out);
  histogram_panel(t, hist_top, hist_h, out);
  out << "</svg>\n";
}

}  // namespace app::sim
