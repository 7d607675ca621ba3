// One simulated run: the real game, headless, on an in-memory store and a fixed clock, played by
// the bot in frames of a fixed step (each start at real 1/60 s frames until the zoo is up), with
// the level-ups begun by a restart as the game begins a new level.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "app/lib/sim_bot.h"
#include "app/lib/sim_report.h"
#include "app/lib/sim_strategy.h"

namespace app::sim {

struct RunOptions {
  std::string data_dir;  // empty: the shipped data
  std::string clock = "2026-01-05T09:00:00";
  uint64_t seed = 1;
  double hours = 1;
  double frame_step = 1.0 / 60;
  double decide_every = 0.25;  // seconds of game time between two looks of the player
  double sample_every = 10;    // seconds of game time between two samples
  // After a level-up the game is started anew, as a player reopening it, to begin the new level
  // (Restart); or the player plays on in the running game (Stay); or never levels up (Never).
  enum class LevelUp { Restart, Stay, Never };
  LevelUp level_up = LevelUp::Restart;
  Strategy strategy;
  Habits habits;
  // Play and time away in turn, in seconds: play, away, play, ... (empty: play `hours` on end).
  // The run plays the sum of the play spans; each time away the game is left (it loses focus and
  // saves), the wall clock moves on and the game starts again.
  std::vector<double> schedule;
  // Called now and then with the share of the run done (0..1).
  std::function<void(double)> progress;
};

class Simulation {
 public:
  explicit Simulation(RunOptions options);
  ~Simulation();

  // Starts the game. 0, or 2 with error() when the data cannot be read.
  int start();
  // The zoo's names, once started.
  const Catalogue& catalogue() const { return catalogue_; }
  // The strategy the bot will follow; its names can be resolved between start() and run().
  Strategy& strategy() { return opts_.strategy; }
  // Plays the run to its end, once. 0, or 2 with error() when a restart fails.
  int run(Timeline& out);
  const std::string& error() const { return error_; }
  Session& session() { return *session_; }

 private:
  void sample(double now, Timeline& t);
  // Notes the achievements reached since the last look.
  void note_achievements(double now, Timeline& t);
  int restart();
  // Leaves the game for `away` seconds of the wall clock at `now` of play, and starts it again.
  int leave(double now, double away, Timeline& t);

  RunOptions opts_;
  std::unique_ptr<Session> session_;
  Catalogue catalogue_;
  std::unique_ptr<Bot> bot_;
  std::string error_;
  int noted_reached_ = -1;  // achievements reached at the last look; -1 after a start
};

}  // namespace app::sim
