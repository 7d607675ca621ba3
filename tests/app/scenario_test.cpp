// The scenario runner over the shipped main scene: commands, values, errors and exit status.
#include <gtest/gtest.h>

#include <sstream>

#include "app/lib/scenario.h"
#include "app/lib/session.h"

namespace {

struct ScriptRun {
  std::string out;
  int status = 0;
};

ScriptRun run_script(const std::string& script, app::SessionOptions opts = {}) {
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  if (opts.clock.empty()) opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  ScriptRun r;
  r.status = session.start();
  if (r.status != 0) return r;
  std::ostringstream out;
  app::Scenario sc(session, out);
  std::istringstream in(script);
  r.status = sc.run(in);
  r.out = out.str();
  return r;
}

TEST(ScenarioTest, PrintsValuesInTheirShortestForms) {
  ScriptRun r = run_script(
      "frames 10\n"
      "print GameManager.Currency[0].Name\n"
      "print GameManager.Currency[0].Amount\n"
      "print GameManager.Level\n"
      "print GameManager.HasLoaded\n"
      "print GameManager.startCashCurves[1].value\n"
      "print HUD/LevelPanel/LevelUpButton:Button.active\n"
      "call NumberFormat.FormatEveryThirdPower 1500000 \"N0\" \"N3\"\n"
      "call NumberFormat.FormatEveryThirdPower 1e306 \"N0\" \"N3\"\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "GameManager.Currency[0].Name = \"Cash\"\n"
            "GameManager.Currency[0].Amount = 100\n"
            "GameManager.Level = 1\n"
            "GameManager.HasLoaded = true\n"
            "GameManager.startCashCurves[1].value = 100\n"
            "HUD/LevelPanel/LevelUpButton:Button.active = false\n"
            "NumberFormat.FormatEveryThirdPower = \"1.500 M\"\n"
            "NumberFormat.FormatEveryThirdPower = none\n");
}

TEST(ScenarioTest, ErrorsNameTheLineAndTheRunGoesOnWithStatusOne) {
  ScriptRun r = run_script(
      "jump 3\n"
      "print Nobody:GameManager.Level\n"
      "print GameManager.NoSuchField\n"
      "call GameManager.NoSuchOperation\n"
      "print GameManager.Currency[7]\n"
      "print GameManager.Level\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("error: jump 3: unknown command 'jump'"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("error: print Nobody:GameManager.Level: no scene object named 'Nobody'"),
            std::string::npos);
  EXPECT_NE(r.out.find("unknown field 'NoSuchField' of GameManager"), std::string::npos);
  EXPECT_NE(r.out.find("unknown operation 'NoSuchOperation'"), std::string::npos);
  EXPECT_NE(r.out.find("index 7 is past the end"), std::string::npos);
  EXPECT_NE(r.out.find("GameManager.Level = 1\n"), std::string::npos);
}

TEST(ScenarioTest, StoreCommandsAndSetWork) {
  ScriptRun r = run_script(
      "store set k int 5\n"
      "store set f float 0.5\n"
      "store set t text \"a \\\"b\\\"\"\n"
      "store print k\nstore print f\nstore print t\nstore print missing\n"
      "store delete k\nstore print k\n"
      "set GameManager.GlobalSpeedM = 2.5\n"
      "print GameManager.GlobalSpeedM\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "k = int 5\nf = float 0.5\nt = text \"a \\\"b\\\"\"\nmissing = none\nk = none\n"
            "GameManager.GlobalSpeedM = 2.5\n");
}

TEST(ScenarioTest, HiddenButtonsIgnoreClicks) {
  ScriptRun r =
      run_script("frames 1\nclick HUD/LevelPanel/LevelUpButton:Button\nprint GameManager.Level\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "note: not clickable: HUD/LevelPanel/LevelUpButton:Button\n"
            "GameManager.Level = 1\n");
}

TEST(ScenarioTest, DataThatCannotBeReadEndsWithStatusTwo) {
  app::SessionOptions opts;
  opts.scene = "../secrets";
  EXPECT_EQ(run_script("frames 1\n", opts).status, 2);
  opts.scene = "NoSuchScene";
  EXPECT_EQ(run_script("frames 1\n", opts).status, 2);
  opts = {};
  opts.clock = "2026-13-45T99:00:00";
  EXPECT_EQ(run_script("frames 1\n", opts).status, 2);
}

}  // namespace
