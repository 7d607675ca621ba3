// What a simulated run produced (events and samples over game time), the figures read from it, and
// its printed forms: the short table and the CSV file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace app::sim {

enum class EventKind {
  BusinessBought,    // first purchase of a business
  BusinessLevel,     // a further level of a business
  UpgradeBought,     // a manager or a boost
  UpgradeLevelPaid,  // one payment towards an upgrade's next level
  PlayerLevel,       // the player levelled up
  RewardCollected,   // the player closed the reward panel on a prize (name: its profile)
  AdvertWatched,     // an advert offer watched to its end (name: the offer)
  AchievementClaimed,
  CrateOpened,  // a shop crate bought (name: the crate)
};
const char* event_kind_name(EventKind kind);
// A purchase: everything but a player level.
bool is_purchase(EventKind kind);

struct Event {
  double time = 0;  // seconds of game time since the run began
  EventKind kind = EventKind::BusinessBought;
  std::string name;  // the business or upgrade; empty for a player level
  int level = 0;     // the business level, the upgrade's purchases, or the player level, after it
  double price = 0;
  double cash = 0;       // the cash after it
  double income = 0;     // the income per second after it
  bool manager = false;  // an upgrade event of a manager (else of a boost)
  // What was paid in or paid out: the currency's name; for a prize where it came from, by the
  // reward list it was drawn from ("level-up", "achievement", "hourly", "daily", "welcome-back",
  // "crate", "advert gift": the custom list the Tokens advert offer draws from), or
  // "double-value advert" for the second credit of a prize.
  std::string currency;
  std::string source;
};

struct Sample {
  double time = 0;
  double cash = 0;
  double income = 0;     // income per second the zoo makes as it stands
  double collected = 0;  // everything collected so far
  int level = 0;         // the player level
  double tokens = 0;     // the Tokens the player holds
  // The rates the game shows: the zoo's total on the HUD (the businesses that collect on their
  // own) and each business's card (collected or not), per name of `Timeline::businesses`.
  double zoo_income = 0;
  std::vector<double> rates;
};

// An achievement and when it was reached (-1: not within the run).
struct Unlock {
  std::string name;       // the profile's name
  std::string title;      // what the player reads
  std::string statistic;  // the statistic it watches
  double required = 0;
  double time = -1;
};

// A time away from the game: when the player left (in game time played), for how long, and what
// the welcome-back brought: the idle earnings and the welcome-back reward, and the cash against
// the cheapest purchase the player could not afford on leaving (-1: none on offer).
struct Absence {
  double at = 0;
  double seconds = 0;
  double cash_before = 0;
  double cheapest_unaffordable = -1;
  double cash_after = -1;  // when the welcome-back panel was collected; -1: it never was
  double idle = 0;
  double bonus = 0;
};

// A span of game time during which nothing was affordable.
struct Span {
  double begin = 0, end = 0;
};

struct Timeline {
  // How the run was made.
  std::string strategy;
  std::string habits;  // the bot's habits, as Habits::describe() gives them
  double frame_step = 0;
  double hours = 0;
  uint64_t frames = 0;
  double wall_seconds = 0;
  int restarts = 0;

  double duration = 0;  // seconds of game time simulated
  std::vector<Event> events;
  std::vector<Sample> samples;
  std::vector<Span> waiting;  // in time order, not overlapping
  std::vector<Absence> absences;
  // Every achievement of the zoo, in its list's order.
  std::vector<Unlock> achievements;

  // The zoo's businesses and managers, in scene order: what "every business" and "every manager"
  // mean.
  std::vector<std::string> businesses;
  std::vector<std::string> managers;
  // The boosts priced in a currency no business pays out (Tokens).
  std::vector<std::string> tokens_boosts;

  // The shortest production cycle an owned business had, in seconds, and which: a cycle of few
  // frames is stretched to whole frames, so coarse steps undercount it.
  double shortest_cycle = 0;
  std::string shortest_cycle_of;
};

// Figures read from a timeline. A time of -1 means it did not happen within the run.
double first_purchase_time(const Timeline& t);
double business_bought_time(const Timeline& t, const std::string& name);
double manager_hired_time(const Timeline& t, const std::string& name);
double level_time(const Timeline& t, int level);
// The purchases' gaps within [0, until]: from the start to the first purchase, between purchases,
// and from the last one to `until` (or the end of the run, whichever is first).
std::vector<double> purchase_gaps(const Timeline& t, double until);
// The share (0..1) of [0, until] spent waiting with nothing affordable.
double waiting_share(const Timeline& t, double until);
double median(std::vector<double> v);
// What the prizes paid in `currency`, per source, in order of first appearance.
std::vector<std::pair<std::string, double>> earned_by_source(const Timeline& t,
                                                             const std::string& currency);
// When the first purchase of the upgrade `name` happened (-1: not within the run).
double upgrade_bought_time(const Timeline& t, const std::string& name);

// The gap histogram: bins with upper bounds in seconds, the last one open.
struct Histogram {
  std::vector<double> upper;  // upper bound of each bin but the last
  std::vector<int> counts;    // one more than `upper`
  std::string label(size_t bin) const;
};
Histogram gap_histogram(const std::vector<double>& gaps);

// Finds `written` among `names`, case aside; sets the name as the zoo spells it.
bool match_name(const std::vector<std::string>& names, const std::string& written,
                std::string& canonical);

// "12.5 s" below 100 s, else "H:MM:SS".
std::string format_duration(double seconds);
// A frame step: "1/60 s" for a whole fraction of a second, else "0.125 s".
std::string format_step(double seconds);
// A money amount as the game shows it ("1.500 M"), in the current culture.
std::string format_money(double amount);

// The short table of a run.
void print_report(const Timeline& t, std::ostream& out);
// One row per event, then one per sample, with a header.
void write_csv(const Timeline& t, std::ostream& out);

}  // namespace app::sim
