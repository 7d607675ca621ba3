// The world's hook order, deferred destruction, handles, events, routines and timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/curve.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "tests/support/engine_fixture.h"

namespace {

// Shared by the hooks of every probe as "hook name" entries. It outlives the objects, so destroyed
// probes can still be compared by order; the fixture's constructor clears it, so entries of an
// earlier test in the same process don't count.
std::vector<std::string> g_trace;

class Probe : public engine::Component {
 public:
  static const engine::TypeInfo& static_type() {
    // Built once, on the first call. Asking for the base's record as an argument makes sure that
    // one exists first.
    static const engine::TypeInfo t =
        engine::TypeBuilder<Probe>("Probe", &engine::Component::static_type()).build();
    return t;
  }
  const engine::TypeInfo& type_info() const override { return static_type(); }
  void on_create() override { g_trace.push_back("create " + name()); }
  void on_start() override { g_trace.push_back("start " + name()); }
  void on_frame() override {
    // Counted apart from the trace, so a test may clear g_trace between steps and still check the
    // total.
    ++frames;
    g_trace.push_back("frame " + name());
  }
  void on_destroy() override { g_trace.push_back("destroy " + name()); }
  int frames = 0;
};

struct WorldTest : ::testing::Test, testing_support::EngineFixture {
  WorldTest() { g_trace.clear(); }
  // Returns the probe alone, since object() leads back to its owner. The world owns both, so the
  // pointer must not be used once a destroyed object's frame has ended.
  Probe* make(const std::string& name, engine::Object* parent = nullptr) {
    return world->create_object(name, parent)->add_component<Probe>();
  }
};

TEST_F(WorldTest, BatchRunsEveryCreationHookBeforeAnyStartAndStartBeforeFirstFrame) {
  world->begin_batch("S");
  make("a");
  make("b");
  world->end_batch();
  // The trace is read only after this frame. The test therefore fixes the order of the hooks, not
  // whether the starts belong to end_batch or to the frame.
  frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"create a", "create b", "start a", "start b",
                                               "frame a", "frame b"}));
}

TEST_F(WorldTest, InactiveObjectsGetNoHooksUntilShown) {
  Probe* p = make("hidden");
  g_trace.clear();
  // This probe was shown when it was made, so its trace was cleared first; from here on it must
  // add nothing.
  p->object().SetActive(false);
  frames(2);
  EXPECT_EQ(p->frames, 0);
  // A hidden object created hidden is created only when first shown.
  world->begin_batch("S");
  engine::Object* o = world->create_object("late");
  o->add_component<Probe>();
  // Hidden before end_batch, which would otherwise run its creation hook.
  o->SetActive(false);
  world->end_batch();
  // Nothing has cleared the trace since the first probe was hidden, so this also shows that it did
  // not start in its two frames.
  EXPECT_TRUE(g_trace.empty());
  // The creation hook runs inside this call; the start waits for the next frame.
  o->SetActive(true);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"create late"}));
  frames(1);
  EXPECT_EQ(o->get_component<Probe>()->frames, 1);
}

TEST_F(WorldTest, AComponentStartsOnceWhenItIsFirstEnabledAndShown) {
  Probe* p = make("p");
  // A start needs the component enabled and its object shown. First the one is missing, then the
  // other, and neither stretch of frames may start it.
  p->set_enabled(false);
  frames(2);
  p->object().SetActive(false);
  p->set_enabled(true);
  frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"create p"}));
  p->object().SetActive(true);
  frames(1);
  // Hidden and disabled again after its start, it only gets its frames back.
  p->object().SetActive(false);
  p->object().SetActive(true);
  p->set_enabled(false);
  p->set_enabled(true);
  frames(1);
  // The two frame entries come from the single frames before and after the toggling; one start
  // entry means that toggling does not bring the start back.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"create p", "start p", "frame p", "frame p"}));
}

// A component without frame work of its own.
class Quiet : public engine::Component {
 public:
  static const engine::TypeInfo& static_type() {
    static const engine::TypeInfo t =
        engine::TypeBuilder<Quiet>("Quiet", &engine::Component::static_type()).build();
    return t;
  }
  const engine::TypeInfo& type_info() const override { return static_type(); }
};

TEST_F(WorldTest, OnlyComponentsWithFrameWorkStayOnTheWalk) {
  Probe* a = make("a");
  world->create_object("q")->add_component<Quiet>();
  Probe* b = make("b");
  frames(1);
  EXPECT_EQ(world->frame_walk_length(), 2u);
  // Components added later, and a hidden parent shown again, still get their frames in order.
  engine::Object* parent = world->create_object("parent");
  Probe* c = make("c", parent);
  world->create_object("q2", parent)->add_component<Quiet>();
  // Hidden before its first frame, so c has not started yet and its start is still due when the
  // parent is shown.
  parent->SetActive(false);
  frames(2);
  EXPECT_EQ(c->frames, 0);
  parent->SetActive(true);
  g_trace.clear();
  frames(1);
  // The start of c comes ahead of the frames of a and b, although c is last on the walk: due
  // starts run before the walk.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"start c", "frame a", "frame b", "frame c"}));
  EXPECT_EQ(world->frame_walk_length(), 3u);
  // One frame, then two with the parent hidden, then one more: 1 + 2 + 1 = 4.
  EXPECT_EQ(a->frames, 4);
  EXPECT_EQ(b->frames, 4);
}

// Shows or hides other objects from its frame hook, and rests when asked.
class Switch : public Probe {
 public:
  // Records its own frame first, so the trace shows it before anything its changes cause. The
  // lists are emptied after use, so a request acts in one frame only.
  void on_frame() override {
    Probe::on_frame();
    for (engine::Object* o : show) o->SetActive(true);
    for (engine::Object* o : hide) o->SetActive(false);
    show.clear();
    hide.clear();
    if (sleepy) rest();
  }
  // Plain pointers filled by the test; the objects must still exist at the switch's next frame.
  std::vector<engine::Object*> show, hide;
  bool sleepy = false;
};

TEST_F(WorldTest, ComponentsLeaveAndRejoinTheWalkInTheirPlace) {
  Probe* early = make("early");
  Switch* s = world->create_object("switch")->add_component<Switch>();
  Probe* late = make("late");
  frames(1);
  early->object().SetActive(false);
  late->object().SetActive(false);
  frames(1);  // both leave the walk
  EXPECT_EQ(world->frame_walk_length(), 1u);
  // Shown during the walk: the one after the switch still gets this frame, the one before it
  // gets the next, as when every component stays on the walk.
  s->show = {&early->object(), &late->object()};
  g_trace.clear();
  frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"frame switch", "frame late"}));
  g_trace.clear();
  frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"frame early", "frame switch", "frame late"}));
  // Hidden during the walk: the one after the switch misses this frame.
  s->hide = {&late->object()};
  g_trace.clear();
  frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"frame early", "frame switch"}));
  // A resting component is off the walk until woken or enabled again.
  s->sleepy = true;
  frames(1);
  // Clearing the flag does not wake the switch, as the next two frames show. Left set, it would
  // send the switch back to rest after its first frame awake.
  s->sleepy = false;
  g_trace.clear();
  frames(2);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"frame early", "frame early"}));
  s->wake();
  g_trace.clear();
  frames(1);
  // The woken switch returns behind early, in its old place. The object late is still hidden and
  // stays out.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"frame early", "frame switch"}));
  early->set_enabled(false);
  frames(1);
  early->set_enabled(true);
  g_trace.clear();
  frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"frame early", "frame switch"}));
}

TEST_F(WorldTest, AnAnimatorRestsBetweenTriggers) {
  auto* a = world->create_object("model")->add_component<engine::Animator>();
  // Half a second is two frames of 0.25 s. Both values are exact in binary, so the second frame
  // ends the transition without a rounding error.
  a->transitionSeconds = 0.5f;
  frames(2);
  EXPECT_EQ(world->frame_walk_length(), 0u);
  a->SetTrigger("Build");
  // The trigger itself puts the animator back on the walk, before any frame has run.
  EXPECT_EQ(world->frame_walk_length(), 1u);
  frames(1, 0.25f);
  EXPECT_TRUE(a->IsInTransition("Build"));
  frames(1, 0.25f);
  EXPECT_EQ(a->state(), "Build");
  EXPECT_EQ(world->frame_walk_length(), 0u) << "it leaves with the transition's last frame";
  a->SetTrigger("Open");
  EXPECT_EQ(world->frame_walk_length(), 1u);
  frames(2, 0.25f);
  EXPECT_EQ(a->state(), "Open");
  frames(1);
  EXPECT_EQ(world->frame_walk_length(), 0u);
}

TEST_F(WorldTest, DestructionIsDeferredAndHandlesReadNone) {
  Probe* a = make("a");
  engine::Ref<Probe> ref(a);
  engine::Ref<engine::Object> obj(&a->object());
  world->destroy(&a->object());
  EXPECT_TRUE(ref);  // still there until the frame ends
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(obj);
  EXPECT_EQ(world->find_object("a"), nullptr);
}

TEST_F(WorldTest, HandlesCopiedMovedAndRepointedFollowTheirTargets) {
  Probe* a = make("a");
  Probe* b = make("b");
  engine::Ref<Probe> first(a);
  ASSERT_EQ(first.get(), a);  // seen alive
  engine::Ref<Probe> copy = first;
  engine::Ref<Probe> moved = std::move(first);
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(moved.get(), a);
  copy = b;
  EXPECT_EQ(copy.get(), b);
  // By now copy points to b, so the death of a must empty moved and leave copy alone.
  world->destroy(&a->object());
  frames(1);
  EXPECT_EQ(moved.get(), nullptr) << "a handle that saw its target alive reads none once it dies";
  EXPECT_EQ(copy.get(), b);
}

TEST_F(WorldTest, FindObjectSeesHiddenObjectsAndPaths) {
  engine::Object* root = world->create_object("Root");
  engine::Object* child = world->create_object("Child", root);
  child->SetActive(false);
  EXPECT_EQ(world->find_object("Child"), child);
  // With true as second argument the search passes over hidden objects; by default it finds them.
  EXPECT_EQ(world->find_object("Child", true), nullptr);
  EXPECT_EQ(world->find_path("Root/Child"), child);
  // A path whose last part is missing gives null, not the deepest object that matched.
  EXPECT_EQ(world->find_path("Root/Nope"), nullptr);
}

TEST(EventTest, RemoveAllDropsOnlyCodeListeners) {
  engine::Event e;
  int calls = 0;
  e.add([&] { ++calls; });
  // Adds 10, so a total of 1 shows both that this listener is gone and that the first one still
  // runs.
  auto id = e.add([&] { calls += 10; });
  e.remove(id);
  e.invoke();
  EXPECT_EQ(calls, 1);
  engine::AuthoredListener l;
  l.method = "SetActive";
  e.add_authored(l);
  e.remove_all();
  EXPECT_EQ(e.code_listener_count(), 0u);
  EXPECT_EQ(e.authored_listener_count(), 1u);
}

TEST(EventTest, ListenerAddedDuringInvokeWaitsForTheNextOne) {
  engine::Event e;
  int calls = 0;
  e.add([&] {
    ++calls;
    // One invoke gives 1 from the outer listener and 100 from this one. Had the new listener
    // waited, the total would be 1.
    e.add([&] { calls += 100; });
  });
  e.invoke();
  EXPECT_EQ(calls, 101);  // appended listeners run in the same pass, in order
}

// Holds a reference to the caller's counter, which must outlive the routine. The counter reads 1
// before the timed wait, 2 after it and 3 a frame later.
engine::Routine Counter(int& steps, float wait) {
  ++steps;
  co_await engine::wait_seconds(wait);
  ++steps;
  co_await engine::next_frame();
  ++steps;
}

TEST_F(WorldTest, RoutinesRunToTheirFirstWaitAndResumeOnScaledTime) {
  Probe* p = make("p");
  int steps = 0;
  p->start_routine(Counter(steps, 1.0f));
  EXPECT_EQ(steps, 1);
  // Set after the wait has begun, and it still stretches it: the wait follows game time, not real
  // time.
  host.clock.timeScale = 0.5f;
  int n = 0;
  // The bound of 200 ends the loop if the routine never resumes.
  while (steps == 1 && n < 200) {
    frames(1);
    ++n;
  }
  // One second of game time at half speed is 120 frames of 1/60 s.
  EXPECT_GE(n, 119);
  EXPECT_LE(n, 121);
  EXPECT_EQ(steps, 2);
  frames(1);  // the next-frame wait resumes one frame later
  EXPECT_EQ(steps, 3);
}

TEST_F(WorldTest, RoutinesStopWithTheirComponentAndTimersCanBeCancelled) {
  Probe* p = make("p");
  int steps = 0, fired = 0, repeated = 0;
  p->start_routine(Counter(steps, 0.5f));
  auto once = p->schedule(0.25f, [&] { ++fired; });
  p->repeat(0.f, 0.1f, [&] { ++repeated; });
  p->cancel(once);
  // Long enough to pass the 0.25 s at which the cancelled timer was due.
  frames(12, 0.05f);  // 0.6 s
  EXPECT_EQ(fired, 0);
  // Runs at 0, 0.1 and so on up to 0.5 s make six; a seventh at 0.6 s depends on rounding.
  EXPECT_GE(repeated, 6);
  world->destroy(&p->object());
  frames(1);
  // Read after the frame that carries out the destruction, as the timer may still run during it.
  int before = repeated;
  frames(10);
  EXPECT_EQ(repeated, before);
  EXPECT_EQ(world->scheduler().routine_count(), 0u);
}

TEST(CurveTest, LinearBetweenKeysAndFlatOutside) {
  engine::ValueCurve c;
  // A curve without keys gives 0.
  EXPECT_EQ(c.Evaluate(3), 0.f);
  c.AddKey(24, 1);
  // Added after the key at 24, so the curve has to order its keys by time itself.
  c.AddKey(0, 1);
  c.AddKey(25, 2);
  c.AddKey(49, 2);
  c.AddKey(50, 4);
  struct Case {
    // 24.5 lies halfway between the keys (24, 1) and (25, 2), giving 1.5. At 30 both neighbours
    // are 2. Times before the first or after the last key take that key's value.
    float t, v;
  } cases[] = {{-5, 1}, {0, 1}, {24, 1}, {24.5f, 1.5f}, {25, 2}, {30, 2}, {50, 4}, {1000, 4}};
  for (auto [t, v] : cases) EXPECT_FLOAT_EQ(c.Evaluate(t), v) << "at " << t;
  EXPECT_EQ(c.Evaluate(25), 2.f);  // exactly the authored step at a whole number
}

}  // namespace
