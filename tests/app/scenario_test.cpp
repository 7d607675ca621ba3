// The scenario runner over the shipped main scene: commands, values, errors and exit status.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "platform/sqlite_store.h"

namespace {

// A run that fails at the start has its status here and an empty output, since no script line was
// reached.
struct ScriptRun {
  std::string out;
  int status = 0;
};

// The clock is fixed unless the caller sets one, so results don't depend on the day of the run.
// The session ends with the call: a second call with the same store path opens what the first one
// left on disk.
ScriptRun run_script(const std::string& script, app::SessionOptions opts = {}) {
  if (opts.data_dir.empty()) opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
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
            "NumberFormat.FormatEveryThirdPower = \"1,000.000 CENTI\"\n");
}

// Each of the first five lines fails in its own way: command, object, field, operation, index. The
// valid print at the end shows that the lines after an error still run, while the status stays 1.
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

// A bad count or time runs no frame at all, and a refused line leaves game time free to move on.
TEST(ScenarioTest, FramesAndWaitTakeOnlyWholeBoundedNumbers) {
  const std::string buy = "click TIGER:BusinessModule.PurchaseButton\n";
  const std::string after = "wait 1\nprint TIGER:BusinessModule.TimerSlider.fill\n";
  // The control run buys and waits without a bad line between. The timer's fill depends on the
  // game time passed since the purchase, so a refused line that let even some of its time through
  // would change the printed value.
  const ScriptRun control = run_script(buy + after);
  ASSERT_EQ(control.status, 0) << control.out;
  const char* count = "is not a whole number from 0 to 10000000";
  const char* time = "is not a number of seconds from 0 to 3600";
  const char* wait = "wait wants a number of seconds from 0 to 100000";
  // The rows cover fractions, signs, trailing letters, non-finite values and missing arguments.
  // 10000001 is one past the largest count. In the last row each number is within its own range,
  // but 10000000 frames of 3600 s make 3.6e10 s, over the limit of 1e9 s on game time as a whole.
  const struct {
    const char* line;
    const char* why;
  } rows[] = {
      {"frames 2.5", count},
      {"frames 1e99", count},
      {"frames -1", count},
      {"frames 3abc", count},
      {"frames 10000001", count},
      {"frames 1 1e15", time},
      {"frames 1 nan", time},
      {"frames 1 -0.5", time},
      {"frames 1 0.1s", time},
      {"frames", "frames wants N [DT]"},
      {"wait 3abc", wait},
      {"wait nan", wait},
      {"wait inf", wait},
      {"wait -1", wait},
      {"wait 1e6", wait},
      {"wait", wait},
      {"frames 10000000 3600", "game time would pass 1000000000 s"},
  };
  for (const auto& row : rows) {
    const ScriptRun r = run_script(buy + row.line + "\n" + after);
    EXPECT_EQ(r.status, 1) << row.line;
    EXPECT_NE(r.out.find(std::string("error: ") + row.line + ": "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(row.why), std::string::npos) << r.out;
    // Finding the control's output in full means that the wait after the refused line moved the
    // timer exactly as far as it does without that line.
    EXPECT_NE(r.out.find(control.out), std::string::npos) << row.line << "\n" << r.out;
  }
}

// NaN reaches no field through `set`: refused with the line named, the value and its save kept.
TEST(ScenarioTest, SetRefusesNotANumberAndKeepsTheValue) {
  // Losing focus makes the game save, so the last print shows the stored amount beside the live
  // values printed before it.
  const std::string keep =
      "print GameManager.Currency[0].Amount\nprint GameManager.GlobalSpeedM\nfocus lost\n"
      "store print Currency_Cash\n";
  const ScriptRun control = run_script("frames 10\n" + keep);
  ASSERT_EQ(control.status, 0) << control.out;
  // The second line has a sign and mixed case, so the refusal can't hang on one spelling of the
  // word.
  for (const char* line :
       {"set GameManager.Currency[0].Amount = nan", "set GameManager.Currency[0].Amount = -NaN",
        "set GameManager.GlobalSpeedM = nan"}) {
    const ScriptRun r = run_script(std::string("frames 10\n") + line + "\n" + keep);
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_NE(r.out.find(std::string("error: ") + line + ": bad value '"), std::string::npos)
        << r.out;
    // The control's output must follow the message directly, which checks the live cash, the speed
    // and the stored cash in one comparison.
    EXPECT_NE(r.out.find("it is not a number; nothing was set\n" + control.out), std::string::npos)
        << r.out;
  }
}

// The expression of a call ends where its arguments begin, whichever of them names an object.
TEST(ScenarioTest, CallArgumentsMayNameObjectsWithBlanksAndColons) {
  // A blank may belong to an object's name, as in "BusinessModule FRIES", or part two arguments.
  // The third call has such a name in the callee itself, and in the fourth the colon sits inside
  // quotes, so it names no object. In the last no object matches, and the error gives the word
  // with the colon as the bad argument. That call alone makes the status 1.
  ScriptRun r = run_script(
      "call Calculator.CashToPurchase TIGER:BusinessModule\n"
      "call Calculator.CashToPurchase BusinessModule FRIES:BusinessModule\n"
      "call BusinessModule FRIES:BusinessModule.getLevelBusiness\n"
      "call NumberFormat.FormatEveryThirdPower 1500 \"a:b\" \"N3\"\n"
      "call Calculator.CashToPurchase Nobody Here:BusinessModule\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Calculator.CashToPurchase = 10\n"
            "Calculator.CashToPurchase = 50\n"
            "BusinessModule FRIES:BusinessModule.getLevelBusiness = 0\n"
            "NumberFormat.FormatEveryThirdPower = \"1500\"\n"
            "error: call Calculator.CashToPurchase Nobody Here:BusinessModule: bad argument "
            "'Here:BusinessModule': no scene object named 'Here'\n");
}

// The README's example does what it says: it buys, collects and is paid.
TEST(ScenarioTest, TheReadmeExampleRunsAsWritten) {
  std::ifstream in(std::string(MENAGERIE_SOURCE_DIR) + "/README.md");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t example = text.find("Example:\n\n```\n");
  // Without this stop a missing example would go unnoticed here: adding 13 to npos wraps round to
  // 12, and some other part of the text would be run as the script.
  ASSERT_NE(example, std::string::npos);
  const size_t from = example + 13, to = text.find("```", from);
  ScriptRun r = run_script(text.substr(from, to - from));
  EXPECT_EQ(r.status, 0) << r.out;
  // A click on a hidden button prints a note and leaves the status at 0, so the status alone
  // wouldn't show that the example's clicks did anything.
  EXPECT_EQ(r.out.find("note:"), std::string::npos) << r.out;
  EXPECT_NE(
      r.out.find("TIGER:BusinessModule.OwnedTotal = 1\nGameManager.Currency[0].Amount = 94.5"),
      std::string::npos)
      << r.out;
}

TEST(ScenarioTest, StoreCommandsAndSetWork) {
  // Values print with their type, and quotes inside a text come back escaped as they were typed. A
  // key that was never set and one that was deleted both print as none, which is not an error.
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

// A write shows on the next frame, also in what a frame keeps between frames: the payout label
// follows a manager's level set on its profile at once.
TEST(ScenarioTest, AWriteShowsOnTheNextFrame) {
  const std::string payout = "print TIGER:BusinessModule.CollectText.text\n";
  // The large amount of cash pays for both the business and its manager, whose purchase turns the
  // label to automatic collecting. The level is then set straight on the profile, with no purchase
  // that could refresh the label, so the change from 5 to 11 must come from the single frame that
  // follows.
  ScriptRun r = run_script(
      "set GameManager.Currency[0].Amount = 1e9\nframes 10\n"
      "click TIGER:BusinessModule.PurchaseButton\nframes 3\n"
      "click UpgradeModule:UpgradeModule.UpgradePurchaseButton\nframes 3\n" +
      payout + "set UpgradeModule:UpgradeModule.Upgrade_Profile.Level_Current = 5\nframes 1\n" +
      payout);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "TIGER:BusinessModule.CollectText.text = \"AUTO COLLECTING! 5\"\n"
            "TIGER:BusinessModule.CollectText.text = \"AUTO COLLECTING! 11\"\n");
}

// An upgrade card follows the runner on the next frame: a label the runner writes is restored,
// a phrase it sets on the card's profile shows.
TEST(ScenarioTest, AnUpgradeCardFollowsTheRunnerOnTheNextFrame) {
  const std::string card = "UpgradeModule:UpgradeModule.";
  const std::string buyText = "print " + card + "UpgradePurchaseButtonText.text\n";
  // The same label is printed three times. "SOLD" is written to the label itself and is gone one
  // frame later, because the card fills it from the profile; "TAKE" is written to the profile and
  // so stays visible.
  ScriptRun r = run_script(
      "set GameManager.Currency[0].Amount = 1e9\nframes 10\n"
      "click TIGER:BusinessModule.PurchaseButton\nframes 3\n" +
      buyText + "set " + card + "UpgradePurchaseButtonText.text = \"SOLD\"\nframes 1\n" + buyText +
      "set " + card + "Upgrade_Profile.PurchaseButton_Purchase_Phrase = \"TAKE\"\nframes 1\n" +
      buyText);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string shown = card + "UpgradePurchaseButtonText.text = ";
  EXPECT_EQ(r.out, shown + "\"HIRE!\"\n" + shown + "\"HIRE!\"\n" + shown + "\"TAKE\"\n");
}

// A key the runner's store command changes is written again by the next save, here the one of a
// business purchase.
TEST(ScenarioTest, ASaveAfterAStoreCommandPutsBackWhatTheGameHolds) {
  // A manager's key and an achievement's flag, both written by the save before.
  for (const std::string key : {"Upgrade_IsOwned_Manager_Tiger", "Achievement_GrandOpening"}) {
    SCOPED_TRACE(key);
    // Both keys are in the store once the manager is hired. The print after the delete proves that
    // the key is really gone, and the second purchase then saves again. A save that wrote only
    // what changed in the game since the last one would leave the key missing, as neither the
    // manager nor the achievement changed.
    ScriptRun r = run_script(
        "set GameManager.Currency[0].Amount = 1e9\nframes 10\n"
        "click TIGER:BusinessModule.PurchaseButton\nframes 3\n"
        "click UpgradeModule:UpgradeModule.UpgradePurchaseButton\nframes 3\n"
        "store delete " +
        key + "\nstore print " + key + "\n" +
        "click TIGER:BusinessModule.PurchaseButton\nframes 1\nstore print " + key + "\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, key + " = none\n" + key + " = int 1\n");
  }
}

// A position is a record the runner reads by value: through the object's property, an operation
// returning it, or a component's pseudo-field; a change to part of it reaches the object.
TEST(ScenarioTest, ScenePositionsAreReadAndSetThroughTheRunner) {
  const std::string pond = "TIGER/Pen/Open/Pond:Object";
  // The pond's position is relative to its parents, while WorldPosition adds theirs: with TIGER at
  // (-35, 0, 8) and the pond at (1.5, 0.25, -2), the result is (-33.5, 0.25, 6). Index 2 of a
  // position is z, so setting it through the module moves the same object that was given x = -35
  // before. The last two lines, an unknown part and a text for a number, are refused and make the
  // status 1.
  ScriptRun r = run_script(
      "set TIGER:Object.position = WOLF:Object.position\n"
      "print TIGER:Object.position\n"
      "set TIGER:Object.position.x = -35\n"
      "set TIGER:BusinessModule.position[2] = 8\n"
      "print TIGER:BusinessModule.position\n"
      "set " +
      pond +
      ".position.x = 1.5\n"
      "set " +
      pond +
      ".position.y = 0.25\n"
      "set " +
      pond +
      ".position.z = -2\n"
      "print " +
      pond +
      ".position.y\n"
      "call " +
      pond +
      ".WorldPosition\n"
      "set " +
      pond +
      ".position.w = 1\n"
      "set " +
      pond + ".position.x = \"far\"\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out,
            "TIGER:Object.position = {x: -24.4, y: 0, z: -3.18}\n"
            "TIGER:BusinessModule.position = [-35, 0, 8]\n" +
                pond + ".position.y = 0.25\n" + pond +
                ".WorldPosition = {x: -33.5, y: 0.25, z: 6}\n"
                "error: set " +
                pond + ".position.w = 1: unknown field 'w' of Vec3\n" + "error: set " + pond +
                ".position.x = \"far\": x: expected a number\n");
}

TEST(ScenarioTest, HiddenButtonsIgnoreClicks) {
  // A player couldn't press a button that isn't shown, so the click has no effect and the level
  // stays 1. It counts as a note and not as an error, hence status 0.
  ScriptRun r =
      run_script("frames 1\nclick HUD/LevelPanel/LevelUpButton:Button\nprint GameManager.Level\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "note: not clickable: HUD/LevelPanel/LevelUpButton:Button\n"
            "GameManager.Level = 1\n");
}

TEST(ScenarioTest, DataThatCannotBeReadEndsWithStatusTwo) {
  // Status 2 means that the game couldn't be started from its data or options, as opposed to 1 for
  // a script with a failing line. The first scene name tries to step out of its folder, the second
  // doesn't exist, and the clock has a month 13.
  app::SessionOptions opts;
  opts.scene = "../secrets";
  EXPECT_EQ(run_script("frames 1\n", opts).status, 2);
  opts.scene = "NoSuchScene";
  EXPECT_EQ(run_script("frames 1\n", opts).status, 2);
  // The bad scene is cleared, so that the third run can fail only because of the clock.
  opts = {};
  opts.clock = "2026-13-45T99:00:00";
  EXPECT_EQ(run_script("frames 1\n", opts).status, 2);
}

TEST(ScenarioTest, DataFoundBrokenWhilePlayingEndsTheRunWithStatusTwo) {
  // The enclosure template includes itself; the first level scene to use it is added a few
  // frames into the run.
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("menagerie_loop_" + std::to_string(getpid()));
  fs::remove_all(data);
  // The test works on its own copy of the data, because it is about to break a template.
  fs::copy(std::string(MENAGERIE_SOURCE_DIR) + "/data", data, fs::copy_options::recursive);
  const fs::path plot = data / "templates" / "AnimalPlot.json";
  std::string text;
  {
    std::ifstream in(plot);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const size_t children = text.find("\"children\": [");
  ASSERT_NE(children, std::string::npos);
  // The searched text is 13 characters long, so the new child goes in right after the bracket. Its
  // closing comma relies on the template having at least one child already; in an empty list it
  // would make the JSON invalid and bring a different error.
  text.insert(children + 13, R"({"template": "AnimalPlot", "name": "loop"}, )");
  // The unnamed stream is closed at the end of this statement, so the whole template is on disk
  // before the session reads it.
  std::ofstream(plot) << text;
  app::SessionOptions opts;
  opts.data_dir = data.string();
  ScriptRun r = run_script("frames 30\nprint GameManager.Level\n", opts);
  // Removed before the checks, so the copy is gone even when one of them fails.
  fs::remove_all(data);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("error: frames 30: " + plot.string() +
                       ": AnimalPlot.AnimalPlot/loop: the template 'AnimalPlot' includes itself"),
            std::string::npos)
      << r.out;
  // The print that follows must not have run: unlike a faulty script line, broken data stops the
  // script where it is.
  EXPECT_EQ(r.out.find("GameManager.Level ="), std::string::npos) << "the run went on";
}

TEST(ScenarioTest, ClockJumpsStayWithinTheCalendarAndSaySo) {
  // Finite jumps that are too large stop at the nearest end of the calendar, year 9999 or year 1.
  // Infinity and NaN give no such end, and the year stays 2026. A jump of 86400 s is one day, from
  // January 1 to 2, and passes without a note.
  struct Case {
    const char* jump;
    const char* year;  // stored as the last save time
    bool note;
  };
  for (const Case& c : {Case{"+1e300", "int 9999", true}, Case{"-1e300", "int 1", true},
                        Case{"+inf", "int 2026", true}, Case{"+nan", "int 2026", true},
                        Case{"+86400", "int 2026", false}}) {
    SCOPED_TRACE(c.jump);
    // Losing focus saves the game, which is what puts the year of the moved clock into the store.
    ScriptRun r = run_script(std::string("frames 2\nclock ") + c.jump +
                             "\nfocus lost\nstore print LastPlayed_Year\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(std::string("LastPlayed_Year = ") + c.year + "\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("note: clock " + std::string(c.jump) +
                         ": the wall clock stays between years 1 and 9999") != std::string::npos,
              c.note)
        << r.out;
  }
}

TEST(ScenarioTest, ASaveThatCannotBeWrittenIsToldOnScreenAndTheProgressKept) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie_unwritable_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  app::SessionOptions opts;
  opts.store_path = (dir / "save.db").string();
  // This run leaves a complete save with one Tiger bought, so the next one has existing rows to
  // update.
  ASSERT_EQ(run_script("frames 30\nclick TIGER:BusinessModule.PurchaseButton\n", opts).status, 0);
  {
    engine::Log log;
    log.set_echo(false);
    auto store = engine::SqliteStore::open(opts.store_path, log);
    ASSERT_TRUE(store);
  }
  // From now on the file refuses every change of a row.
  {
    // The trigger stops updates but not reads, so the next session loads the game as usual and
    // meets the failure only when it saves. The connection is closed again before that session
    // opens the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(opts.store_path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER t BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // The first print is meant to fail, as the warning doesn't exist until a save goes wrong. The
  // purchase then triggers the save that is refused, and one frame later the banner is up. The
  // restart loads the game again from the store, so the two cash lines compare the amount before
  // it with the amount read back.
  ScriptRun r = run_script(
      "frames 30\n"
      "print SaveWarning:Canvas.active\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "frames 1\n"
      "print SaveWarning:Canvas.active\n"
      "print SaveWarning/Banner/Text:Text.text\n"
      "print GameManager.Currency[0].Amount\n"
      "restart\n"
      "frames 30\n"
      "print GameManager.Currency[0].Amount\n",
      opts);
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 1) << r.out;  // no banner before the first save that fails
  EXPECT_NE(r.out.find("error: print SaveWarning:Canvas.active: no scene object"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("SaveWarning:Canvas.active = true\n"
                       "SaveWarning/Banner/Text:Text.text = \"Your save file could not be "
                       "written."),
            std::string::npos)
      << r.out;
  // The second purchase is in the fresh file: the restart reads back the cash it left.
  const std::string cash = "GameManager.Currency[0].Amount = ";
  // The first and last match are the prints before and after the restart. Equal positions would
  // mean that the cash was printed once or not at all, and the comparison below would prove
  // nothing.
  const size_t before = r.out.find(cash), after = r.out.rfind(cash);
  ASSERT_NE(before, after) << r.out;
  const std::string left = r.out.substr(before, r.out.find('\n', before) - before);
  // The rest of the output from the last match must be this one line, so the second amount is
  // compared to its end and nothing may follow it.
  EXPECT_EQ(r.out.substr(after), left + "\n");
  // The start cash of 100 less 10 for the first Tiger is 90. Another amount shows that the restart
  // didn't simply fall back to the state before the second purchase.
  EXPECT_NE(left, cash + "90");
}

}  // namespace
