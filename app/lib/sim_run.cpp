// One simulated run: the frame loop, the player's looks, the samples and the level-up restarts.
#include "app/lib/sim_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/GameManager.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "progress/AchievementManager.h"

namespace app::sim {

namespace {

// The game logs a line for some purchases and collections (the missing statistics); a long run
// keeps only the last few.
constexpr size_t kLogLines = 64;
// A start runs at most this many frames of a real frame's length before the step goes coarse.
constexpr int kStartFrames = 240;
constexpr double kRealFrame = 1.0 / 60;

}  // namespace

Simulation::Simulation(RunOptions options) : opts_(std::move(options)) {}

Simulation::~Simulation() = default;

int Simulation::start() {
  if (!(opts_.frame_step > 0) || !(opts_.hours > 0)) {
    error_ = "the frame step and the length of the run must be positive";
    return 2;
  }
  SessionOptions so;
  so.data_dir = opts_.data_dir;
  so.store_path = ":memory:";
  so.clock = opts_.clock;
  so.seed = opts_.seed;
  so.has_seed = true;
  so.echo_log = false;
  so.drawn = false;
  session_ = std::make_unique<Session>(so);
  if (session_->start() != 0) {
    error_ = session_->error();
    return 2;
  }
  session_->host().log.set_capacity(kLogLines);
  catalogue_ = Catalogue::read(*session_->host().assets);
  return 0;
}

int Simulation::restart() {
  // The wall clock goes on from where it was; the restart would set it back to the start.
  const double wall = session_->host().wall.seconds();
  if (session_->restart() != 0) {
    error_ = "the restart after a level-up failed: " + session_->error();
    return 2;
  }
  session_->host().wall.set(engine::DateTime::from_seconds(static_cast<int64_t>(wall)));
  session_->host().log.set_capacity(kLogLines);
  bot_->attach(session_->world());
  noted_reached_ = -1;
  return 0;
}

int Simulation::leave(double now, double away, Timeline& t) {
  // The player leaves: the game loses focus and saves, it is closed (and saves again), the clock
  // moves on while it is closed, and it starts again.
  Absence a;
  a.at = now;
  a.seconds = away;
  a.cash_before = bot_->cash();
  a.cheapest_unaffordable = bot_->cheapest_unaffordable();
  t.absences.push_back(a);
  session_->focus(false);
  if (session_->restart(away) != 0) {
    error_ = "the restart after a time away failed: " + session_->error();
    return 2;
  }
  session_->host().log.set_capacity(kLogLines);
  bot_->attach(session_->world());
  noted_reached_ = -1;
  ++t.restarts;
  return 0;
}

void Simulation::sample(double now, Timeline& t) {
  // A game still starting shows its authored values, not the player's.
  if (now > 0 && !bot_->zoo_ready()) return;
  Sample s;
  s.time = now;
  s.cash = bot_->cash();
  s.income = bot_->income();
  s.zoo_income = bot_->zoo_income();
  bot_->rates(t.businesses, s.rates);
  if (const Morvik::GameManager* gm = Morvik::GameManager::Instance.get()) {
    s.collected = gm->TotalAmountCollected;
    s.level = static_cast<int>(gm->Level);
    for (const auto& rec : gm->Currency)
      if (rec && rec->Name == "Tokens") s.tokens = rec->Amount;
  }
  t.samples.push_back(s);
}

void Simulation::note_achievements(double now, Timeline& t) {
  const Morvik::AchievementManager* am = Morvik::AchievementManager::Instance.get();
  if (!am) return;
  if (t.achievements.empty()) {
    for (const Morvik::Profile::Achievement* a : am->Achievements) {
      if (!a) continue;
      const auto& type = engine::EnumTraits<Morvik::Profile::Achievement::AchievementType>::info();
      const char* stat = type.name_of(static_cast<int>(a->Type));
      t.achievements.push_back({a->asset_name, a->Name, stat ? stat : "", a->RequiredValue, -1});
    }
  }
  // Nothing new was reached while as many are reached as at the last look of this start.
  const int reached = am->TriggeredCount();
  if (reached == noted_reached_) return;
  noted_reached_ = reached;
  // After a restart the profiles are read anew: the achievements are matched by name.
  for (const Morvik::Profile::Achievement* a : am->Achievements) {
    if (!a || !a->HasTriggered) continue;
    for (Unlock& u : t.achievements)
      if (u.time < 0 && u.name == a->asset_name) u.time = now;
  }
}

int Simulation::run(Timeline& t) {
  if (!session_) {
    error_ = "the simulation was not started";
    return 2;
  }
  const double dt = opts_.frame_step;
  const double look = opts_.decide_every;
  // Where each span of play ends and how long the time away after it lasts.
  std::vector<std::pair<double, double>> leaves;
  double length = opts_.hours * 3600;
  if (!opts_.schedule.empty()) {
    length = 0;
    for (size_t i = 0; i < opts_.schedule.size(); ++i) {
      if (i % 2 == 0)
        length += opts_.schedule[i];
      else if (i + 1 < opts_.schedule.size())
        leaves.push_back({length, opts_.schedule[i]});
    }
  }
  size_t next_leave = 0;
  // A finished cycle waits half a look on average, and its button enables a frame later.
  bot_ = std::make_unique<Bot>(opts_.strategy, catalogue_, 0.5 * look + dt,
                               opts_.level_up != RunOptions::LevelUp::Never, opts_.habits);
  bot_->attach(session_->world());

  t = Timeline{};
  t.strategy = opts_.strategy.describe();
  t.habits = opts_.habits.describe();
  t.frame_step = dt;
  t.hours = opts_.hours;
  t.businesses = catalogue_.businesses;
  t.managers = catalogue_.managers;
  t.tokens_boosts = catalogue_.tokens_boosts;
  const auto wall_start = std::chrono::steady_clock::now();
  sample(0, t);
  double now = 0, last_look = 0, next_look = look, next_sample = opts_.sample_every,
         next_progress = 0;
  // A start takes its frames at the pace of a real one: the level scenes load and the modules
  // start frame by frame, and at a coarse step those frames would cost whole seconds of play.
  int starting = kStartFrames;
  constexpr double kEps = 1e-9;
  while (now < length - kEps) {
    if (next_leave < leaves.size() && now >= leaves[next_leave].first - kEps) {
      if (leave(now, leaves[next_leave].second, t) != 0) return 2;
      ++next_leave;
      starting = kStartFrames;
    }
    double step = dt;
    if (starting > 0) {
      step = std::min(step, kRealFrame);
      if (--starting == 0 || bot_->zoo_ready()) starting = 0;
    }
    step = std::min(step, length - now);
    if (next_leave < leaves.size())
      step = std::min(step, std::max(leaves[next_leave].first - now, 1e-6));
    session_->frame(static_cast<float>(step));
    if (const std::string* why = session_->data_failure()) {
      error_ = *why;
      return 2;
    }
    now += step;
    ++t.frames;
    if (now >= next_look - kEps) {
      while (next_look <= now + kEps) next_look += look;
      const Bot::Step s = bot_->decide(now, t);
      if (bot_->take_welcome() && !t.absences.empty() && t.absences.back().cash_after < 0) {
        Absence& a = t.absences.back();
        a.cash_after = bot_->cash();
        if (const Morvik::GameManager* gm = Morvik::GameManager::Instance.get()) {
          a.idle = gm->IdleCashC;
          a.bonus = gm->RewardValueSum;
        }
      }
      if (s.nothing_affordable) {
        if (!t.waiting.empty() && std::abs(t.waiting.back().end - last_look) < 1e-6)
          t.waiting.back().end = now;
        else
          t.waiting.push_back({last_look, now});
      }
      last_look = now;
      note_achievements(now, t);
      if (s.levelled_up && opts_.level_up == RunOptions::LevelUp::Restart) {
        if (restart() != 0) return 2;
        ++t.restarts;
        starting = kStartFrames;
      }
    }
    if (now >= next_sample - kEps) {
      sample(now, t);
      while (next_sample <= now + kEps) next_sample += opts_.sample_every;
    }
    if (opts_.progress && now >= next_progress) {
      opts_.progress(now / length);
      next_progress = now + length / 200;
    }
  }
  t.duration = now;
  t.shortest_cycle = bot_->shortest_cycle();
  t.shortest_cycle_of = bot_->shortest_cycle_of();
  t.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  if (opts_.progress) opts_.progress(1);
  return 0;
}

}  // namespace app::sim
