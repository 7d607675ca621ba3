// Herds and crowds: they grow with what is shown, keep to their ground and paths, walk the same
// way in every run, and shrug off bad settings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/crowd.h"
#include "platform/herd.h"
#include "platform/object.h"
#include "tests/support/engine_fixture.h"

namespace {

// Runs herds and crowds inside a live engine scene and reads back how many there are and where
// they stand. The fixtures build a small object tree, each test changes settings or shows and
// hides objects, frames(n) advances the world, and only then are counts and positions checked. The
// keep-out tests extend the herd fixture with a pen whose obstacles share one coordinate frame
// with the animals. Crowd tests use a small network of nodes and links instead. The determinism
// and undrawn tests build their own engine, so nothing carries over from another run.
struct HerdTest : ::testing::Test, testing_support::EngineFixture {
  engine::Herd* make_herd(const std::string& name = "Pen") {
    engine::Object* pen = world->create_object(name);
    pen->transform.position = {10, 0, -5};
    auto* h = pen->add_component<engine::Herd>();
    h->count = 2;
    // Half extents around the object's position: with the pen at (10, 0, -5), x may run from 7 to
    // 13 and z from -7 to -3.
    h->area = {3, 2};
    for (int i = 0; i < 3; ++i) {
      engine::Object* s = world->create_object("Stage" + std::to_string(i), pen);
      // Stages start hidden, so only the base count of 2 is present until a test shows one.
      s->SetActive(false);
      h->stages.emplace_back(s);
      // Runs parallel to stages: showing stage 0, 1 or 2 adds 1, 2 or 3 animals.
      h->perStage.push_back(i + 1);
    }
    return h;
  }
  std::vector<engine::Vec3> positions(const engine::Herd& h) {
    std::vector<engine::Vec3> out;
    for (int i = 0; i < h.Population(); ++i) out.push_back(h.MemberPosition(i));
    return out;
  }
};

// The counts add up from the fixture: 2 at first, 2 + 2 = 4 with the middle stage, 2 + 1 + 2 + 3 =
// 8 with all three, and 8 - 2 = 6 once the middle one is hidden. A frame runs after every change
// before the counts are read.
TEST_F(HerdTest, EachShownStageAddsItsAnimals) {
  engine::Herd* h = make_herd();
  frames(1);
  EXPECT_EQ(h->Population(), 2);
  EXPECT_EQ(h->members().size(), 2u);
  h->stages[1]->SetActive(true);
  frames(1);
  EXPECT_EQ(h->Population(), 4);
  EXPECT_EQ(h->members().size(), 4u);
  h->stages[0]->SetActive(true);
  h->stages[2]->SetActive(true);
  frames(1);
  EXPECT_EQ(h->members().size(), 8u);
  h->stages[1]->SetActive(false);
  frames(1);
  EXPECT_EQ(h->members().size(), 6u) << "a stage hidden again takes its animals away";
}

TEST_F(HerdTest, AnimalsRoamTheirGroundAndComeToRest) {
  engine::Herd* h = make_herd();
  h->speed = 2;
  h->rest = 1;
  h->stages[2]->SetActive(true);
  frames(1);
  // Taken after the first frame, once the members exist; the comparison at the end needs the same
  // number of animals in the same order.
  const auto start = positions(*h);
  bool walked = false, rested = false;
  for (int step = 0; step < 600; ++step) {
    frames(1);
    for (int i = 0; i < h->Population(); ++i) {
      const engine::Vec3 p = h->MemberPosition(i);
      ASSERT_LE(std::fabs(p.x - 10), 3.001f) << "inside the area, around the herd's object";
      ASSERT_LE(std::fabs(p.z + 5), 2.001f);
      (h->MemberWalking(i) ? walked : rested) = true;
    }
  }
  EXPECT_TRUE(walked);
  EXPECT_TRUE(rested);
  EXPECT_NE(positions(*h), start) << "ten seconds later they stand elsewhere";
}

TEST_F(HerdTest, TheSameRunWalksTheSameWays) {
  // Each call builds a fresh engine, so the seed is the only thing that differs between runs.
  // Positions are flattened to x, z pairs, which lets two whole runs be compared as one vector.
  auto run = [](int seed) {
    testing_support::EngineFixture f;
    engine::Object* pen = f.world->create_object("Pen");
    auto* h = pen->add_component<engine::Herd>();
    h->count = 5;
    h->seed = seed;
    f.frames(300);
    std::vector<float> out;
    for (int i = 0; i < h->Population(); ++i) {
      out.push_back(h->MemberPosition(i).x);
      out.push_back(h->MemberPosition(i).z);
    }
    return out;
  };
  EXPECT_EQ(run(0), run(0));
  EXPECT_NE(run(0), run(1)) << "the seed sets the walks apart";
}

TEST_F(HerdTest, BadSettingsKeepTheHerdStill) {
  struct Case {
    const char* what;
    int count;
    float speed, rest, areaX;
    int perStage;
  };
  const Case cases[] = {
      {"negative count", -4, 1, 2, 3, 1},
      {"huge count", 1000000, 1, 2, 3, 1},
      {"not-a-number speed", 3, NAN, 2, 3, 1},
      {"infinite area", 3, 1, 2, INFINITY, 1},
      {"negative rest and stage count", 3, 1, -5, 3, -7},
  };
  for (const Case& c : cases) {
    // Earlier cases leave their pens in the world, so later ones run beside them; the name tells
    // the pens apart.
    engine::Herd* h = make_herd(c.what);
    h->count = c.count;
    h->speed = c.speed;
    h->rest = c.rest;
    h->area.x = c.areaX;
    // Stage 0 is the one shown below, so its entry is the one that counts. In the last case a
    // plain sum would give 3 - 7 = -4, which the lower bound on the population rules out.
    h->perStage[0] = c.perStage;
    h->stages[0]->SetActive(true);
    frames(120);
    EXPECT_GE(h->Population(), 0) << c.what;
    EXPECT_LE(h->Population(), engine::Herd::kMaxMembers) << c.what;
    for (int i = 0; i < h->Population(); ++i) {
      const engine::Vec3 p = h->MemberPosition(i);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << c.what;
    }
    // One before the first and one past the last index must both yield a zero vector rather than
    // read outside the members.
    EXPECT_EQ(h->MemberPosition(-1), engine::Vec3{}) << c.what;
    EXPECT_EQ(h->MemberPosition(h->Population()), engine::Vec3{}) << c.what;
  }
}

// A pen of 8 x 8 with a house, a tree and a pool in it, and a herd of big animals.
struct KeepOutTest : HerdTest {
  // Set in SetUp; add_scenery reads its parent and its list, so it can be called only after that.
  engine::Herd* herd = nullptr;
  engine::Object* add_scenery(const char* name, engine::Vec3 at, engine::Vec2 size, bool round,
                              bool water) {
    // The piece becomes a sibling of the herd's object, so its position is in pen coordinates, not
    // relative to the herd.
    engine::Object* o = world->create_object(name, herd->object().parent());
    o->transform.position = at;
    herd->keepOut.push_back({engine::Ref<engine::Object>(o), size, round, water});
    return o;
  }
  void SetUp() override {
    engine::Object* pen = world->create_object("Pen");
    pen->transform.position = {20, 0, 4};
    engine::Object* animals = world->create_object("Animals", pen);
    // The herd sits off the pen's centre, so a mix-up between pen and herd coordinates shows: its
    // ground spans x from -3.2 to 4.2 in the pen.
    animals->transform.position = {0.5, 0, 0};
    herd = animals->add_component<engine::Herd>();
    herd->count = 6;
    herd->area = {3.7f, 3.7f};
    herd->speed = 3;
    herd->rest = 0.5f;
    // Body lengths are multiplied by this and by each member's own size. At size 1 the girth is
    // 0.45, the nose reaches 1.2 ahead and the tail 1.35 behind.
    herd->scale = 1.5f;
    herd->girth = 0.3f;
    herd->reach = 0.8f;
    herd->tail = 0.9f;
  }
  // Whether the animal's centre stands inside the footprint grown by its berth.
  static bool inside(engine::Vec3 p, engine::Vec3 at, engine::Vec2 size, bool round, float berth) {
    // Size is the full width, so it is halved before the berth is added: a 2.6 wide house with a
    // berth of 0.45 reaches 1.75 from its centre.
    const float dx = p.x - at.x, dz = p.z - at.z, hx = size.x / 2 + berth, hz = size.y / 2 + berth;
    // A round footprint is an ellipse with these half axes. The small slack here and in the box
    // test lets an animal touch the edge without counting as inside.
    if (round) return dx * dx / (hx * hx) + dz * dz / (hz * hz) < 0.999f;
    return std::fabs(dx) < hx - 1e-3f && std::fabs(dz) < hz - 1e-3f;
  }
};

TEST_F(KeepOutTest, AnimalsWalkAroundWhatStandsInTheirPen) {
  struct Piece {
    engine::Vec3 at;  // in the pen
    engine::Vec2 size;
    bool round, water;
  };
  const Piece pieces[] = {
      {{2.3f, 0, -1.1f}, {2.6f, 2.2f}, false, false},  // a house
      {{-2.4f, 0, 2.6f}, {1.4f, 1.4f}, true, false},   // a tree
      {{-2.6f, 0, -1}, {2.6f, 2}, true, true},         // a pool the herd does not swim in
  };
  for (const Piece& p : pieces) add_scenery("Piece", p.at, p.size, p.round, p.water);
  bool walked = false;
  for (int frame = 0; frame < 3000; ++frame) {
    frames(1);
    for (int i = 0; i < herd->Population(); ++i) {
      // The whole body, tail to nose; one turning where it stands may brush with half its width.
      const engine::Herd::Member& m = herd->members()[static_cast<size_t>(i)];
      const float k = herd->scale * m.size, full = herd->girth * k;
      // At size 1 a resting animal must clear everything by 0.45, a walking one by 0.2025.
      const float berth = m.walking ? full * 0.45f : full;
      const float yaw = m.yaw * 3.14159265f / 180;
      // Yaw 0 faces along +z and yaw 90 along +x.
      const engine::Vec3 ahead{std::sin(yaw), 0, std::cos(yaw)};
      walked |= m.walking;
      // Samples tail, centre and nose. The end points are pulled in by the girth, so a circle of
      // that radius around them ends where the body does: at size 1 they lie 0.9 behind and 0.75
      // ahead.
      for (float t : {-(herd->tail * k - full), 0.f, herd->reach * k - full}) {
        const engine::Vec3 at = herd->MemberPosition(i) + ahead * t - engine::Vec3{20, 0, 4};
        ASSERT_LE(std::fabs(at.x - 0.5f), 3.7f - berth + 1e-3f) << "frame " << frame;
        ASSERT_LE(std::fabs(at.z), 3.7f - berth + 1e-3f) << "frame " << frame;
        for (const Piece& p : pieces)
          ASSERT_FALSE(inside(at, p.at, p.size, p.round, berth))
              << "animal " << i << " at " << at.x << ", " << at.z << " on frame " << frame;
      }
    }
  }
  EXPECT_TRUE(walked);
}

TEST_F(KeepOutTest, ASwimmingHerdGoesInTheWater) {
  add_scenery("Pool", {0.5f, 0, 0}, {5, 5}, true, true);
  herd->swims = true;
  bool swam = false;
  // Stops at the first animal seen in the pool; the frame limit only bounds the failing case.
  for (int frame = 0; frame < 1200 && !swam; ++frame) {
    frames(1);
    for (int i = 0; i < herd->Population(); ++i)
      swam |=
          inside(herd->MemberPosition(i) - engine::Vec3{20, 0, 4}, {0.5f, 0, 0}, {5, 5}, true, 0);
  }
  EXPECT_TRUE(swam);
}

TEST_F(KeepOutTest, AHouseBuiltWhereAnimalsStandMovesThemAsideAndKeepsThemOut) {
  const engine::Vec3 at{0.5f, 0, 0};
  const engine::Vec2 size{3, 3};
  engine::Object* house = add_scenery("House", at, size, false, false);
  // Hidden before the first frame, so the footprint is listed but does not yet hold anyone off.
  house->SetActive(false);
  bool stoodThere = false;
  for (int frame = 0; frame < 600; ++frame) {
    frames(1);
    for (int i = 0; i < herd->Population(); ++i)
      stoodThere |= inside(herd->MemberPosition(i) - engine::Vec3{20, 0, 4}, at, size, false, 0);
  }
  // Without this the check below could pass merely because no animal ever came near.
  ASSERT_TRUE(stoodThere) << "the ground of the house is roamed before it is built";
  house->SetActive(true);
  for (int frame = 0; frame < 2400; ++frame) {
    // The check starts with the very first frame after the house appears, so animals standing
    // there must be out within that frame. The berth is 0: only their centres are tested.
    frames(1);
    for (int i = 0; i < herd->Population(); ++i)
      ASSERT_FALSE(inside(herd->MemberPosition(i) - engine::Vec3{20, 0, 4}, at, size, false, 0))
          << "animal " << i << " in the house on frame " << frame;
  }
}

TEST_F(KeepOutTest, BadKeepOutsNeitherCrashNorHang) {
  struct Case {
    const char* what;
    engine::Vec2 size;
    bool withObject;
  };
  const Case cases[] = {
      {"a footprint over the whole pen", {50, 50}, true},
      {"a size that is not a number", {NAN, 2}, true},
      {"a negative size", {-3, 2}, true},
      {"no object", {2, 2}, false},
  };
  for (const Case& c : cases) {
    // Drops the previous case's entry; its object stays in the world but no longer keeps anyone
    // out.
    herd->keepOut.clear();
    if (c.withObject)
      add_scenery(c.what, {0.5f, 0, 0}, c.size, false, false);
    else
      herd->keepOut.push_back({engine::Ref<engine::Object>(), c.size, false, false});
    // Returning from these frames is itself the test against hanging, as a 50 x 50 footprint
    // leaves no free spot to search for.
    frames(300);
    for (int i = 0; i < herd->Population(); ++i) {
      const engine::Vec3 p = herd->MemberPosition(i);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << c.what;
    }
  }
}

struct CrowdTest : ::testing::Test, testing_support::EngineFixture {
  // A square of paths with one spur, and two links that lead nowhere.
  engine::Crowd* make_crowd(int population) {
    auto* c = world->create_object("Visitors")->add_component<engine::Crowd>();
    c->nodes = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {-6, 0, 0}};
    // Read in pairs of node indices: four sides, the spur 0-4, then 2-99 and -1-3 with an end
    // outside the list, and a last index without a partner.
    c->links = {0, 1, 1, 2, 2, 3, 3, 0, 0, 4, 2, 99, -1, 3, 1};
    c->lane = 0.5f;
    c->population = population;
    return c;
  }
};

// Distance from p to the segment a-b, on the ground.
float off_path(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b) {
  const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
  // Position along the segment, 0 at a and 1 at b; a segment without length counts as the point a.
  // Clamping then measures points beyond an end to that end.
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(p.x - (a.x + dx * t), p.z - (a.z + dz * t));
}

TEST_F(CrowdTest, VisitorsWalkThePathsAndNoLinkToNowhere) {
  engine::Crowd* c = make_crowd(30);
  const std::vector<std::pair<int, int>> links = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}};
  bool reached_spur = false;
  for (int step = 0; step < 1200; ++step) {
    frames(1);
    ASSERT_EQ(c->Shown(), 30);
    ASSERT_EQ(c->visitors().size(), 30u);
    for (int i = 0; i < c->Shown(); ++i) {
      const engine::Vec3 p = c->VisitorPosition(i);
      float best = 1e9f;
      for (auto [a, b] : links) best = std::fmin(best, off_path(p, c->nodes[a], c->nodes[b]));
      ASSERT_LE(best, 0.51f) << "visitor " << i << " left the paths at step " << step;
      // The square has no node below x = 0 and the lane is only 0.5 wide, so such an x is reached
      // on the spur alone.
      if (p.x < -5) reached_spur = true;
    }
  }
  EXPECT_TRUE(reached_spur) << "every branch of the network is walked";
}

TEST_F(CrowdTest, QualityShowsAShareOfThePopulation) {
  engine::Crowd* c = make_crowd(100);
  const int shown[] = {35, 65, 100};
  for (int q = 0; q < 3; ++q) {
    host.render.SetQualityLevel(q);
    frames(1);
    EXPECT_EQ(c->Shown(), shown[q]) << "quality " << q;
    EXPECT_EQ(c->visitors().size(), static_cast<size_t>(shown[q])) << "quality " << q;
  }
  // The quality is still the highest one from the loop, so the cap alone limits the count.
  c->population = 100000;
  frames(1);
  EXPECT_EQ(c->Shown(), engine::Crowd::kMaxVisitors);
  c->population = -3;
  frames(1);
  EXPECT_EQ(c->Shown(), 0);
}

TEST_F(CrowdTest, NoPathsNoVisitors) {
  engine::Crowd* c = make_crowd(10);
  c->nodes.clear();
  frames(5);
  EXPECT_TRUE(c->visitors().empty());
  // The old links remain, but each of them names at least one index other than 0, so none joins
  // two existing nodes.
  c->nodes = {{1, 0, 1}};  // a lone node: they stand there
  frames(5);
  ASSERT_EQ(c->visitors().size(), 10u);
  EXPECT_EQ(c->VisitorPosition(0).x, 1);
}

// A session that nothing draws (the simulator's) leaves the scenery off the frame walk.
TEST(SceneryUndrawn, HerdsAndCrowdsRestWhenNothingDrawsTheScene) {
  testing_support::EngineFixture f;
  // Set before the components exist, so they never see a drawn frame.
  f.host.render.drawn = false;
  auto* h = f.world->create_object("Pen")->add_component<engine::Herd>();
  h->count = 3;
  auto* c = f.world->create_object("Visitors")->add_component<engine::Crowd>();
  c->nodes = {{0, 0, 0}, {10, 0, 0}};
  c->links = {0, 1};
  c->population = 5;
  f.frames(10);
  EXPECT_TRUE(h->members().empty());
  EXPECT_TRUE(c->visitors().empty());
  EXPECT_EQ(f.world->frame_walk_length(), 0u);
}

}  // namespace
