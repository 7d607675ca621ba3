// The camera controller over the engine's own input: keys, drag, touch, pinch, wheel, screen
// edge, follow, showing an object, limits, and profiles with faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camera/CameraController.h"
#include "camera/CameraProfile.h"
#include "camera/CanvasSetCamera.h"
#include "camera/Control.h"
#include "camera/UI_LookAtCamera.h"
#include "camera/register_camera.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/path_follower.h"
#include "platform/widgets.h"
#include "tests/support/engine_fixture.h"

namespace Morvik {
namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;
using Profile::CameraProfile;
using Profile::MovementMode;

constexpr float kFrame = 1.f / 60;

// A camera looking straight down at the ground from the profile's height, and its controller.
struct Rig : testing_support::EngineFixture {
  // With orthographicSize 8 the view is 16 world units high over 800 pixels, so 50 pixels make one
  // unit. The expected drags and edge positions below rest on this and on the 1000 by 800 screen.
  Rig() {
    register_camera_types();
    host.screen = {1000, 800, 1};
    profile.asset_name = "Test";
    engine::Object* co = world->create_object("Main Camera");
    co->transform.position = {5, 10, 0};
    co->transform.rotation = {90, 0, 0};
    cam = co->add_component<engine::Camera>();
    cam->orthographicSize = 8;
    controller = world->create_object("Controller")->add_component<CameraController>();
    // The controller holds a pointer to the rig's own profile, so a test can still change settings
    // after construction, before it runs a frame.
    controller->Camera_Profile = &profile;
    controller->Camera_ToUse.reset(cam);
  }
  // Instance is static and would outlive the rig. This body runs before the members and the base
  // are destroyed, so the next rig does not start with this one's controller.
  ~Rig() { CameraController::Instance.reset(); }

  // Returns a reference, so tests can place the camera through it. A position needed for a later
  // comparison has to be copied first.
  Vec3& pos() { return cam->object().transform.position; }
  engine::Input& in() { return host.input; }
  // One frame; the input's per-frame changes are cleared before it, as a backend does.
  void frame(float dt = kFrame) {
    // The step comes before begin_frame, so a key, scroll or touch that a test sets just before
    // calling frame() is still there when the controller reads it.
    world->step(dt);
    in().begin_frame();
  }
  // Updates the finger with this id in place, or adds it at the end of the list. It does not
  // remove fingers: a test lifts one by taking it out of the list. Leaving out `moved` resets the
  // finger's delta to zero.
  void touch(int id, Vec2 at, TouchPhase phase, Vec2 moved = {}) {
    for (auto& t : in().touches)
      if (t.fingerId == id) {
        t.position = at;
        t.deltaPosition = moved;
        t.phase = phase;
        return;
      }
    in().touches.push_back({id, at, moved, phase});
  }
  // Counts the log lines that contain the text, whatever their level. The tests compare the count
  // with 1 to show that a message was logged and was not repeated.
  int errors(const std::string& part) const {
    int n = 0;
    for (const auto& l : host.log.lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }

  CameraProfile profile;
  engine::Camera* cam = nullptr;
  CameraController* controller = nullptr;
};

// The rows rest on the profile's defaults: x from 0 to 15, z from -40 to 40, height 10 and a
// largest zoom of 10, which brings the 30 set below back to 10.
TEST(CameraLimits, TheCameraIsPutBackOnTheRectangleHeightAndZoom) {
  struct Row {
    Vec3 from;
    Vec3 to;
  };
  const Row rows[] = {
      {{5, 3, 55}, {5, 10, 40}},       // past UpMax, and the height restored
      {{5, 10, 40}, {5, 10, 40}},      // standing on a limit stays there
      {{-3, 10, 0}, {0, 10, 0}},       // the default rectangle starts at x = 0
      {{20, 10, -50}, {15, 10, -40}},  // two limits at once
  };
  for (const Row& r : rows) {
    Rig rig;
    rig.pos() = r.from;
    rig.cam->orthographicSize = 30;
    rig.frame();
    EXPECT_EQ(rig.pos(), r.to) << r.from.x << "," << r.from.z;
    EXPECT_EQ(rig.cam->orthographicSize, 10);
    EXPECT_EQ(rig.cam->nearClipPlane, -10);
    EXPECT_EQ(rig.cam->farClipPlane, 50);
  }
}

TEST(CameraKeys, PanSpeedAndTheBoostKey) {
  struct Row {
    bool useBoost;
    bool held;
    float perSecond;
  };
  for (const Row& r : {Row{true, false, 40}, Row{true, true, 80}, Row{false, true, 40}}) {
    Rig rig;
    rig.profile.Use_ForwardFacing = false;
    rig.profile.Use_SpeedBoost = r.useBoost;
    // Keeps the upper limit far from the largest expected z, 80 * 0.25 = 20, so the distance
    // measured is the pan speed alone.
    rig.profile.UpMax = 1000;
    rig.pos() = {5, 10, 0};
    rig.in().axes["Vertical"] = 0.1f;  // a slight tilt pans at full speed
    if (r.held) rig.in().press_key("left shift");
    rig.frame(0.25f);
    EXPECT_FLOAT_EQ(rig.pos().z, r.perSecond * 0.25f) << r.useBoost << r.held;
  }
}

// Zooming in makes orthographicSize smaller. At 25 per second a frame of 0.01 s changes it by
// 0.25, so 8 becomes 7.75 or 8.25. Key and wheel together still give one such step, not two and
// not a cancelled one.
TEST(CameraZoom, ZoomInWinsAndAFrameZoomsOnce) {
  struct Row {
    bool zoomIn, zoomOut;
    float wheel;
    float change;
  };
  const Row rows[] = {
      {true, true, 0, -0.25f},   // both keys: in
      {false, true, 1, -0.25f},  // the wheel turned in against the zoom-out key: in
      {false, false, -1, 0.25f},
      {false, false, 0, 0},
  };
  for (const Row& r : rows) {
    Rig rig;
    // The range is widened so that neither 7.75 nor 8.25 can be changed by the zoom limits.
    rig.profile.ZoomMin = 1;
    rig.profile.ZoomMax = 20;
    if (r.zoomIn) rig.in().press_key("x");
    if (r.zoomOut) rig.in().press_key("z");
    rig.in().scroll = r.wheel;
    rig.frame(0.01f);  // zoom speed 25 per second
    EXPECT_FLOAT_EQ(rig.cam->orthographicSize, 8 + r.change);
  }
}

TEST(CameraZoom, TheWheelOverAWidgetLeavesTheZoo) {
  Rig rig;
  rig.in().scroll = 1;
  rig.in().pointerOverUI = true;
  rig.frame();
  EXPECT_EQ(rig.cam->orthographicSize, 8);
}

TEST(CameraPinch, SpreadingFingersZoomOneStepAFrameWhateverTheirSpeed) {
  Rig rig;
  rig.profile.ZoomMin = 6;
  rig.cam->orthographicSize = 10;
  // Both fingers land 200 pixels apart and have not moved yet, so this frame starts the pinch
  // without a zoom step.
  rig.touch(0, {400, 400}, TouchPhase::Began);
  rig.touch(1, {600, 400}, TouchPhase::Began);
  rig.frame();
  for (int i = 0; i < 4; ++i) {
    // After the first pass the positions jump back from 100 and 900 to 398 and 602, while the
    // deltas still point apart. The zoom goes on because the gap before the frame follows from the
    // deltas: 204 pixels now against 200 before. Comparing with the last frame's positions would
    // read this as pinching together.
    const float spread = i == 0 ? 300.f : 2.f;  // fast or slow, one step each frame
    rig.touch(0, {400 - spread, 400}, TouchPhase::Moved, {-spread, 0});
    rig.touch(1, {600 + spread, 400}, TouchPhase::Moved, {spread, 0});
    rig.frame();
  }
  // Four frames at one unit each take the size from 10 to 6.
  EXPECT_EQ(rig.cam->orthographicSize, 6);
  // Fingers resting, or moving by half a pixel, change nothing.
  rig.cam->orthographicSize = 8;
  // The gap grows from 799.5 to 800 pixels, which is too little to count as a pinch.
  rig.touch(0, {100, 400}, TouchPhase::Moved, {-0.25f, 0});
  rig.touch(1, {900, 400}, TouchPhase::Moved, {0.25f, 0});
  rig.frame();
  rig.touch(0, {100, 400}, TouchPhase::Stationary);
  rig.touch(1, {900, 400}, TouchPhase::Stationary);
  rig.frame();
  EXPECT_EQ(rig.cam->orthographicSize, 8);
  // Pinching together zooms out.
  rig.touch(0, {110, 400}, TouchPhase::Moved, {10, 0});
  // One moving finger is enough: the gap shrinks from 800 to 790 pixels and the size grows by one
  // step, from 8 to 9.
  rig.frame();
  EXPECT_EQ(rig.cam->orthographicSize, 9);
}

TEST(CameraTouch, OneFingerPansAndAfterAPinchOnlyLiftingBothFingersDoes) {
  Rig rig;  // the profile's drag key is the right mouse button: a finger still drags
  rig.profile.MoveMode = MovementMode::ClickDrag;
  rig.profile.Move_NearScreenEdge = false;
  rig.pos() = {5, 10, 0};
  rig.touch(0, {500, 400}, TouchPhase::Began);
  rig.frame();
  rig.touch(0, {400, 400}, TouchPhase::Moved, {-100, 0});
  rig.frame();
  // 100 pixels at 16 world units over 800 pixels: the ground follows the finger.
  EXPECT_NEAR(rig.pos().x, 7, 1e-4);
  // A copy, because pos() refers to the live position and would follow the later pans.
  const Vec3 panned = rig.pos();

  rig.touch(1, {600, 400}, TouchPhase::Began);
  rig.frame();
  // The second finger was added last, so pop_back removes that one. The remaining finger's 100
  // pixels would move the camera 2 units if it were allowed to pan.
  rig.in().touches.pop_back();  // the second finger lifts; the first keeps moving
  rig.touch(0, {300, 400}, TouchPhase::Moved, {-100, 0});
  rig.frame();
  EXPECT_EQ(rig.pos(), panned) << "one finger left after a pinch does not pan";
  rig.in().touches.clear();
  // The controller has to see a frame without fingers to end the pinch. Without it the new press
  // of finger 0 would look like the old finger going on.
  rig.frame();
  rig.touch(0, {500, 400}, TouchPhase::Began);
  rig.frame();
  rig.touch(0, {400, 400}, TouchPhase::Moved, {-100, 0});
  rig.frame();
  EXPECT_NEAR(rig.pos().x, panned.x + 2, 1e-4) << "after both lifted, one finger pans again";
}

// Whether a drag may start is decided when the finger goes down, and that decision holds until it
// lifts. The 200 pixels moved afterwards would otherwise pan by 4 units, to x = 9.
TEST(CameraTouch, APressOnAWidgetDragsNothing) {
  Rig rig;
  rig.profile.MoveMode = MovementMode::ClickDrag;
  rig.pos() = {5, 10, 0};
  rig.in().pointerOverUI = true;
  rig.touch(0, {500, 400}, TouchPhase::Began);
  rig.frame();
  rig.in().pointerOverUI = false;  // the finger slides off the button onto the zoo
  rig.touch(0, {300, 400}, TouchPhase::Moved, {-200, 0});
  rig.frame();
  EXPECT_EQ(rig.pos(), (Vec3{5, 10, 0}));
}

// Panning at an edge runs at 40 units a second, so the half-second frame gives 20. The last row
// has a pointer position left at the edge with no mouse present, which must not count as resting
// there.
TEST(CameraEdge, OnlyAMouseRestingNearAnEdgePans) {
  struct Row {
    const char* what;
    bool mouse;   // a mouse is over the window
    bool overUI;  // over a widget
    Vec2 at;
    float movedX;
  };
  const Row rows[] = {
      {"mouse at the right edge", true, false, {990, 400}, 40 * 0.5f},
      {"mouse at the left edge", true, false, {10, 400}, -40 * 0.5f},
      {"mouse in the middle", true, false, {500, 400}, 0},
      {"mouse on a widget at the edge", true, true, {990, 400}, 0},
      {"a finger lifted at the edge", false, false, {990, 400}, 0},
  };
  for (const Row& r : rows) {
    Rig rig;
    rig.profile.Use_ForwardFacing = false;
    // The default rectangle starts at x = 0, which would hold the camera in place in the left-edge
    // row.
    rig.profile.LeftMax = -100;
    rig.profile.RightMax = 100;
    rig.pos() = {0, 10, 0};
    rig.in().mousePresent = r.mouse;
    rig.in().pointerOverUI = r.overUI;
    rig.in().mousePosition = r.at;
    rig.frame(0.5f);
    EXPECT_FLOAT_EQ(rig.pos().x, r.movedX) << r.what;
  }
}

// A drag is measured in pixels, not in game time, so it works at timeScale 0: 200 pixels are 4
// units, from 5 to 9. The limits wait until time runs again.
TEST(CameraDrag, ThePausedGameStillDragsButKeepsNoLimits) {
  Rig rig;
  rig.profile.MoveMode = MovementMode::ClickDrag;
  rig.profile.DragKey = "mouse 0";
  rig.profile.RightMax = 6;
  rig.host.clock.timeScale = 0;
  rig.pos() = {5, 10, 0};
  rig.in().mousePosition = {500, 400};
  rig.in().mouse_held[0] = rig.in().mouse_down[0] = true;
  rig.frame();
  rig.in().mousePosition = {300, 400};
  rig.frame();
  EXPECT_NEAR(rig.pos().x, 9, 1e-4) << "dragged past RightMax while paused";
  rig.host.clock.timeScale = 1;
  // The pointer has not moved since the last frame, so no drag is added and the limit alone brings
  // x from 9 back to 6.
  rig.frame();
  EXPECT_EQ(rig.pos().x, 6);
}

// Target plus offset is (8, 4, -3), and the height is then replaced by the profile's 10. The
// target lies straight ahead in z, which is why the yaw is 0.
TEST(CameraFollow, TheCameraStandsAtTheTargetAndFacesIt) {
  Rig rig;
  rig.profile.MoveMode = MovementMode::Target_Follow;
  engine::Object* target = rig.world->create_object("Target");
  target->transform.position = {8, 0, 3};
  rig.controller->FollowTarget.reset(target);
  rig.controller->TargetOffset = {0, 4, -6};
  rig.frame();
  EXPECT_EQ(rig.pos(), (Vec3{8, 10, -3})) << "placed at the target plus offset, height pinned";
  EXPECT_NEAR(rig.cam->object().transform.rotation.y, 0, 1e-4);
  EXPECT_GT(rig.cam->object().transform.rotation.x, 0) << "turned down to the target";

  // The controller's handle must read as empty once the target is gone. The camera then stays
  // where it was, and three frames show that the message is not repeated.
  rig.world->destroy(target);
  rig.frame();
  rig.frame();
  rig.frame();
  EXPECT_EQ(rig.errors("We have no Target to follow!"), 1) << "logged once, not every frame";
  EXPECT_EQ(rig.pos(), (Vec3{8, 10, -3}));
}

TEST(CameraShow, GlidesUntilTheObjectIsInTheMiddleAndYieldsToThePlayer) {
  Rig rig;
  // The plot at x = 30 lies beyond the default right limit of 15, so the camera could not centre
  // it without a wider rectangle.
  rig.profile.RightMax = 100;
  engine::Object* plot = rig.world->create_object("Plot");
  plot->transform.position = {30, 0, 5};
  rig.controller->Show_Object(plot);
  EXPECT_TRUE(rig.controller->IsShowing());
  for (int i = 0; i < 60; ++i) rig.frame();
  EXPECT_FALSE(rig.controller->IsShowing());
  const Vec3 s = rig.cam->WorldToScreenPoint(plot->transform.position);
  EXPECT_NEAR(s.x, 500, 1);
  EXPECT_NEAR(s.y, 400, 1);

  // Already well in view: nothing moves. Far away but the player pans: the player wins.
  rig.controller->Show_Object(plot);
  // The state is settled inside Show_Object itself: an object already in view starts no glide, so
  // no frame is needed before this check.
  EXPECT_FALSE(rig.controller->IsShowing());
  plot->transform.position = {-80, 0, 5};
  rig.controller->Show_Object(plot);
  // This frame has no input, so the glide is under way when the axis interrupts it in the next
  // one.
  rig.frame();
  rig.in().axes["Horizontal"] = 1;
  rig.frame();
  EXPECT_FALSE(rig.controller->IsShowing());
  rig.controller->Show_Object(nullptr);
  EXPECT_EQ(rig.errors("Show_Object was given no object"), 1);
}

// The replaced speed of 0.4 pans 40 units a second, so two frames of 0.25 s reach z = 20. Swapping
// the zoom limits gives 6 to 12, which leaves the size of 8 alone.
TEST(CameraProfileFaults, ASafeValueIsUsedAndEachFaultIsLoggedOnce) {
  Rig rig;
  rig.profile.Use_ForwardFacing = false;
  rig.profile.Move_Speed = 0;
  rig.profile.DownMax = 40;  // the wrong way round
  rig.profile.UpMax = -40;
  rig.profile.ZoomMin = 12;
  rig.profile.ZoomMax = 6;
  rig.in().axes["Vertical"] = 1;
  rig.pos() = {5, 10, 0};
  rig.frame(0.25f);
  rig.frame(0.25f);
  EXPECT_FLOAT_EQ(rig.pos().z, 20) << "the default speed, within the swapped rectangle";
  EXPECT_EQ(rig.cam->orthographicSize, 8);
  EXPECT_EQ(rig.errors("has Move_Speed 0; 0.4 is used"), 1);
  EXPECT_EQ(rig.errors("has DownMax 40 above UpMax -40; the two are swapped"), 1);
  EXPECT_EQ(rig.errors("ZoomMin 12 above ZoomMax 6"), 1);
}

// The axis stays at 1 throughout, so a controller with both parts set would move the camera.
// Running two frames for each missing part shows that its message comes once.
TEST(CameraProfileFaults, NoProfileOrNoCameraLeavesEverythingStill) {
  Rig rig;
  rig.controller->Camera_Profile = nullptr;
  rig.in().axes["Vertical"] = 1;
  rig.frame();
  rig.frame();
  rig.controller->Update_Limits();  // operations called on their own are safe too
  rig.controller->Camera_Profile = &rig.profile;
  // This clears the controller's handle and not the camera, so the rig can still read the position
  // afterwards.
  rig.controller->Camera_ToUse.reset();
  rig.frame();
  rig.frame();
  EXPECT_EQ(rig.pos(), (Vec3{5, 10, 0}));
  EXPECT_EQ(rig.errors("No 'Camera_Profile' is set"), 1);
  EXPECT_EQ(rig.errors("No 'Camera_ToUse' is set"), 1);
}

TEST(CameraCompanions, LookAtCameraCanvasCameraAndPathControl) {
  Rig rig;
  engine::Object* sign = rig.world->create_object("Sign");
  sign->add_component<UI_LookAtCamera>();
  auto* canvas_object = rig.world->create_object("Card");
  auto* canvas = canvas_object->add_component<engine::Canvas>();
  canvas_object->add_component<CanvasSetCamera>();
  engine::Object* walker = rig.world->create_object("Walker");
  auto* path = walker->add_component<engine::PathFollower>();
  path->points = {{0, 0, 0}, {10, 0, 0}};
  path->speed = 2;
  walker->add_component<Control>();
  rig.in().axes["Horizontal"] = 1;
  rig.frame(1);
  EXPECT_EQ(sign->transform.rotation, rig.cam->object().transform.rotation);
  EXPECT_EQ(rig.errors("CanvasSetCamera:  -UI Camera NOTSET!"), 1);
  EXPECT_FLOAT_EQ(path->speedBias, 0.5f);
  // The first frame is the one that sets the bias, so the distance is measured over the second
  // frame alone: 2 * (1 + 0.5) = 3. The path is 10 long, so its end is not reached.
  const float before = path->distance();
  rig.frame(1);
  EXPECT_FLOAT_EQ(path->distance() - before, 3) << "2 units a second at bias 0.5";

  auto* ui = rig.world->create_object("UI Camera")->add_component<engine::Camera>();
  ui->isMain = false;
  rig.controller->UI_Camera.reset(ui);
  auto* card2 = rig.world->create_object("Card2");
  auto* canvas2 = card2->add_component<engine::Canvas>();
  card2->add_component<CanvasSetCamera>();
  rig.frame();
  // The first card looked for the UI camera while there was none and does not try again, so a UI
  // camera has to be set before the canvas component starts.
  EXPECT_FALSE(canvas->worldCamera);
  EXPECT_EQ(canvas2->worldCamera.get(), ui);
}

}  // namespace
}  // namespace Morvik
