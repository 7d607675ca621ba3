// A running game: host set-up, data, the main scene, restarts.
#include "app/lib/session.h"

#include <filesystem>
#include <unistd.h>

#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "app/lib/register_types.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/culture.h"
#include "platform/event.h"
#include "platform/headless/headless_host.h"
#include "platform/memory_store.h"
#include "platform/sqlite_store.h"
#include "platform/widgets.h"
#include "rewards/RewardManager.h"

namespace fs = std::filesystem;

namespace app {

// Only the options are stored here: host_ and world_ stay null until start() runs, so host(),
// world() and frame() must not be used before it.
Session::Session(SessionOptions opts) : opts_(std::move(opts)) {}

// The world was built on a reference to the host, so it goes first.
Session::~Session() {
  world_.reset();
  host_.reset();
}

// Takes the first match: a non-empty MENAGERIE_DATA, unchecked; then a folder near the program
// that holds "scenes"; then the built-in default; then "data" under the working directory. For
// /opt/zoo/bin/game it tries /opt/zoo/bin/data, /opt/zoo/data and /opt/zoo/share/menagerie/data.
std::string Session::find_data_dir() {
  std::error_code ec;
  if (const char* env = std::getenv("MENAGERIE_DATA"); env && *env) return env;
  char buf[4096];
  // readlink() writes no terminating zero, so one byte is left free for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    fs::path exe = fs::path(buf).parent_path();
    for (fs::path p :
         {exe / "data", exe.parent_path() / "data", exe.parent_path() / "share/menagerie/data"})
      if (fs::is_directory(p / "scenes", ec)) return p.string();
  }
#ifdef MENAGERIE_DEFAULT_DATA
  if (fs::is_directory(fs::path(MENAGERIE_DEFAULT_DATA) / "scenes", ec))
    return MENAGERIE_DEFAULT_DATA;
#endif
  return "data";
}

int Session::start() {
  return boot(false);
}

// Shared by the first start and both restarts. On failure it returns 2 with error_ set, and world_
// may still be null.
int Session::boot(bool keep_store) {
  std::unique_ptr<engine::KeyValueStore> kept;
  // A store that keeps its values in memory only is kept as it is: reopening would lose them.
  if (keep_store && host_) {
    // Taken out before the host is destroyed, since the host owns the store. A writable file store
    // is not kept: it goes with the host and is opened again from its path.
    auto* file = dynamic_cast<engine::SqliteStore*>(host_->store.get());
    if (dynamic_cast<engine::MemoryStore*>(host_->store.get()) || (file && file->read_only()))
      kept = std::move(host_->store);
  }
  world_.reset();
  host_.reset();
  Morvik::GameManager::Instance.reset();
  Morvik::CameraController::Instance.reset();
  Morvik::RewardManager::Instance.reset();

  // Once per process, not per session: restarts and further sessions reuse the registered types.
  static bool registered = false;
  if (!registered) {
    Morvik::register_all_types();
    registered = true;
  }

  host_ = std::make_unique<engine::Host>();
  engine::Host& h = *host_;
  h.log.set_echo(opts_.echo_log);
  // The log belongs to the host, so each boot has to point events at the new one.
  engine::Event::set_log(&h.log);

  engine::CultureId culture;
  if (!engine::Culture::from_name(opts_.culture, culture)) {
    error_ = "unknown culture '" + opts_.culture + "' (use en-US, de-DE or invariant)";
    return 2;
  }
  engine::Culture::set_current(culture);

  if (!opts_.clock.empty()) {
    engine::DateTime t;
    if (!engine::DateTime::parse(opts_.clock, t)) {
      error_ = "--clock wants YYYY-MM-DDTHH:MM:SS, got '" + opts_.clock + "'";
      return 2;
    }
    h.wall.set(t);
  }
  // A restart seeds again, so a fixed seed begins the same random sequence anew.
  if (opts_.has_seed) h.random.seed(opts_.seed);
  h.render.drawn = opts_.drawn;
  std::string why_ads;

  // The kept store is tested first; otherwise a restart would put an empty one in its place.
  if (kept) {
    h.store = std::move(kept);
  } else if (!opts_.store_unavailable.empty()) {
    h.log.error("Progress is kept in memory only: " + opts_.store_unavailable);
    h.store = std::make_unique<engine::MemoryStore>();
    h.store->set_warning("Your progress cannot be saved here (" + opts_.store_unavailable +
                         "): what you do now is lost when the page closes.");
  } else if (opts_.store_path.empty() || opts_.store_path == ":memory:") {
    h.store = std::make_unique<engine::MemoryStore>();
  } else {
    h.store = engine::open_or_memory(opts_.store_path, h.log);
  }

  engine::headless::install(h);  // a window host replaces what it does itself
  if (!opts_.ads.empty() && !h.ads->Configure(opts_.ads, why_ads)) {
    error_ = "--ads " + why_ads;
    return 2;
  }
  std::string data = opts_.data_dir.empty() ? find_data_dir() : opts_.data_dir;
  h.assets = std::make_unique<engine::Assets>(h, data);
  if (!h.assets->load_all()) {
    error_ = "the data folder '" + data + "' cannot be read";
    return 2;
  }
  if (!h.assets->fatal_error().empty()) {
    error_ = h.assets->fatal_error();
    return 2;
  }
  world_ = std::make_unique<engine::World>(h);
  std::string why;
  if (!h.assets->valid_scene_name(opts_.scene, &why)) {
    error_ = why;
    return 2;
  }
  world_->load_scene_now(opts_.scene);
  // Loading returns no status, so failures are read from the assets afterwards, the fatal error
  // first because it carries its own text.
  if (!h.assets->fatal_error().empty()) {
    error_ = h.assets->fatal_error();
    return 2;
  }
  if (h.assets->scene_failed()) {
    error_ = "the scene '" + opts_.scene + "' cannot be read";
    return 2;
  }
  // Serial 0 means no warning so far. One raised while the store was opened can be shown only now
  // that there is a world to hold the banner.
  warning_shown_ = 0;
  if (h.store->warning_serial() != 0) show_store_warning();
  return 0;
}

void Session::show_store_warning() {
  engine::KeyValueStore& store = *host_->store;
  // Recorded before the banner is built, so a missing template is logged once per warning and not
  // on every frame.
  warning_shown_ = store.warning_serial();
  engine::World& w = *world_;
  engine::Object* banner = w.find_object("SaveWarning", true);
  if (!banner) banner = host_->assets->instantiate_template(w, "SaveWarning", nullptr);
  engine::Text* text = banner ? banner->get_component_in_children<engine::Text>() : nullptr;
  if (!text) {
    host_->log.error("Session:  -No \"SaveWarning\" template to show: " + store.warning());
    return;
  }
  text->set_text(store.warning());
  banner->SetActive(!store.warning().empty());
}

int Session::restart(double away) {
  // As if the player closed the game and opened it again: quit hooks, the store written out and
  // read back, the main scene from scratch on fresh data.
  // The wall clock goes on from where it was, plus the time the game stayed closed.
  world_->quit();
  if (host_->store) host_->store->flush();
  // Read before boot() replaces the host and its clock. Whole seconds survive: 100.7 with 60 away
  // gives 160.
  const double wall = host_->wall.seconds();
  const int rc = boot(true);
  if (rc == 0) {
    host_->wall.set(engine::DateTime::from_seconds(static_cast<int64_t>(wall)));
    host_->wall.advance(away);
  }
  return rc;
}

// The pointer leads into the current assets and dangles after a restart.
const std::string* Session::data_failure() const {
  if (!host_ || !host_->assets || host_->assets->fatal_error().empty()) return nullptr;
  return &host_->assets->fatal_error();
}

int Session::restart_killed() {
  const double wall = host_->wall.seconds();
  const int rc = boot(true);
  if (rc == 0) host_->wall.set(engine::DateTime::from_seconds(static_cast<int64_t>(wall)));
  return rc;
}

void Session::settle() {
  // Each stage's modules start in the frame that sees its flag or in the next one, as their
  // routines come before or after the game manager's.
  constexpr int kMaxFrames = 600;
  // Both waits share these 600 frames, 10 seconds of game time; when they run out, settle()
  // returns without reporting it.
  int left = kMaxFrames;
  auto run_until = [&](auto done) {
    bool waited = false;
    while (!done() && left-- > 0) {
      frame(1.f / 60);
      waited = true;
    }
    // One more frame lets routines that ran before the flag was set see it.
    if (waited) frame(1.f / 60);
  };
  auto gm = [] { return Morvik::GameManager::Instance.get(); };
  run_until([&] { return !gm() || gm()->HasLoaded; });
  // With no business owned there is nothing to wait for, and a missing manager also ends the wait.
  run_until([&] { return !gm() || gm()->Business.empty() || gm()->hasLoadedAllBusinesses; });
}

void Session::quit() {
  world_->quit();
  // Flushed after the hooks, so that what they store is written too.
  if (host_->store) host_->store->flush();
}

}  // namespace app
