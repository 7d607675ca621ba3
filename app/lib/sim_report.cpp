// The figures of a simulated run, its short table and its CSV file.
#include "app/lib/sim_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "core/NumberFormat.h"

namespace app::sim {

// Derives figures from a finished timeline and writes them as a text report and as CSV. The
// lookups near the top scan the event list and return -1 when nothing matches, and the printing
// code turns a negative time into words such as "not bought". They return the first match, and
// purchase_gaps stops at the first event past its end, so events have to be in time order.
// print_report combines these lookups with the gap, histogram and waiting figures, while write_csv
// dumps the raw rows. The functions read the timeline without changing it.
const char* event_kind_name(EventKind kind) {
  switch (kind) {
    case EventKind::BusinessBought:
      return "business_bought";
    case EventKind::BusinessLevel:
      return "business_level";
    case EventKind::UpgradeBought:
      return "upgrade_bought";
    case EventKind::UpgradeLevelPaid:
      return "upgrade_level_paid";
    case EventKind::PlayerLevel:
      return "player_level";
    case EventKind::RewardCollected:
      return "reward_collected";
    case EventKind::AdvertWatched:
      return "advert_watched";
    case EventKind::AchievementClaimed:
      return "achievement_claimed";
    case EventKind::CrateOpened:
      return "crate_opened";
  }
  return "?";
}

// Hiring a manager counts as well, since it is recorded as UpgradeBought with the manager flag
// set. Gaps, the first purchase and the purchase totals all rest on this choice.
bool is_purchase(EventKind kind) {
  return kind == EventKind::BusinessBought || kind == EventKind::BusinessLevel ||
         kind == EventKind::UpgradeBought || kind == EventKind::UpgradeLevelPaid;
}

double first_purchase_time(const Timeline& t) {
  for (const Event& e : t.events)
    if (is_purchase(e.kind)) return e.time;
  return -1;
}

// The name has to match exactly, including case; match_name gives the spelling to pass.
double business_bought_time(const Timeline& t, const std::string& name) {
  for (const Event& e : t.events)
    if (e.kind == EventKind::BusinessBought && e.name == name) return e.time;
  return -1;
}

// The manager flag keeps out other upgrades, which share the same event kind.
double manager_hired_time(const Timeline& t, const std::string& name) {
  for (const Event& e : t.events)
    if (e.kind == EventKind::UpgradeBought && e.manager && e.name == name) return e.time;
  return -1;
}

double upgrade_bought_time(const Timeline& t, const std::string& name) {
  for (const Event& e : t.events)
    if (e.kind == EventKind::UpgradeBought && e.name == name) return e.time;
  return -1;
}

// Sums the rewards in one currency by source, in the order the sources first appear. For these
// events the price field holds the amount received.
std::vector<std::pair<std::string, double>> earned_by_source(const Timeline& t,
                                                             const std::string& currency) {
  std::vector<std::pair<std::string, double>> out;
  for (const Event& e : t.events) {
    if (e.kind != EventKind::RewardCollected || e.currency != currency) continue;
    auto it =
        std::find_if(out.begin(), out.end(), [&](const auto& s) { return s.first == e.source; });
    if (it == out.end())
      out.emplace_back(e.source, e.price);
    else
      it->second += e.price;
  }
  return out;
}

// Accepts a higher level too, so a jump counts for the levels it skipped: if the first events are
// level 2 at 50 s and level 4 at 90 s, level 3 is timed at 90 s.
double level_time(const Timeline& t, int level) {
  for (const Event& e : t.events)
    if (e.kind == EventKind::PlayerLevel && e.level >= level) return e.time;
  return -1;
}

// Counting starts at time 0, so the wait for the first purchase is a gap too. Purchases at 5, 5
// and 20 s in a run cut at 60 s give gaps of 5, 15 and 40 s. With no purchase at all, the whole
// stretch is one gap.
std::vector<double> purchase_gaps(const Timeline& t, double until) {
  const double end = std::min(until, t.duration);
  std::vector<double> gaps;
  double last = 0;
  for (const Event& e : t.events) {
    if (!is_purchase(e.kind)) continue;
    if (e.time > end) break;
    // Purchases in the same step are one moment.
    if (e.time > last) gaps.push_back(e.time - last);
    last = e.time;
  }
  // The wait after the last purchase counts too, as far as the run saw it.
  if (end > last) gaps.push_back(end - last);
  return gaps;
}

// Adds up the waiting spans, cutting the last one at the end. Spans of 10-20 s and 50-70 s with an
// end of 60 s give 10 + 10 = 20 s, a share of one third. The early break needs spans sorted by
// their begin, and overlapping spans would be counted twice.
double waiting_share(const Timeline& t, double until) {
  const double end = std::min(until, t.duration);
  // Avoids dividing by zero for an empty run.
  if (end <= 0) return 0;
  double waited = 0;
  for (const Span& s : t.waiting) {
    if (s.begin >= end) break;
    waited += std::min(s.end, end) - s.begin;
  }
  return waited / end;
}

// Takes a copy because nth_element reorders its input. For an even count the upper middle lands at
// `mid` and the lower middle is the largest value before it: {1, 3, 8, 10} gives hi 8, lo 3 and a
// median of 5.5.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  if (v.size() % 2) return v[mid];
  const double hi = v[mid];
  const double lo = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lo + hi) / 2;
}

// Bins include their lower bound and exclude their upper one, so a gap of exactly 5 s falls in
// "5-10 s". The extra count at the end takes gaps of 1800 s and more. The bounds must stay
// ascending for the search to work.
Histogram gap_histogram(const std::vector<double>& gaps) {
  Histogram h;
  h.upper = {1, 2, 5, 10, 30, 60, 120, 300, 600, 1800};
  h.counts.assign(h.upper.size() + 1, 0);
  for (double g : gaps) {
    size_t bin = 0;
    while (bin < h.upper.size() && g >= h.upper[bin]) ++bin;
    ++h.counts[bin];
  }
  return h;
}

namespace {

// A bound as a number and its unit.
std::pair<double, const char*> in_units(double s) {
  // Picks the largest unit that keeps the value at 1 or more: 120 s becomes 2 min and 1800 s
  // becomes 30 min.
  if (s < 60) return {s, "s"};
  if (s < 3600) return {s / 60, "min"};
  return {s / 3600, "h"};
}

std::string bound(double s, bool unit) {
  const auto [v, u] = in_units(s);
  char buf[32];
  // Without the unit the format uses only the first argument; printf ignores the surplus one.
  std::snprintf(buf, sizeof buf, unit ? "%g %s" : "%g", v, u);
  return buf;
}

}  // namespace

// Bin 0 and the last bin are open-ended and have a single bound. The others lie between upper[bin
// - 1] and upper[bin], so bin 3 reads "5-10 s".
std::string Histogram::label(size_t bin) const {
  if (bin == 0) return "< " + bound(upper[0], true);
  if (bin >= upper.size()) return ">= " + bound(upper.back(), true);
  const double lo = upper[bin - 1], hi = upper[bin];
  // "1-2 min"; "30 s-1 min" where the unit changes.
  if (std::string(in_units(lo).second) == in_units(hi).second)
    return bound(lo, false) + "-" + bound(hi, true);
  return bound(lo, true) + "-" + bound(hi, true);
}

// Tries an exact match over the whole list before ignoring case, so two names that differ only in
// case can both be reached. `canonical` is left alone when nothing matches. Case folding works
// byte by byte.
bool match_name(const std::vector<std::string>& names, const std::string& written,
                std::string& canonical) {
  auto same = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  for (const std::string& n : names)
    if (n == written) return canonical = n, true;
  for (const std::string& n : names)
    if (same(n, written)) return canonical = n, true;
  return false;
}

// Below 100 s it prints tenths of a second; from there on h:mm:ss rounded to whole seconds, so
// 3725 gives "1:02:05". A negative time, the mark of a missing event, prints as "-".
std::string format_duration(double seconds) {
  char buf[48];
  if (seconds < 0) return "-";
  if (seconds < 100) {
    std::snprintf(buf, sizeof buf, "%.1f s", seconds);
    return buf;
  }
  const auto total = static_cast<long long>(std::llround(seconds));
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return buf;
}

std::string format_step(double seconds) {
  char buf[48];
  const double per_second = 1 / seconds;
  // Shows a step as a fraction when its inverse is whole, with a tolerance for the rounding of the
  // division: 0.1 prints as "1/10 s", while 0.3 has the inverse 3.33 and prints as "0.3 s".
  if (seconds < 1 && std::abs(per_second - std::round(per_second)) < 1e-6)
    std::snprintf(buf, sizeof buf, "1/%.0f s", per_second);
  else
    std::snprintf(buf, sizeof buf, "%g s", seconds);
  return buf;
}

// Falls back to three significant digits when the game's formatter reports failure, so a figure is
// printed in either case.
std::string format_money(double amount) {
  std::string out;
  if (!Morvik::NumberFormat::FormatEveryThirdPower(Morvik::NumberFormat::shortNotation(), amount,
                                                   "N2", "N3", out)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", amount);
    out = buf;
  }
  return out;
}

namespace {

// Text longer than the width is kept whole, so a long entry shifts its row instead of losing
// characters. The width counts bytes.
std::string pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string rpad(const std::string& s, size_t width) {
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// The first sample taken at `time` or after it; the last one when the run ended before.
const Sample* sample_at(const Timeline& t, double time) {
  // The small tolerance accepts a sample whose time falls just short of the mark through rounding.
  // The pointer refers into t.samples and is null only when there are no samples.
  for (const Sample& s : t.samples)
    if (s.time >= time - 1e-6) return &s;
  return t.samples.empty() ? nullptr : &t.samples.back();
}

}  // namespace

// Sections come out in a fixed order. Those for time away, achievements and gaps are left out when
// they have no data, while the others say that there is none.
void print_report(const Timeline& t, std::ostream& out) {
  char buf[256];
  std::snprintf(
      buf, sizeof buf, "Simulated %s of play, strategy %s, frames of %s: %llu frames in %.2f s\n",
      format_duration(t.duration).c_str(), t.strategy.c_str(), format_step(t.frame_step).c_str(),
      static_cast<unsigned long long>(t.frames), t.wall_seconds);
  out << buf;
  if (!t.habits.empty()) out << "The bot's habits: " << t.habits << ".\n";
  if (t.restarts)
    out << "The game was restarted " << t.restarts << " time(s), after each level-up"
        << (t.absences.empty() ? "" : " and each time away") << ".\n";
  // A shortest_cycle of 0 or less gives no note. With a step of 0.1 s, the note appears for cycles
  // under 1 s.
  if (t.shortest_cycle > 0 && t.shortest_cycle < 10 * t.frame_step) {
    std::snprintf(buf, sizeof buf,
                  "Note: the cycle of %s got as short as %.3g s, under ten frames: a business "
                  "collects at most once a frame, so a coarse step undercounts it.\n",
                  t.shortest_cycle_of.c_str(), t.shortest_cycle);
    out << buf;
  }

  // One width serves businesses and managers, so their columns line up across sections; the 2
  // added keeps a space between the longest name and its value.
  size_t width = 10;
  for (const std::string& n : t.businesses) width = std::max(width, n.size() + 2);
  for (const std::string& n : t.managers) width = std::max(width, n.size() + 2);

  out << "\nFirst purchase of each business\n";
  for (const std::string& name : t.businesses) {
    const double at = business_bought_time(t, name);
    out << "  " << pad(name, width) << (at < 0 ? "not bought" : format_duration(at)) << "\n";
  }

  out << "\nPlayer levels\n";
  bool any = false;
  for (const Event& e : t.events) {
    if (e.kind != EventKind::PlayerLevel) continue;
    out << "  " << pad("level " + std::to_string(e.level), width) << format_duration(e.time)
        << "\n";
    any = true;
  }
  if (!any) out << "  none reached\n";

  if (!t.absences.empty()) {
    out << "\nTime away (at the time played)\n";
    for (const Absence& a : t.absences) {
      out << "  " << format_duration(a.at) << "  away " << format_duration(a.seconds)
          << ": left with " << format_money(a.cash_before) << ", cheapest out of reach "
          << (a.cheapest_unaffordable < 0 ? std::string("none")
                                          : format_money(a.cheapest_unaffordable));
      if (a.cash_after < 0)
        out << "; no welcome-back was collected\n";
      else
        out << "; welcome-back paid " << format_money(a.idle) << " idle and "
            << format_money(a.bonus) << " bonus, cash " << format_money(a.cash_after) << "\n";
    }
    size_t rewards = 0;
    for (const Event& e : t.events)
      if (e.kind == EventKind::RewardCollected) ++rewards;
    out << "  rewards collected from the panel: " << rewards << "\n";
  }

  out << "\nManagers\n";
  for (const std::string& name : t.managers) {
    const double at = manager_hired_time(t, name);
    out << "  " << pad(name, width) << (at < 0 ? "not hired" : format_duration(at)) << "\n";
  }
  if (t.managers.empty()) out << "  the zoo has none\n";

  if (!t.achievements.empty()) {
    out << "\nAchievements\n";
    size_t w = 10;
    for (const Unlock& u : t.achievements) w = std::max(w, u.title.size() + 2);
    for (const Unlock& u : t.achievements)
      out << "  " << pad(u.title, w) << (u.time < 0 ? "not reached" : format_duration(u.time))
          << "\n";
  }

  out << "\nTokens\n";
  for (const std::string& name : t.tokens_boosts) {
    const double at = upgrade_bought_time(t, name);
    out << "  " << pad(name, width) << (at < 0 ? "not bought" : "bought at " + format_duration(at))
        << "\n";
  }
  // The currency is compared as an exact string, so this has to match the spelling the events
  // carry.
  const auto earned = earned_by_source(t, "Tokens");
  double all = 0;
  for (const auto& [source, amount] : earned) all += amount;
  std::snprintf(buf, sizeof buf, "  earned %.0f:", all);
  out << buf;
  for (const auto& [source, amount] : earned) {
    std::snprintf(buf, sizeof buf, " %s %.0f;", source.c_str(), amount);
    out << buf;
  }
  if (earned.empty()) out << " none";
  out << "\n";
  int adverts = 0, claims = 0, crates = 0;
  std::vector<std::pair<std::string, int>> by_offer;
  for (const Event& e : t.events) {
    // The comparison yields 0 or 1, so each line counts its own kind before the filter below skips
    // everything but adverts.
    claims += e.kind == EventKind::AchievementClaimed;
    crates += e.kind == EventKind::CrateOpened;
    if (e.kind != EventKind::AdvertWatched) continue;
    ++adverts;
    auto it = std::find_if(by_offer.begin(), by_offer.end(),
                           [&](const auto& o) { return o.first == e.name; });
    if (it == by_offer.end())
      by_offer.emplace_back(e.name, 1);
    else
      ++it->second;
  }
  out << "  adverts watched " << adverts;
  // Opens the bracket at the first offer and closes it at the last, giving for example " (a 2, b
  // 1)", and prints nothing when there are no offers.
  for (size_t i = 0; i < by_offer.size(); ++i)
    out << (i ? ", " : " (") << by_offer[i].first << " " << by_offer[i].second
        << (i + 1 == by_offer.size() ? ")" : "");
  out << "; achievements claimed " << claims << "; crates opened " << crates << "\n";

  int counts[4] = {};
  // Indexes by the enumerator's value, so the four purchase kinds must keep the values 0 to 3 in
  // the order of the text below. Reordering EventKind would mislabel the counts or write outside
  // the array.
  for (const Event& e : t.events)
    if (is_purchase(e.kind)) ++counts[static_cast<int>(e.kind)];
  std::snprintf(buf, sizeof buf,
                "\nPurchases: %d businesses, %d business levels, %d upgrades, %d upgrade level "
                "payments\n",
                counts[0], counts[1], counts[2], counts[3]);
  out << buf;

  const std::vector<double> gaps = purchase_gaps(t, t.duration);
  if (!gaps.empty()) {
    const auto longest = std::max_element(gaps.begin(), gaps.end());
    out << "Gaps between purchases: longest " << format_duration(*longest) << ", median "
        << format_duration(median(gaps)) << "\n";
    const Histogram h = gap_histogram(gaps);
    const int most = *std::max_element(h.counts.begin(), h.counts.end());
    for (size_t i = 0; i < h.counts.size(); ++i) {
      // Scales the fullest bin to 40 marks and rounds up, so that a rare gap stays visible: 1 gap
      // against a maximum of 100 gives (40 + 99) / 100 = 1 mark, and an empty bin gives none.
      const int bar = most > 0 ? (h.counts[i] * 40 + most - 1) / most : 0;
      out << "  " << pad(h.label(i), 16) << rpad(std::to_string(h.counts[i]), 7) << " "
          << std::string(static_cast<size_t>(bar), '#') << "\n";
    }
  }
  std::snprintf(buf, sizeof buf, "Waiting with nothing affordable: %.1f%% of the time\n",
                100 * waiting_share(t, t.duration));
  out << buf;

  // income/s: every owned business's rate as its card shows it; HUD/s: the zoo's total on the
  // HUD, the businesses that collect on their own.
  out << "\nIncome over time (per second: all the cards, and the HUD's unattended total)\n  "
      << pad("time", 12) << rpad("income/s", 14) << rpad("HUD/s", 14) << rpad("cash", 14)
      << rpad("level", 7) << rpad("tokens", 8) << "\n";
  for (double at : {0.0, 10.0, 60.0, 300.0, 600.0, 1800.0, 3600.0, 7200.0, 18000.0, 36000.0,
                    72000.0, 180000.0, 360000.0}) {
    // The times are ascending, so the first one past the end of the run finishes the table. The
    // tolerance keeps the row for a run that ends on the mark.
    if (at > t.duration + 1e-6) break;
    const Sample* s = sample_at(t, at);
    if (!s) continue;
    out << "  " << pad(format_duration(at), 12) << rpad(format_money(s->income), 14)
        << rpad(format_money(s->zoo_income), 14) << rpad(format_money(s->cash), 14)
        << rpad(std::to_string(s->level), 7)
        << rpad(std::to_string(static_cast<long long>(s->tokens)), 8) << "\n";
  }

  if (!t.samples.empty()) {
    const Sample& last = t.samples.back();
    out << "\nIncome per second at " << format_duration(last.time)
        << ", as the cards and the HUD show it\n";
    // rates runs parallel to t.businesses by index. The second bound covers a sample with fewer
    // rates than there are businesses, and businesses earning nothing are left out.
    for (size_t i = 0; i < t.businesses.size() && i < last.rates.size(); ++i)
      if (last.rates[i] > 0)
        out << "  " << pad(t.businesses[i], width) << rpad(format_money(last.rates[i]), 14) << "\n";
    out << "  " << pad("HUD total", width) << rpad(format_money(last.zoo_income), 14) << "\n";
  }
}

namespace {

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& s) {
  // Quotes inside a quoted field are doubled, so a "b", c is written as "a ""b"", c".
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// Ten significant digits, without the short money notation of the report, so that other programs
// can read the numbers.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

}  // namespace

// Writes three blocks one after another: events, achievements, then samples. Rows are therefore
// not in time order across the file, and a reader that needs that has to sort by time_s. Each row
// has the twelve fixed columns plus one per business, with fields that do not apply left empty.
void write_csv(const Timeline& t, std::ostream& out) {
  // The per-business rates (as the cards show them) follow the fixed columns, one per business.
  out << "time_s,kind,name,level,price,cash,income_per_s,collected,tokens,zoo_income_per_s,"
         "currency,source";
  for (const std::string& b : t.businesses) out << ',' << csv_field(b + " per_s");
  out << '\n';
  // One comma per business fills the rate columns of rows that have no rates, which keeps the
  // column count equal to the header's.
  const std::string no_rates(t.businesses.size(), ',');
  for (const Event& e : t.events) {
    std::string kind = event_kind_name(e.kind);
    // Splits one event kind in two by the manager flag, so upgrade_bought itself does not appear
    // in the file.
    if (e.kind == EventKind::UpgradeBought) kind = e.manager ? "manager_hired" : "boost_bought";
    // The four commas after the income leave collected, tokens and zoo_income_per_s empty, as only
    // samples carry them. A new fixed column needs a matching change in all three row writers.
    out << num(e.time) << ',' << kind << ',' << csv_field(e.name) << ',' << e.level << ','
        << num(e.price) << ',' << num(e.cash) << ',' << num(e.income) << ",,,,"
        << csv_field(e.currency) << ',' << csv_field(e.source) << no_rates << '\n';
  }
  for (const Unlock& u : t.achievements)
    if (u.time >= 0)
      out << num(u.time) << ",achievement," << csv_field(u.name) << ",,,,,,,,," << no_rates << '\n';
  for (const Sample& s : t.samples) {
    // Name and price are empty in a sample row, and the two closing commas stand for the empty
    // currency and source.
    out << num(s.time) << ",sample,," << s.level << ",," << num(s.cash) << ',' << num(s.income)
        << ',' << num(s.collected) << ',' << num(s.tokens) << ',' << num(s.zoo_income) << ",,";
    // Loops over the businesses rather than the rates, so a sample with too few rates still fills
    // its columns with empty fields.
    for (size_t i = 0; i < t.businesses.size(); ++i)
      out << ',' << (i < s.rates.size() ? num(s.rates[i]) : std::string());
    out << '\n';
  }
}

}  // namespace app::sim
