// Writes the store files of tests/saves/: each NAME.script there is played on a fresh save
// NAME.db by today's game, which then quits as a player would, leaving one complete file.
// Usage: make_save_corpus [SAVES_DIR] [DATA_DIR]   (default: tests/saves data)
//
// Besides the runner's commands the scripts have `upgrade OBJECT NAME`, which buys the upgrade
// of that scene object (names with blanks included), and `payment OBJECT NAME`, which pays
// towards its next level.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "platform/object.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"

namespace fs = std::filesystem;

namespace {

// The moment every corpus game starts at, so the files hold the same times on every run.
constexpr const char* kClock = "2026-12-24T10:00:00";

int make(const fs::path& script, const fs::path& data) {
  fs::path db = script;
  db.replace_extension(".db");
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
  for (int n = 1; n <= 3; ++n) fs::remove(db.string() + ".backup-" + std::to_string(n));
  app::SessionOptions opts;
  opts.data_dir = data.string();
  opts.store_path = db.string();
  opts.clock = kClock;
  opts.seed = 1;
  opts.has_seed = true;
  opts.echo_log = false;
  app::Session session(opts);
  if (session.start() != 0) {
    std::fprintf(stderr, "make_save_corpus: %s\n", session.error().c_str());
    return 2;
  }
  std::ifstream in(script);
  app::Scenario runner(session, std::cout);
  runner.extension = [&](const std::string& cmd, const std::string& rest) {
    if (cmd != "upgrade" && cmd != "payment") return false;
    engine::Object* o = session.world().find_object(rest);
    auto* upgrade = o ? o->get_component<Morvik::UpgradeModule>() : nullptr;
    if (!upgrade) {
      std::cout << "error: no upgrade on '" << rest << "'\n";
      return false;
    }
    if (cmd == "upgrade")
      upgrade->PurchaseUpgrade();
    else
      upgrade->UpgradeUpgradeLevel();
    return true;
  };
  const int rc = runner.run(in);
  session.quit();
  if (rc != 0) {
    std::fprintf(stderr, "make_save_corpus: %s failed\n", script.c_str());
    return rc;
  }
  for (int n = 1; n <= 3; ++n) fs::remove(db.string() + ".backup-" + std::to_string(n));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = argc > 1 ? argv[1] : "tests/saves";
  const fs::path data = argc > 2 ? argv[2] : "data";
  int status = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".script") {
      std::cout << "# " << entry.path().filename().string() << "\n";
      if (int rc = make(entry.path(), data)) status = rc;
    }
  return status;
}
