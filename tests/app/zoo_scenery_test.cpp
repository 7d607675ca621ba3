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

// Boots a session on the shipped data folder and plays scenario scripts into it. Scripts given to
// one Zoo share its session, so what one sets, buys or waits for is the state the next one starts
// from.
struct Zoo {
  Zoo() {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = "2026-01-01T12:00:00";
    session = std::make_unique<app::Session>(opts);
    // ASSERT_ macros return from the function they stand in, which a constructor does not allow,
    // so a failed start is recorded and the test goes on.
    EXPECT_EQ(session->start(), 0);
  }
  // Returns what the script printed. Tests compare it whole, which works because set, click,
  // frames and wait add no output here; a non-zero result from the runner fails the test with that
  // output as its message.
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
  // Two animals at levels 1 and 10, three from 25 up to the cap of 100, so the step lies above 10
  // and no higher than 25.
  const Row rows[] = {{1, 2}, {10, 2}, {25, 3}, {50, 3}, {100, 3}};
  for (const Row& r : rows) {
    // Writing OwnedTotal goes round the purchase, so the script calls SetBuildToShow itself and
    // lets a frame pass before it asks for the population.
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
  // Two different error texts would satisfy the inequality as well, so the first print must hold
  // no error.
  EXPECT_EQ(before.find("error"), std::string::npos) << before;
}

TEST(ZooScenery, EveryEnclosureHasItsOwnAnimalAndEveryStandItsWares) {
  Zoo zoo;
  // On the left the plot's object name, on the right its model's. The two need not be spelled
  // alike: the plot Biever holds the model beaver.
  const char* enclosures[][2] = {{"TIGER", "tiger"},       {"WOLF", "wolf"},
                                 {"Kangaroo", "kangaroo"}, {"Biever", "beaver"},
                                 {"Turtle", "turtle"},     {"Penguin", "penguin"},
                                 {"Peacock", "peacock"},   {"Gorilla", "gorilla"},
                                 {"Bison", "bison"},       {"Lizard", "lizard"}};
  for (auto [plot, model] : enclosures) {
    // Nothing has been bought in this zoo, so the paths must resolve in plots that are still
    // closed.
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
  // rfind from position 0 can match only at the start, so this asks for a prefix. The figure after
  // it is left open.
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
  // The board must have written its labels before the price is remembered below.
  zoo.run("frames 2\n");
  const engine::Object* wolf = zoo.session->world().find_object("WOLF");
  ASSERT_NE(wolf, nullptr);
  // The component is fetched directly so that its labels can be changed without the board or the
  // runner knowing.
  auto* board = wolf->get_component_in_children<Morvik::LockedPlotSign>();
  ASSERT_NE(board, nullptr);
  const std::string price = board->Price->text;
  board->Opener->set_text("scribble");
  // The price label is emptied instead of overwritten, so both ways of losing a text are tried.
  board->Price->set_none();
  // With a look every half second, 0.6 seconds is sure to contain one.
  zoo.run("wait 0.6\n");
  EXPECT_EQ(board->Opener->text, "Buy TIGER to open");
  EXPECT_EQ(board->Price->text, price);
  // The opener's name takes the place of %s, so "First %s" becomes "First TIGER".
  zoo.run("set " + sign + ".OpenerPhrase = \"First %s\"\nwait 0.6\n");
  EXPECT_EQ(board->Opener->text, "First TIGER");
  zoo.run("set GameManager.Level = 4\nwait 0.6\n");
  EXPECT_NE(board->Price->text, price);
  EXPECT_EQ(board->Price->text.rfind("Then costs ", 0), 0u) << board->Price->text;
}

TEST(ZooScenery, MoreVisitorsWalkTheZooAsItGrows) {
  Zoo zoo;
  // A frame runs before the count is read, so the crowd has reacted to what the script before it
  // changed.
  auto shown = [&] { return zoo.run("frames 1\ncall Visitors:Crowd.Shown\n"); };
  EXPECT_EQ(shown(), "Visitors:Crowd.Shown = 6\n") << "a few at the gate";
  // Two businesses are bought, so the count goes from 6 to 6 + 2 * 4 = 14. At low quality a third
  // of 14 is about 4.7, and 5 are shown.
  zoo.run(
      "set GameManager.Currency[0].Amount = 1e9\nclick TIGER:BusinessModule.PurchaseButton\n"
      "frames 2\nclick BusinessModule FRIES:BusinessModule.PurchaseButton\nframes 2\n");
  EXPECT_EQ(shown(), "Visitors:Crowd.Shown = 14\n") << "four more for each business";
  zoo.run("call Options.Options_GameQuality 0\n");
  EXPECT_EQ(shown(), "Visitors:Crowd.Shown = 5\n") << "low quality shows about a third";
}

}  // namespace

#include <cmath>

#include "bench/support/full_zoo.h"
#include "platform/herd.h"

namespace {

// The whole body of an animal as points along its length, tail to nose, and its half width.
struct Outline {
  std::vector<engine::Vec3> points;  // in the herd's space
  float r = 0;
};

// Treats the body as a row of discs of radius r whose centres are the points. The ends are drawn
// in by r so that the outer discs reach just to nose and tail: with a scale of 1, girth 0.5, reach
// 1.5 and tail 1, the centres run from -0.5 to 1.0 and the body from -1 to 1.5. A reach or tail
// shorter than the girth is held at 0.
Outline outline(const engine::Herd& h, const engine::Herd::Member& m) {
  const float k = h.scale * m.size, r = h.girth * k;
  const float back = std::fmax(h.tail * k - r, 0), front = std::fmax(h.reach * k - r, 0);
  // Yaw is in degrees; 0 faces along +z and 90 along +x.
  const float yaw = m.yaw * 3.14159265f / 180;
  const engine::Vec3 ahead{std::sin(yaw), 0, std::cos(yaw)};
  Outline o;
  o.r = r;
  for (int i = 0; i <= 20; ++i) {
    const float t = -back + (back + front) * static_cast<float>(i) / 20;
    o.points.push_back(m.at + ahead * t);
  }
  return o;
}

// Every herd of the shipped zoo at its top stage: the animals stand apart, nose to tail clear of
// the scenery shown in their pen and inside it, and each of them walks about.
TEST(ZooHerds, AtTheTopStageEveryAnimalStandsApartClearOfTheSceneryAndWalks) {
  Zoo zoo;
  ASSERT_TRUE(bench_support::own_full_zoo(*zoo.session, 100));
  std::vector<engine::Herd*> herds;
  for (engine::Component* c : zoo.session->world().components())
    if (auto* h = dynamic_cast<engine::Herd*>(c); h && h->active_and_enabled()) herds.push_back(h);
  ASSERT_EQ(herds.size(), 20u) << "every enclosure bought";
  struct Seen {
    std::vector<bool> walked;
    std::string fault;  // the first one found
    int faults = 0;
  };
  std::vector<Seen> seen(herds.size());
  // 3600 steps of a sixtieth of a second make one minute of play. The bodies are compared on every
  // sixth step, ten times a second, because the pairwise check is costly.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    zoo.session->frame(1.f / 60);
    if (frame % 6) continue;
    for (size_t n = 0; n < herds.size(); ++n) {
      const engine::Herd& h = *herds[n];
      const auto& members = h.members();
      Seen& s = seen[n];
      // Resizing keeps the flags already set and starts new members as not yet walked.
      s.walked.resize(members.size());
      auto fault = [&](size_t i, const std::string& what) {
        // Only the first fault is put into words; later ones just raise the count, which keeps a
        // failure readable.
        if (s.faults++ == 0)
          s.fault =
              "animal " + std::to_string(i) + " " + what + " on frame " + std::to_string(frame);
      };
      // Members are placed relative to the herd's object and scenery in the world, so this origin
      // is subtracted from the scenery below.
      const engine::Vec3 origin = h.object().world_position();
      std::vector<Outline> bodies;
      for (const auto& m : members) {
        bodies.push_back(outline(h, m));
        // Only the radius shrinks. The points were laid out with the full one, so a walking body
        // is also shortened by 0.65 of its radius at each end.
        if (m.walking) bodies.back().r *= 0.35f;  // a turning body may brush what it passes
      }
      for (size_t i = 0; i < members.size(); ++i) {
        s.walked[i] = s.walked[i] || members[i].walking;
        const Outline& b = bodies[i];
        for (const engine::Vec3& p : b.points) {
          // area holds half extents around the herd's origin, its y being the depth along z. Here
          // and below, 2% of the radius is allowed for rounding and light contact.
          if (std::fabs(p.x) > h.area.x - b.r * 0.98f || std::fabs(p.z) > h.area.y - b.r * 0.98f)
            fault(i, "out of its area");
          for (const auto& k : h.keepOut) {
            const engine::Object* o = k.object.get();
            // Scenery that is gone or not shown blocks nobody, and water does not block a herd
            // that swims.
            if (!o || !o->activeInHierarchy() || (k.water && h.swims)) continue;
            const engine::Vec3 at = o->world_position() - origin;
            const float dx = p.x - at.x, dz = p.z - at.z;
            // The obstacle's half size is grown by the body's radius, so testing the disc's centre
            // is enough. For a size of 2 and a radius of 0.5 the half size is 1 + 0.49 = 1.49; an
            // offset of 1.4 on both axes is then inside a box but outside a round one.
            const float hx = k.size.x / 2 + b.r * 0.98f, hz = k.size.y / 2 + b.r * 0.98f;
            if (k.round ? dx * dx / (hx * hx) + dz * dz / (hz * hz) < 1
                        : std::fabs(dx) < hx && std::fabs(dz) < hz)
              fault(i, "in " + o->name());
          }
        }
        // Counting j only up to i compares each pair once and never an animal with itself.
        for (size_t j = 0; j < i; ++j) {
          float gap = 1e9f;
          for (const engine::Vec3& p : b.points)
            for (const engine::Vec3& q : bodies[j].points)
              gap = std::fmin(gap, std::hypot(p.x - q.x, p.z - q.z));
          if (gap < (b.r + bodies[j].r) * 0.98f) fault(i, "touches animal " + std::to_string(j));
        }
      }
    }
  }
  for (size_t n = 0; n < herds.size(); ++n) {
    const Seen& s = seen[n];
    EXPECT_EQ(s.faults, 0) << herds[n]->model << ": " << s.fault;
    EXPECT_EQ(static_cast<int>(s.walked.size()), herds[n]->Population());
    for (size_t i = 0; i < s.walked.size(); ++i)
      EXPECT_TRUE(s.walked[i]) << herds[n]->model << " animal " << i << " never walked";
  }
}

}  // namespace

#include "platform/log.h"
#include "platform/model.h"

namespace {

// A herd's body is its model's: what the model reaches ahead, behind and to the side is inside
// the girth, reach and tail the herd keeps clear, and the model stands on the ground.
TEST(ZooHerds, EveryHerdsBodyCoversItsModelStandingOnTheGround) {
  Zoo zoo;
  ASSERT_TRUE(bench_support::own_full_zoo(*zoo.session, 1));
  engine::Log log;
  log.set_echo(false);
  engine::ModelLibrary models(std::string(MENAGERIE_SOURCE_DIR) + "/data");
  int herds = 0;
  for (engine::Component* c : zoo.session->world().components()) {
    auto* h = dynamic_cast<engine::Herd*>(c);
    // Hidden herds are measured too, unlike in the walking test, because the body figures do not
    // depend on being shown.
    if (!h) continue;
    ++herds;
    const engine::ModelData& m = models.get(h->model, log);
    ASSERT_FALSE(m.standIn) << h->model;
    // The three reaches start at the model's origin. The lowest point starts far above it so that
    // the first corner replaces it.
    float side = 0, front = 0, back = 0, low = 1e9f;
    for (const engine::ModelPart& p : m.parts)
      for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the sign on x, y and z: corner 5 is binary 101 and gives
        // (0.5, -0.5, 0.5).
        const engine::Vec3 unit{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                corner & 4 ? 0.5f : -0.5f};
        // The unit corner is stretched to the part's size, then turned, then moved into place.
        // Turning before stretching would skew the part.
        const engine::Vec3 at =
            p.at + engine::rotate_euler({unit.x * p.size.x, unit.y * p.size.y, unit.z * p.size.z},
                                        p.rotation);
        side = std::fmax(side, std::fabs(at.x));
        front = std::fmax(front, at.z);
        back = std::fmax(back, -at.z);
        low = std::fmin(low, at.y);
      }
    // The herd's figures are compared before its scale is applied, so they are in the model's own
    // units, with 0.01 of slack.
    EXPECT_GE(h->girth, side - 0.01f) << h->model;
    EXPECT_GE(h->reach, front - 0.01f) << h->model;
    EXPECT_GE(h->tail, back - 0.01f) << h->model;
    EXPECT_NEAR(low, 0, 0.05f) << h->model << ": sunk into the ground or floating above it";
  }
  // The exact count also keeps the test from passing on a loop that found no herds.
  EXPECT_EQ(herds, 20);
}

}  // namespace
