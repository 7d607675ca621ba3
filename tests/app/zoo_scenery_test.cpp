// The shipped zoo's scenery, through the scenario runner: enclosures hold herds of their own
// animal that grow with the business's level, and stands show what they sell.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "business/LockedPlotSign.h"
#include "platform/object.h"
#include "platform/world.h"

namespace {

struct Zoo {
  Zoo() {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = "2026-01-01T12:00:00";
    session = std::make_unique<app::Session>(opts);
    EXPECT_EQ(session->start(), 0);
  }
  std::string run(const std::string& script) {
    std::ostringstream out;
    app::Scenario sc(*session, out);
    std::istringstream in(script);
    EXPECT_EQ(sc.run(in), 0) << out.str();
    return out.str();
  }
  std::unique_ptr<app::Session> session;
};

TEST(ZooScenery, TheHerdGrowsWithTheEnclosuresLevel) {
  Zoo zoo;
  zoo.run(
      "set GameManager.Currency[0].Amount = 1e30\nclick TIGER:BusinessModule.PurchaseButton\n"
      "frames 2\n");
  const std::string herd = "TIGER/Pen/Open/Animal:Herd";
  EXPECT_EQ(zoo.run("print " + herd + ".model\n"), herd + ".model = \"tiger\"\n");
  struct Row {
    int level;
    int animals;
  };
  const Row rows[] = {{1, 2}, {10, 3}, {25, 4}, {50, 5}, {100, 6}};
  for (const Row& r : rows) {
    const std::string out =
        zoo.run("set TIGER:BusinessModule.OwnedTotal = " + std::to_string(r.level) +
                "\ncall TIGER:ModuleModel.SetBuildToShow\nframes 1\n"
                "call " +
                herd + ".Population\n");
    EXPECT_EQ(out, herd + ".Population = " + std::to_string(r.animals) + "\n") << r.level;
  }
  // They move about: the first one stands elsewhere a while later.
  const std::string before = zoo.run("print " + herd + ".members[0].at\n");
  const std::string after = zoo.run("wait 20\nprint " + herd + ".members[0].at\n");
  EXPECT_NE(before, after);
  EXPECT_EQ(before.find("error"), std::string::npos) << before;
}

TEST(ZooScenery, EveryEnclosureHasItsOwnAnimalAndEveryStandItsWares) {
  Zoo zoo;
  const char* enclosures[][2] = {{"TIGER", "tiger"},       {"WOLF", "wolf"},
                                 {"Kangaroo", "kangaroo"}, {"Biever", "beaver"},
                                 {"Turtle", "turtle"},     {"Penguin", "penguin"},
                                 {"Peacock", "peacock"},   {"Gorilla", "gorilla"},
                                 {"Bison", "bison"},       {"Lizard", "lizard"}};
  for (auto [plot, model] : enclosures) {
    const std::string e = std::string(plot) + "/Pen/Open/Animal:Herd.model";
    EXPECT_EQ(zoo.run("print " + e + "\n"), e + " = \"" + model + "\"\n");
  }
  const char* stands[][2] = {
      {"FRIES", "fries"},      {"SODA", "soda"},        {"CORNS", "corn"},    {"HOTDOG", "hotdog"},
      {"POPCORN", "popcorn"},  {"BALOONS", "balloons"}, {"BURGER", "burger"}, {"WC", "restroom"},
      {"VATA", "cottoncandy"}, {"ICECREAM", "icecream"}};
  for (auto [plot, model] : stands) {
    const std::string e =
        std::string("BusinessModule ") + plot + "/Pen/Open/Stall/Wares:Figure.model";
    EXPECT_EQ(zoo.run("print " + e + "\n"), e + " = \"" + model + "\"\n");
  }
}

}  // namespace

namespace {

TEST(ZooScenery, LockedPlotsSayWhatOpensThemAndTheirPrice) {
  Zoo zoo;
  const std::string sign = "WOLF/Close/Sign:LockedPlotSign";
  EXPECT_EQ(zoo.run("print " + sign + ".Title.text\n"), sign + ".Title.text = \"WOLF\"\n");
  EXPECT_EQ(zoo.run("print " + sign + ".Opener.text\n"),
            sign + ".Opener.text = \"Buy TIGER to open\"\n");
  const std::string price = zoo.run("print " + sign + ".Price.text\n");
  EXPECT_EQ(price.rfind(sign + ".Price.text = \"Then costs ", 0), 0u) << price;
  const std::string stand = "BusinessModule SODA/Close/Sign:LockedPlotSign.Opener.text";
  EXPECT_EQ(zoo.run("print " + stand + "\n"), stand + " = \"Buy FRIES to open\"\n");
  // Once the opener is bought the plot opens and its board goes with the locked look.
  zoo.run(
      "set GameManager.Currency[0].Amount = 1e9\nclick TIGER:BusinessModule.PurchaseButton\n"
      "frames 2\n");
  const engine::Object* wolf = zoo.session->world().find_object("WOLF");
  ASSERT_NE(wolf, nullptr);
  for (const engine::Object* child : wolf->children())
    if (child->name() == "Close") {
      EXPECT_FALSE(child->activeSelf());
    }
}

// The board looks again twice a second: its price follows the player level, and a label written by
// anyone else or a phrase set by the runner shows the board's text again by the next look.
TEST(ZooScenery, ALockedPlotsBoardIsWrittenAgainWhenWhatItShowsMoved) {
  Zoo zoo;
  const std::string sign = "WOLF/Close/Sign:LockedPlotSign";
  zoo.run("frames 2\n");
  const engine::Object* wolf = zoo.session->world().find_object("WOLF");
  ASSERT_NE(wolf, nullptr);
  auto* board = wolf->get_component_in_children<Morvik::LockedPlotSign>();
  ASSERT_NE(board, nullptr);
  const std::string price = board->Price->text;
  board->Opener->set_text("scribble");
  board->Price->set_none();
  zoo.run("wait 0.6\n");
  EXPECT_EQ(board->Opener->text, "Buy TIGER to open");
  EXPECT_EQ(board->Price->text, price);
  zoo.run("set " + sign + ".OpenerPhrase = \"First %s\"\nwait 0.6\n");
  EXPECT_EQ(board->Opener->text, "First TIGER");
  zoo.run("set GameManager.Level = 4\nwait 0.6\n");
  EXPECT_NE(board->Price->text, price);
  EXPECT_EQ(board->Price->text.rfind("Then costs ", 0), 0u) << board->Price->text;
}

TEST(ZooScenery, MoreVisitorsWalkTheZooAsItGrows) {
  Zoo zoo;
  auto shown = [&] { return zoo.run("frames 1\ncall Visitors:Crowd.Shown\n"); };
  EXPECT_EQ(shown(), "Visitors:Crowd.Shown = 6\n") << "a few at the gate";
  zoo.run(
      "set GameManager.Currency[0].Amount = 1e9\nclick TIGER:BusinessModule.PurchaseButton\n"
      "frames 2\nclick BusinessModule FRIES:BusinessModule.PurchaseButton\nframes 2\n");
  EXPECT_EQ(shown(), "Visitors:Crowd.Shown = 14\n") << "four more for each business";
  zoo.run("call Options.Options_GameQuality 0\n");
  EXPECT_EQ(shown(), "Visitors:Crowd.Shown = 5\n") << "low quality shows about a third";
}

}  // namespace
