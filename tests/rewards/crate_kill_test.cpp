// A crate's charge and its prize reach the save together: a game killed during the spin, after
// something else saved, starts again with both, as if the spin had played to its end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"

namespace fs = std::filesystem;

namespace {

// Plays `script` on a fresh save file and returns what it printed.
std::string Play(const std::string& script) {
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie-crate-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string printed;
  {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.store_path = (dir / "save.db").string();
    opts.clock = "2026-03-01T09:30:00";
    opts.seed = 7;
    opts.has_seed = true;
    app::Session session(opts);
    EXPECT_EQ(session.start(), 0) << session.error();
    std::ostringstream out;
    app::Scenario runner(session, out);
    std::istringstream in(script);
    EXPECT_EQ(runner.run(in), 0) << out.str();
    printed = out.str();
  }
  fs::remove_all(dir);
  return printed;
}

constexpr const char* kBuy =
    "frames 30\n"
    "set GameManager.Currency[1].Amount = 20\n"
    "focus lost\n"
    "print GameManager.Currency[0].Amount\n"
    "call Shop.Shop_Purchase_GoldLoot\n"  // too dear: nothing happens
    "call Shop.Shop_Purchase_BronzeLoot\n"
    "wait 1\n"
    "focus lost\n";  // a save during the spin
constexpr const char* kAfter =
    "frames 10\n"
    "print GameManager.Currency[0].Amount\n"
    "print GameManager.Currency[1].Amount\n";

TEST(CrateKill, AKillDuringTheSpinKeepsTheChargeAndThePrize) {
  const std::string played = Play(std::string(kBuy) +
                                  "wait 4\n"
                                  "click RewardManager.CollectButton\n"
                                  "restart killed\n" +
                                  kAfter);
  const std::string killed = Play(std::string(kBuy) + "restart killed\n" + kAfter);
  EXPECT_EQ(killed, played);
  // What the fault left: the crate's 8 Tokens gone and no prize.
  const std::string cash_line = played.substr(0, played.find('\n') + 1);
  EXPECT_NE(played, cash_line + cash_line + "GameManager.Currency[1].Amount = 12\n") << played;
}

}  // namespace
