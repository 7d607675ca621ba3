// Saving, restarting, levelling up and resetting the shipped zoo, through the scenario runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

#include "app/lib/scenario.h"
#include "business/BusinessModule.h"
#include "app/lib/session.h"
#include "core/GameManager.h"
#include "core/GameModule.h"
#include "core/NumberFormat.h"
#include "core/StoredNumber.h"
#include "platform/log.h"
#include "platform/culture.h"
#include "platform/world.h"
#include "platform/store.h"

namespace fs = std::filesystem;

namespace {

// A session over the shipped data with a script runner that returns what each line printed.
class Game {
 public:
  explicit Game(std::string store = ":memory:") {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = "2026-03-01T09:30:00";
    opts.store_path = std::move(store);
    session_ = std::make_unique<app::Session>(opts);
    EXPECT_EQ(session_->start(), 0) << session_->error();
    runner_ = std::make_unique<app::Scenario>(*session_, out_);
  }
  std::string run(const std::string& lines) {
    out_.str("");
    std::istringstream in(lines);
    runner_->run(in);
    EXPECT_EQ(runner_->status(), 0) << out_.str();
    return out_.str();
  }
  app::Session& session() { return *session_; }
  engine::KeyValueStore& store() { return *session_->host().store; }
  Morvik::GameManager& gm() { return *Morvik::GameManager::Instance; }

 private:
  std::ostringstream out_;
  std::unique_ptr<app::Session> session_;
  std::unique_ptr<app::Scenario> runner_;
};

const char* kState =
    "print GameManager.Currency[0].Amount\n"
    "print GameManager.Currency[1].Amount\n"
    "print GameManager.Level\n"
    "print GameManager.TotalAmountCollected\n"
    "print GameManager.LevelAmountCollected\n"
    "print HUD/LevelPanel/LevelBar:Slider.value\n"
    "print TIGER:BusinessModule.OwnedTotal\n"
    "store print Business_Progress_Tiger\n"
    "print BusinessModule FRIES:BusinessModule.OwnedTotal\n"
    "store print Business_Progress_Fries\n"
    "print HUD/Cash Panel/Amount:Text.text\n";

TEST(SaveTest, APlayedZooComesBackExactlyAsSaved) {
  fs::path file =
      fs::temp_directory_path() / ("menagerie_save_test_" + std::to_string(::getpid()) + ".db");
  fs::remove(file);
  std::string before;
  {
    Game g(file.string());
    g.run(
        "frames 10\n"
        "click TIGER:BusinessModule.PurchaseButton\n"
        "wait 4\n"
        "click TIGER:BusinessModule.CollectButton\n"
        "click TIGER:BusinessModule.PurchaseButton\n"
        "click BusinessModule FRIES:BusinessModule.PurchaseButton\n"
        "wait 1.3\n"
        "focus lost\n");
    before = g.run(kState);
    g.run("restart\nframes 20\n");
    EXPECT_EQ(g.run(kState), before);
  }
  // A fresh process on the same file sees the same.
  Game again(file.string());
  again.run("frames 20\n");
  EXPECT_EQ(again.run(kState), before);
  EXPECT_NE(before.find("TIGER:BusinessModule.OwnedTotal = 2"), std::string::npos) << before;
  fs::remove(file);
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
}

fs::path TempStore(const std::string& name) {
  fs::path file =
      fs::temp_directory_path() / ("menagerie_" + name + "_" + std::to_string(::getpid()) + ".db");
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  return file;
}

// What a purchase bought is on the disk as soon as it is paid for: a second game opened on the
// file while the first is still running (as after the first was killed) finds it there.
TEST(SaveTest, EveryPurchaseIsOnTheDiskBeforeTheGameCanBeKilled) {
  const std::string tiger = "frames 10\nclick TIGER:BusinessModule.PurchaseButton\n";
  const std::string rich = tiger + "set GameManager.Currency[0].Amount = 100000\nframes 3\n";
  const std::string map = rich + "click Zoo Map:UpgradeModule.UpgradePurchaseButton\n";
  const std::string pay = "call Zoo Map:UpgradeModule.UpgradeUpgradeLevel\n";
  const struct {
    const char* what;
    std::string before, action, check, expected;
  } rows[] = {
      {"the first business", "frames 10\n", "click TIGER:BusinessModule.PurchaseButton\n",
       "print TIGER:BusinessModule.OwnedTotal\nprint GameManager.Currency[0].Amount\n",
       "TIGER:BusinessModule.OwnedTotal = 1\nGameManager.Currency[0].Amount = 90\n"},
      {"a business level", tiger + "set GameManager.Currency[0].Amount = 100\n",
       "click TIGER:BusinessModule.PurchaseButton\n",
       "print TIGER:BusinessModule.OwnedTotal\nprint GameManager.Currency[0].Amount\n",
       "TIGER:BusinessModule.OwnedTotal = 2\nGameManager.Currency[0].Amount = 87.00000047683716\n"},
      {"a manager", rich, "click UpgradeModule:UpgradeModule.UpgradePurchaseButton\n",
       "print UpgradeModule:UpgradeModule.IsOwned\nprint TIGER:BusinessModule.IsAutoCollecting\n"
       "print GameManager.Currency[0].Amount\n",
       "UpgradeModule:UpgradeModule.IsOwned = true\nTIGER:BusinessModule.IsAutoCollecting = "
       "true\nGameManager.Currency[0].Amount = 99000\n"},
      {"a boost", rich, "click Zoo Map:UpgradeModule.UpgradePurchaseButton\n",
       "print Zoo Map:UpgradeModule.IsOwned\nprint GameManager.Currency[0].Amount\n",
       "Zoo Map:UpgradeModule.IsOwned = true\nGameManager.Currency[0].Amount = 95000\n"},
      // The upgrades' list brings what the Tokens now pay for into view at its next look.
      {"a boost paid in Tokens", tiger + "set GameManager.Currency[1].Amount = 25\nwait 1\n",
       "click Night Safari:UpgradeModule.UpgradePurchaseButton\n",
       "print Night Safari:UpgradeModule.IsOwned\nprint GameManager.Currency[1].Amount\n",
       "Night Safari:UpgradeModule.IsOwned = true\nGameManager.Currency[1].Amount = 15\n"},
      {"a level payment", map, pay,
       "print Zoo Map:UpgradeModule.Upgrade_Profile.LevelUp_Progress\n"
       "print GameManager.Currency[0].Amount\n",
       "Zoo Map:UpgradeModule.Upgrade_Profile.LevelUp_Progress = 1\n"
       "GameManager.Currency[0].Amount = 92500\n"},
      {"the payment that levels up", map + pay + pay + pay + pay, pay,
       "print Zoo Map:UpgradeModule.Upgrade_Profile.Level_Current\n"
       "print Zoo Map:UpgradeModule.Upgrade_Profile.LevelUp_Progress\n",
       "Zoo Map:UpgradeModule.Upgrade_Profile.Level_Current = 2\n"
       "Zoo Map:UpgradeModule.Upgrade_Profile.LevelUp_Progress = 0\n"},
  };
  for (const auto& row : rows) {
    const fs::path file = TempStore("kill");
    Game running(file.string());
    running.run(row.before + row.action);
    Game reopened(file.string());
    reopened.run("frames 30\n");
    EXPECT_EQ(reopened.run(row.check), row.expected) << row.what;
  }
}

// Quitting saves, so a restart with no focus lost before it finds everything played since the
// last save; and a manager that restarts its business's cycle at every start adds nothing.
TEST(SaveTest, ARestartWithoutFocusLostKeepsEverythingAndAddsNothing) {
  Game g;
  g.run(
      "frames 10\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "set GameManager.Currency[0].Amount = 5000\n"
      "frames 3\n"
      "click UpgradeModule:UpgradeModule.UpgradePurchaseButton\n"
      "wait 10\n"
      "click BusinessModule FRIES:BusinessModule.PurchaseButton\n"
      "wait 1.5\n");
  const std::string state =
      "print GameManager.Currency[0].Amount\n"
      "print GameManager.TotalAmountCollected\n"
      "print GameManager.LevelAmountCollected\n"
      "print HUD/LevelPanel/LevelBar:Slider.value\n"
      "print TIGER:BusinessModule.OwnedTotal\n"
      "print BusinessModule FRIES:BusinessModule.OwnedTotal\n";
  const std::string before = g.run(state);
  ASSERT_GT(g.gm().LevelAmountCollected, 0) << before;
  for (int i = 0; i < 3; ++i) {
    g.run("restart\nframes 30\n");
    EXPECT_EQ(g.run(state), before) << "after restart " << i + 1;
  }
}

// A cycle under way resumes where it stood when the game was saved, by a focus loss before a
// kill or by quitting, and not from the start.
TEST(SaveTest, ACycleUnderWayResumesWhereItWasSaved) {
  for (const char* end : {"focus lost\nrestart killed\n", "restart\n"}) {
    Game g;
    g.run("frames 10\nclick TIGER:BusinessModule.PurchaseButton\nwait 1.5\n");
    const float saved = g.session()
                            .world()
                            .find_object("TIGER")
                            ->get_component<Morvik::BusinessModule>()
                            ->TimerSlider->fillAmount();
    ASSERT_GT(saved, 0.45f);
    g.run(end);
    const float resumed = g.session()
                              .world()
                              .find_object("TIGER")
                              ->get_component<Morvik::BusinessModule>()
                              ->TimerSlider->fillAmount();
    EXPECT_GE(resumed, saved) << end;
    EXPECT_LT(resumed, saved + 0.1f) << end << "only the start-up frames run after the restart";
  }
}

TEST(SaveTest, FocusLossSavesAndStampsTheTime) {
  Game g;
  g.run("frames 10\nclick TIGER:BusinessModule.PurchaseButton\n");  // a purchase saves
  EXPECT_EQ(g.store().get_int("LastPlayed_Hours"), 9);
  g.run("clock +3600\nfocus gained\n");
  EXPECT_EQ(g.store().get_int("LastPlayed_Hours"), 9);  // regaining focus does nothing
  g.run("focus lost\n");
  EXPECT_EQ(g.store().get_int("LastPlayed_Hours"), 10);
  EXPECT_EQ(g.store().get_int("LastPlayed_Minutes"), 30);
  EXPECT_EQ(g.store().get_text("Currency_Cash"), engine::shortest_text(g.gm().Currency[0]->Amount));
  EXPECT_EQ(g.store().get_int("Business_OwnedTotal_Tiger"), 1);
}

TEST(SaveTest, ThirdCurrencyIsLoadedButNeverSaved) {
  Game g;
  auto third = std::make_shared<Morvik::GameCurrency>();
  third->Name = "Gems";
  third->Currency_SaveName = "Currency_Gems";
  g.gm().Currency.push_back(third);
  g.store().set_text("Currency_Gems", "12.5");
  g.gm().Load();
  EXPECT_EQ(third->Amount, 12.5);
  third->Amount = 99;
  g.gm().Save();
  EXPECT_EQ(g.store().get_text("Currency_Gems"), "12.5");
}

// Values no save writes: each is logged with its key and replaced by a safe one, the keys beside
// it load as saved, and counts apply in bounded time.
TEST(SaveTest, StoredValuesNoSaveWritesAreLoggedAndReplaced) {
  const struct {
    const char* tampered;
    const char* print;
    const char* shown;
    const char* logged;
  } rows[] = {
      {"Currency_Cash text \"a lot\"", "GameManager.Currency[0].Amount", "100",
       "'Currency_Cash' (\"a lot\") is not a finite number"},
      {"Currency_Cash text nan", "GameManager.Currency[0].Amount", "100", "'Currency_Cash'"},
      {"Currency_Cash text 1e400", "GameManager.Currency[0].Amount", "100", "'Currency_Cash'"},
      {"Currency_Cash text -50", "GameManager.Currency[0].Amount", "0", "'Currency_Cash' (-50)"},
      {"Level_UserLevel float nan", "GameManager.Level", "1", "'Level_UserLevel'"},
      {"Level_UserLevel float -3", "GameManager.Level", "1", "'Level_UserLevel' (-3)"},
      {"Level_UserLevel float 3e9", "GameManager.Level", "100", "'Level_UserLevel' (3000000000)"},
      {"Level_UserLevel float 2.5", "GameManager.Level", "2", "not a whole number"},
      {"Level_AmountCollected text inf", "GameManager.LevelAmountCollected", "0",
       "'Level_AmountCollected'"},
      {"Business_OwnedTotal_Tiger int 250", "TIGER:BusinessModule.OwnedTotal", "100",
       "'Business_OwnedTotal_Tiger' (250)"},
      {"Business_OwnedTotal_Tiger text \"2\"", "TIGER:BusinessModule.OwnedTotal", "2", ""},
      // A fresh cycle, one frame of the start in.
      {"Business_Progress_Tiger float nan", "TIGER:BusinessModule.TimerSlider.fill", "0.005555556",
       "'Business_Progress_Tiger'"},
      {"Upgrade_OwnedTotal_Night_Safari int 2000000000", "Night Safari:UpgradeModule.OwnedTotal",
       "1000", "'Upgrade_OwnedTotal_Night_Safari' (2000000000)"},
      {"Upgrade_Level_Zoo_Map int 2000000000",
       "Zoo Map:UpgradeModule.Upgrade_Profile.Level_Current", "10", "'Upgrade_Level_Zoo_Map'"},
      {"Upgrade_LevelProgress_Zoo_Map int -4",
       "Zoo Map:UpgradeModule.Upgrade_Profile.LevelUp_Progress", "0",
       "'Upgrade_LevelProgress_Zoo_Map' (-4)"},
  };
  for (const auto& row : rows) {
    Game g;
    g.run(std::string("store set Currency_Tokens text 7\n"
                      "store set Business_OwnedTotal_Tiger int 1\n"
                      "store set Upgrade_IsOwned_Night_Safari int 1\n"
                      "store set Upgrade_OwnedTotal_Night_Safari int 1\n"
                      "store set Upgrade_IsOwned_Zoo_Map int 1\n"
                      "store set ") +
          row.tampered + "\nrestart killed\n");
    EXPECT_EQ(g.run(std::string("print ") + row.print + "\n"),
              std::string(row.print) + " = " + row.shown + "\n")
        << row.tampered;
    EXPECT_EQ(g.run("print GameManager.Currency[1].Amount\n"),
              "GameManager.Currency[1].Amount = 7\n")
        << row.tampered;
    if (*row.logged)
      EXPECT_TRUE(g.session().host().log.contains(row.logged)) << row.tampered;
    else
      EXPECT_EQ(g.session().host().log.count(engine::LogLevel::Error), 0u) << row.tampered;
    // The game plays on: a purchase goes through and is saved as a finite amount.
    g.run(
        "set GameManager.Currency[0].Amount = 1000\nclick BusinessModule "
        "FRIES:BusinessModule.PurchaseButton\n");
    double saved = 0;
    EXPECT_TRUE(Morvik::StoredNumber::parse(g.store().get_text("Currency_Cash"), saved));
    EXPECT_LT(saved, 1000) << row.tampered;
  }
}

// The level-up button shows once the bar holds the whole requirement of the level, not before.
TEST(SaveTest, TheLevelUpButtonShowsOnceTheBarIsFull) {
  const struct {
    const char* amount;
    const char* shown;
  } rows[] = {{"99999.99", "false"}, {"100000", "true"}, {"100000.01", "true"}};
  for (const auto& row : rows) {
    Game g;
    EXPECT_EQ(g.run(std::string("frames 10\nset GameManager.LevelAmountCollected = ") + row.amount +
                    "\ncall GameManager.UpdateProgressUI\n"
                    "print HUD/LevelPanel/LevelUpButton:Button.active\n"),
              std::string("HUD/LevelPanel/LevelUpButton:Button.active = ") + row.shown + "\n")
        << row.amount;
  }
}

// A level-up, by the button, with the reward path off (the level rises at once) and on (the level
// rises when the player collects the level-up reward).
class LevelUpTest : public ::testing::TestWithParam<bool> {};

TEST_P(LevelUpTest, TheButtonRaisesTheLevelAndKeepsOnlyWhatIsMarked) {
  Game g;
  g.run(
      std::string("frames 10\n") +
      "set GameManager.UseLevelUpReward = " + (GetParam() ? "true" : "false") +
      "\n"
      "set GameManager.ShowWelcomeBack = true\n"
      "set BusinessModule FRIES:BusinessModule.Business_Profile.SaveOwnedTotal_OnLevelUp = false\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "click BusinessModule FRIES:BusinessModule.PurchaseButton\n"
      "call GameManager.Save\n"
      "set GameManager.LevelAmountCollected = 1e12\n"
      "call GameManager.UpdateProgressUI\n");
  EXPECT_EQ(g.run("print HUD/LevelPanel/LevelUpButton:Button.active\n"),
            "HUD/LevelPanel/LevelUpButton:Button.active = true\n");
  double cash = g.gm().Currency[0]->Amount;
  g.run("click HUD/LevelPanel/LevelUpButton:Button\n");
  if (GetParam()) {
    // The reward spins, is shown, and the level rises only once the player collects it.
    g.run("wait 3.5\n");
    EXPECT_EQ(g.gm().Level, 1);
    EXPECT_EQ(g.store().get_float("Level_UserLevel"), 1);
    g.run("click RewardCanvas/RewardPanel/Card/COLLECT BUTTON:Button\n");
  }
  EXPECT_EQ(g.gm().Level, 2);
  EXPECT_EQ(g.gm().LevelAmountCollected, 0);
  EXPECT_EQ(g.gm().Currency[0]->Amount, cash);  // a level-up changes no amount
  EXPECT_EQ(g.store().get_float("Level_UserLevel"), 2);
  EXPECT_FALSE(g.store().has("Level_AmountCollected"));
  EXPECT_EQ(g.store().get_int("HasJustLeveledUp"), 1);
  // The tiger's profile keeps its level through a level-up; the fries stand's here does not.
  EXPECT_TRUE(g.store().has("Business_OwnedTotal_Tiger"));
  EXPECT_FALSE(g.store().has("Business_OwnedTotal_Fries"));
  EXPECT_EQ(g.run("print HUD/LevelPanel/LevelUpButton:Button.active\n"),
            "HUD/LevelPanel/LevelUpButton:Button.active = false\n");
  // The next start brings the new level's part of the zoo.
  g.run("restart\nframes 20\n");
  EXPECT_EQ(g.run("print Fox:BusinessModule.OwnedTotal\nprint GameManager.Level\n"),
            "Fox:BusinessModule.OwnedTotal = 0\nGameManager.Level = 2\n");
}

INSTANTIATE_TEST_SUITE_P(RewardPath, LevelUpTest, ::testing::Bool());

// The progress text is patched in place when only the amount's text changes; whatever the order
// of amounts and levels, it reads as if made anew.
TEST(SaveTest, TheProgressTextReadsAsMadeAnewForEveryAmountAndLevel) {
  Game g;
  g.run("frames 10\n");
  Morvik::GameManager& gm = g.gm();
  ASSERT_TRUE(gm.LevelProgressText);
  const auto text_of = [](double v) {
    return Morvik::NumberFormat::FormatEveryThirdPower(Morvik::NumberFormat::shortNotation(), v,
                                                       "N2", "N3")
        .value_or("");
  };
  const struct {
    float level;
    double amount;
  } steps[] = {
      {0, 5},
      {0, 123456.789},
      {0, 2.5e9},
      {0, 7},
      {0, 1e306},  // past the suffixes: the last one stays
      {0, 4.25e12},
      {3, 4.25e12},
      {3, 12},
      {3, 12},
      {0, std::numeric_limits<double>::infinity()},
      {0, 999999.999},
  };
  for (const auto& step : steps) {
    gm.Level = step.level;
    gm.LevelAmountCollected = step.amount;
    gm.UpdateProgressUI();
    EXPECT_EQ(gm.LevelProgressText->text,
              "[ " + text_of(step.amount) + " / " + text_of(gm.RequiredForLevel()) + " ]")
        << step.amount << " at level " << step.level;
  }
}

TEST(SaveTest, ResetKeepsOnlyMarkedValuesAndRestartsTheScene) {
  Game g;
  g.run(
      "frames 10\n"
      "set GameManager.Currency[1].Save_OnResetEverything = true\n"
      "set GameManager.Currency[1].Amount = 7\n"
      "set GameManager.ShowWelcomeBack = true\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "call GameManager.Save\n"
      "call GameManager.ResetEverything\n"
      "frames 20\n");
  EXPECT_FALSE(g.store().has("Business_OwnedTotal_Tiger"));
  EXPECT_FALSE(g.store().has("Level_UserLevel"));
  EXPECT_EQ(g.store().get_text("Currency_Tokens"), "7");
  EXPECT_FALSE(g.store().has("LastPlayed_Year"));
  // The reset marked the next start as one after a level-up; that start read and cleared it.
  EXPECT_FALSE(g.gm().HasJustLeveledUp);
  EXPECT_EQ(g.store().get_int("HasJustLeveledUp"), 0);
  // The reloaded scene: start money again, the tokens kept, nothing owned.
  EXPECT_EQ(g.run("print GameManager.Currency[0].Amount\nprint GameManager.Currency[1].Amount\n"
                  "print GameManager.Level\nprint GameManager.TotalAmountCollected\n"),
            "GameManager.Currency[0].Amount = 100\nGameManager.Currency[1].Amount = 7\n"
            "GameManager.Level = 1\nGameManager.TotalAmountCollected = 0\n");
  EXPECT_EQ(g.run("print TIGER:BusinessModule.OwnedTotal\n"),
            "TIGER:BusinessModule.OwnedTotal = 0\n");
}

// A manager with saved state of its own that registers with the game manager.
class Recorder : public Morvik::GameModule {
 public:
  const engine::TypeInfo& type_info() const override { return static_type(); }
  void Save() override {
    calls += "save ";
    // The businesses have written theirs by now.
    if (host().store->has("Business_OwnedTotal_Tiger")) calls += "(after businesses) ";
  }
  void LevelUpSave() override { calls += "level-up "; }
  void ResetEverything() override { calls += "reset "; }
  std::string calls;
};

TEST(SaveTest, ARegisteredModuleSavesLevelsUpAndResetsWithTheGameOnce) {
  Game g;
  g.run("frames 10\nclick TIGER:BusinessModule.PurchaseButton\n");
  g.store().delete_key("Business_OwnedTotal_Tiger");
  engine::World& world = g.gm().world();
  auto* rec = world.create_object("Recorder")->add_component<Recorder>();
  const size_t others = g.gm().Modules.size();  // the main scene's own managers
  g.gm().AddModule(rec);
  g.gm().AddModule(rec);
  g.gm().Save();
  g.gm().LevelUpSave();
  EXPECT_EQ(rec->calls, "save (after businesses) level-up ");
  // A module destroyed since is passed over.
  world.destroy(&rec->object());
  g.run("frames 1\n");
  g.gm().Save();
  EXPECT_EQ(g.gm().Modules.size(), others + 1);
}

}  // namespace
