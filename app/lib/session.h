// A running game: the host's services, the data, the world with the main scene, and restarts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/store.h"
#include "platform/world.h"

namespace app {

struct SessionOptions {
  std::string data_dir;  // empty: the data folder next to the program or the source tree
  std::string scene = "Main";
  std::string store_path;  // empty: in memory; a path; or ":memory:"
  std::string clock;       // YYYY-MM-DDTHH:MM:SS, empty: now
  std::string culture = "en-US";
  uint64_t seed = 0;
  bool has_seed = false;
  bool echo_log = true;
  std::string ads;  // advert service settings, as AdService::Configure reads them
  // Set when no store can be kept at all (a browser without storage): the game runs on a store in
  // memory and shows this.
  std::string store_unavailable;
  bool drawn = true;  // false: nothing will show the scene (a simulation)
};

class Session {
 public:
  explicit Session(SessionOptions opts);
  ~Session();

  // Sets up the host and loads the main scene. Returns 0, or 2 when the data or the scene cannot
  // be read (with the reason in error()).
  int start();
  // Quit hooks run, the store is kept, and the main scene starts anew on fresh data; the wall
  // clock goes on from where it was, `away` seconds later (the time the game was closed).
  int restart(double away = 0);
  // As if the program was killed and started again: no quit hooks and no flush; a store in memory
  // is kept as it stands, a store file is read back as last flushed.
  int restart_killed();
  void frame(float dt) {
    world_->step(dt);
    if (host_->store && host_->store->warning_serial() != warning_shown_) show_store_warning();
  }
  // Runs frames of 1/60 s until the game has started: the level scenes are in and the businesses
  // (and, once one is owned, the upgrades) have initialised. Does nothing on a started game.
  void settle();
  void focus(bool has) {
    world_->focus(has);
    if (host_->store && host_->store->warning_serial() != warning_shown_) show_store_warning();
  }
  // Quit hooks, then the store's final flush.
  void quit();

  engine::Host& host() { return *host_; }
  engine::World& world() { return *world_; }
  const SessionOptions& options() const { return opts_; }
  const std::string& error() const { return error_; }
  // Set once data met while playing (a level scene, a template) turned out not to be buildable:
  // the run should end with status 2.
  const std::string* data_failure() const;

  // Where the data folder is when none is given.
  static std::string find_data_dir();

 private:
  int boot(bool keep_store);
  // Puts the store's warning on the screen: the "SaveWarning" template's text, over everything.
  void show_store_warning();

  SessionOptions opts_;
  std::unique_ptr<engine::Host> host_;
  std::unique_ptr<engine::World> world_;
  std::string error_;
  uint64_t warning_shown_ = 0;
};

}  // namespace app
