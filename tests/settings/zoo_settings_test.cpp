// The shipped zoo's menu and settings, played through the scenario runner: opening, the shop
// shortcut, settings surviving a restart, and the reset behind its question.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "platform/culture.h"

namespace {

// Drives the real game from its data directory with small text scripts and compares what they
// print with what a player should see. The fixture fills the options, then builds and starts one
// session, and each script is played on that same session, so state left by one would carry into
// the next. A single status field holds first the start's result and then the latest script's, so
// a test has to check the start before it runs anything.
struct Zoo {
  Zoo() {
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = "2026-01-01T12:00:00";
    // Held by pointer because the session can only be built once the options above are filled in.
    session = std::make_unique<app::Session>(opts);
    status = session->start();
  }
  // The current culture is set through a static call and outlives the session, so it is put back
  // to en_US for whichever test follows.
  ~Zoo() { engine::Culture::set_current(engine::CultureId::en_US); }
  // Plays the script line by line through a fresh Scenario and returns everything it printed; the
  // outcome goes into status, replacing the start's.
  std::string run(const std::string& script) {
    std::ostringstream out;
    app::Scenario sc(*session, out);
    std::istringstream in(script);
    status = sc.run(in);
    return out.str();
  }
  app::SessionOptions opts;
  std::unique_ptr<app::Session> session;
  int status = 0;
};

const char* kTitle = "MenuCanvas/Window/Title:Text.text";

TEST(ZooMenu, TheMenuButtonAndTheShopShortcutOpenTheMenu) {
  Zoo z;
  ASSERT_EQ(z.status, 0);
  // The text is wrapped in std::string because two character pointers cannot be added to splice in
  // the path. The second shortcut is clicked while the menu is still open on another tab, so it
  // has to switch panels without closing the menu.
  std::string out = z.run(std::string("frames 3\n"
                                      "click MenuButtonCanvas/MenuButton:Button\n"
                                      "call UIManager.MenuOpen\n"
                                      "print ") +
                          kTitle +
                          "\n"
                          "click MenuCanvas/Window/Close:Button\n"
                          "call UIManager.MenuOpen\n"
                          "click GameManager.Currency[1].CurrencyPrefab.CurrencyAddButton\n"
                          "call UIManager.MenuOpen\n"
                          "print " +
                          kTitle +
                          "\n"
                          "click MenuCanvas/Window/Nav/SoundTab:Button\n"
                          "click GameManager.Currency[0].CurrencyPrefab.CurrencyAddButton\n"
                          "call UIManager.MenuOpen\n"
                          "print UIManager.UIPanels[2].canvasGroup.alpha\n");
  EXPECT_EQ(z.status, 0) << out;
  // The whole output is compared, so the clicks and frames must print nothing and the lines must
  // keep this order.
  EXPECT_EQ(out,
            "UIManager.MenuOpen = true\n"
            "MenuCanvas/Window/Title:Text.text = \"SETTINGS\"\n"
            "UIManager.MenuOpen = false\n"
            "UIManager.MenuOpen = true\n"
            "MenuCanvas/Window/Title:Text.text = \"SHOP\"\n"
            "UIManager.MenuOpen = true\n"
            "UIManager.UIPanels[2].canvasGroup.alpha = 1\n");
}

TEST(ZooMenu, SettingsAreSavedWithTheGameAndComeBackAfterARestart) {
  Zoo z;
  ASSERT_EQ(z.status, 0);
  const char* drop = "MenuCanvas/Window/Panels/Settings/Notation/Dropdown:Dropdown";
  // The store is read after the focus loss and before the restart, which separates a setting that
  // was not written from one that was not loaded back.
  std::string out = z.run(std::string("frames 3\n"
                                      "set GameManager.Currency[0].Amount = 2.5e15\n"
                                      "set ") +
                          drop +
                          ".value = 1\n"
                          "print GameManager.Currency[0].CurrencyPrefab.CurrencyText.text\n"
                          "set MenuCanvas/Window/Panels/Sound/Music/Slider:Slider.value = 0\n"
                          "focus lost\n"
                          "store print Options_Notation\n"
                          "store print Options_MusicVolume\n"
                          "restart\n"
                          "frames 3\n"
                          "print " +
                          drop +
                          ".value\n"
                          "print GameManager.Currency[0].CurrencyPrefab.CurrencyText.text\n"
                          "print MenuCanvas/Window/Panels/Sound/Music/Value:Text.text\n");
  EXPECT_EQ(z.status, 0) << out;
  EXPECT_NE(out.find("CurrencyText.text = \"2.50e15\""), std::string::npos) << out;
  EXPECT_NE(out.find("Options_Notation = int 1"), std::string::npos) << out;
  EXPECT_NE(out.find("Options_MusicVolume = float 0"), std::string::npos) << out;
  // The dropdown's value and the music label are printed only after the restart, so these two
  // checks cover what was loaded.
  EXPECT_NE(out.find("Dropdown.value = 1"), std::string::npos) << out;
  EXPECT_NE(out.find("Value:Text.text = \"0%\""), std::string::npos) << out;
}

TEST(ZooMenu, ResetAsksAndYesStartsTheZooAgainWithDefaultSettings) {
  Zoo z;
  ASSERT_EQ(z.status, 0);
  // The question is answered twice: No must leave the purchase in place, then Yes must undo it.
  // Five frames pass before the results of Yes are read.
  std::string out = z.run(
      "frames 30\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "set MenuCanvas/Window/Panels/Settings/Motion/Toggle:Toggle.isOn = true\n"
      "focus lost\n"
      "store print Options_ReducedMotion\n"
      "click MenuButtonCanvas/MenuButton:Button\n"
      "click MenuCanvas/Window/Panels/Settings/Reset:Button\n"
      "print DialogCanvas/Window/Title:Text.text\n"
      "click DialogCanvas/Window/No:Button\n"
      "print TIGER:BusinessModule.OwnedTotal\n"
      "click MenuCanvas/Window/Panels/Settings/Reset:Button\n"
      "click DialogCanvas/Window/Yes:Button\n"
      "frames 5\n"
      "store print Options_ReducedMotion\n"
      "print TIGER:BusinessModule.OwnedTotal\n"
      "print DialogCanvas:Canvas.active\n");
  EXPECT_EQ(z.status, 0) << out;
  EXPECT_NE(out.find("Options_ReducedMotion = int 1"), std::string::npos) << out;
  EXPECT_NE(out.find("Title:Text.text = \"Reset everything?\""), std::string::npos) << out;
  // The newline ends the match, so a count such as 10 would not pass for 1.
  EXPECT_NE(out.find("OwnedTotal = 1\n"), std::string::npos) << "no keeps the zoo\n" << out;
  // It was stored as 1 earlier, so "none" shows that the key is gone, not merely set to 0.
  EXPECT_NE(out.find("Options_ReducedMotion = none"), std::string::npos) << out;
  EXPECT_NE(out.find("OwnedTotal = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("DialogCanvas:Canvas.active = false"), std::string::npos) << out;
}

}  // namespace
