// The shipped zoo in a session, with a script runner and quick access to its reward manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "core/GameManager.h"
#include "platform/store.h"
#include "rewards/RewardManager.h"

namespace rewards_test {

// Runs the whole shipped game on an in-memory store with a fixed clock and seed, so that a test
// draws the same rewards on every run. Tests drive it with script lines through run(), or read and
// change the live objects through the accessors. gm() and rm() look up the global instance on
// every call, so a test that scripts a restart should ask again and not keep an earlier reference.
class RewardGame {
 public:
  explicit RewardGame(std::string clock = "2026-03-01T09:30:00") {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = std::move(clock);
    opts.store_path = ":memory:";
    opts.seed = 7;
    opts.has_seed = true;
    session_ = std::make_unique<app::Session>(opts);
    EXPECT_EQ(session_->start(), 0) << session_->error();
    runner_ = std::make_unique<app::Scenario>(*session_, out_);
  }
  std::string run(const std::string& lines) {
    // Empties the buffer first, so the result holds only what these lines printed.
    out_.str("");
    std::istringstream in(lines);
    runner_->run(in);
    EXPECT_EQ(runner_->status(), 0) << out_.str();
    return out_.str();
  }
  std::string print(const std::string& expr) {
    std::string out = run("print " + expr + "\n");
    const std::string head = expr + " = ";
    // For "GameManager.Currency[1].Amount = 12\n" this leaves "12". Output that does not begin
    // with the expression is returned whole, less its last newline.
    if (out.rfind(head, 0) == 0) out = out.substr(head.size());
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  app::Session& session() { return *session_; }
  engine::KeyValueStore& store() { return *session_->host().store; }
  engine::Log& log() { return session_->host().log; }
  Morvik::GameManager& gm() { return *Morvik::GameManager::Instance; }
  Morvik::RewardManager& rm() { return *Morvik::RewardManager::Instance; }
  double cash() { return gm().Currency[0]->Amount; }
  double tokens() { return gm().Currency[1]->Amount; }
  bool panel_open() { return rm().RewardPanelMain->blocksRaycasts; }
  // Clicks the panel's collect button as a player would; false when it ignored the click.
  bool collect() { return rm().CollectButton->Click(); }

 private:
  // The order matters: members are destroyed from last to first, so the runner goes before the
  // session and the stream it was built on.
  std::ostringstream out_;
  std::unique_ptr<app::Session> session_;
  std::unique_ptr<app::Scenario> runner_;
};

}  // namespace rewards_test
