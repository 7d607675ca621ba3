// The camera controller's frame: touches and movement, screen edge, rotation, zoom and limits.
#include "camera/CameraController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace Morvik {

// Drives the camera from touch, mouse and keys. Each drawn frame starts with Ready, which makes
// sure a profile and camera exist and has Check turn the profile into tuning_, the values the
// later steps work with. The number of touches then selects movement or pinch zoom, a running
// glide is advanced, and screen edge, rotation and zoom follow. Update_Limits comes last and pulls
// position and zoom back into bounds. Show_Object only starts a glide; the following frames carry
// it out.
engine::Ref<CameraController> CameraController::Instance;

namespace {

using engine::Vec3;

bool Finite(float v) {
  return std::isfinite(v);
}

// A mouse button named "mouse N", or -1.
int MouseButton(const std::string& key) {
  // Only "mouse 0" to "mouse 2" match. Any other name gives -1 and is then looked up as a key.
  if (key.size() != 7 || key.compare(0, 6, "mouse ") != 0) return -1;
  const char c = key[6];
  return c >= '0' && c <= '2' ? c - '0' : -1;
}

// std::to_string writes six decimals: 0.4 becomes "0.400000" and is cut to "0.4", while 40 is cut
// to "40." and then "40". The point stops the loop before it can eat the zero of 40.
std::string Number(float v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Eases in and out: 0.25 gives 0.15625 and 0.5 gives 0.5. The clamp makes the result exactly 1
// once time is up, which is what Glide waits for.
float Smooth(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

}  // namespace

void CameraController::on_create() {
  // The first live controller keeps the place; a later one does not replace it.
  if (!Instance) Instance.reset(this);
}

void CameraController::Setup_CameraToUse() {
  if (Camera_ToUse) return;
  if (engine::Camera* cam = engine::Camera::main(world()))
    Camera_ToUse.reset(cam);
  else
    host().log.error(
        "Camera Controller:  -AutoSetup CANNOT find a Camera, please make sure you have a Camera "
        "in the Scene tagged with 'MainCamera'!");
}

// ---- the profile as used ----------------------------------------------------------------------

void CameraController::LogOnce(uint32_t bit, const std::string& text) {
  // Check runs on every frame, so without these bits one bad value would fill the log.
  if (reported_ & bit) return;
  reported_ |= bit;
  host().log.error(text);
}

void CameraController::Check(const Profile::CameraProfile& p) {
  // Another profile starts with a clean set of reports. Edits to the same profile still take
  // effect, because tuning_ is rebuilt on each call.
  if (checked_ != &p) {
    checked_ = &p;
    reported_ = 0;
  }
  auto who = [&p] { return "CameraController:  -The camera profile '" + p.asset_name + "' "; };
  uint32_t bit = 1;
  // A speed or factor that is not above zero would freeze the camera: its default is used.
  auto speed = [&](float v, float fallback, const char* name) {
    // A bit is used up even when the value is good, so the bit of a check does not depend on
    // whether earlier ones failed. The 6 speeds, 9 bounds and 4 pairs take 19 of the 32 bits; keep
    // that in mind when adding more.
    const uint32_t mine = bit;
    bit <<= 1;
    if (Finite(v) && v > 0) return v;
    LogOnce(mine, who() + "has " + name + " " + Number(v) + "; " + Number(fallback) + " is used");
    return fallback;
  };
  const float move =
      speed(p.Move_Speed, 0.4f, "Move_Speed") * speed(p.Move_SpeedMulti, 1, "Move_SpeedMulti");
  const float rotate =
      speed(p.Rotate_Speed, 1, "Rotate_Speed") * speed(p.Rotate_SpeedMulti, 1, "Rotate_SpeedMulti");
  // With the fallback values this gives a move speed of 0.4 * 1 * 100 = 40, a rotation speed of
  // 100 and, below, a zoom speed of 0.5 * 50 = 25, each per second where multiplied by deltaTime.
  tuning_.move = move * 100;
  tuning_.rotate = rotate * 100;
  tuning_.zoom = speed(p.Zoom_Speed, 0.5f, "Zoom_Speed") * 50;
  tuning_.boost = speed(p.BoostMove_SpeedMulti, 2, "BoostMove_SpeedMulti");
  // A bound that is not a number falls back to its default; a pair given the wrong way round is
  // taken the right way round.
  auto bound = [&](float v, float fallback, const char* name) {
    const uint32_t mine = bit;
    bit <<= 1;
    if (Finite(v)) return v;
    LogOnce(mine, who() + "has no number in " + name + "; " + Number(fallback) + " is used");
    return fallback;
  };
  // Has to run after bound has replaced values that are not finite, so that the comparison means
  // something. The swap is repeated on each call, though reported once. StandFor relies on the
  // order, since std::clamp needs a low end that is not above the high end.
  auto pair = [&](float& lo, float& hi, const char* loName, const char* hiName) {
    const uint32_t mine = bit;
    bit <<= 1;
    if (lo <= hi) return;
    LogOnce(mine, who() + "has " + loName + " " + Number(lo) + " above " + hiName + " " +
                      Number(hi) + "; the two are swapped");
    std::swap(lo, hi);
  };
  tuning_.height = bound(p.Height, 10, "Height");
  tuning_.down = bound(p.DownMax, -40, "DownMax");
  tuning_.up = bound(p.UpMax, 40, "UpMax");
  tuning_.left = bound(p.LeftMax, 0, "LeftMax");
  tuning_.right = bound(p.RightMax, 15, "RightMax");
  tuning_.zoomMin = bound(p.ZoomMin, 6, "ZoomMin");
  tuning_.zoomMax = bound(p.ZoomMax, 10, "ZoomMax");
  tuning_.fovMin = bound(p.FOVMin, 40, "FOVMin");
  tuning_.fovMax = bound(p.FOVMax, 60, "FOVMax");
  pair(tuning_.down, tuning_.up, "DownMax", "UpMax");
  pair(tuning_.left, tuning_.right, "LeftMax", "RightMax");
  pair(tuning_.zoomMin, tuning_.zoomMax, "ZoomMin", "ZoomMax");
  pair(tuning_.fovMin, tuning_.fovMax, "FOVMin", "FOVMax");
  tuning_.border = std::max(p.ScreenBorder, 0);
}

// Must succeed before anything uses Camera_Profile, Camera_ToUse or tuning_. Each missing
// reference is logged once; its flag is cleared when the reference is there again, so a later loss
// is reported anew.
bool CameraController::Ready() {
  if (!Camera_Profile) {
    if (!noProfileLogged_)
      host().log.error("CameraController:  -No 'Camera_Profile' is set; the camera stays still");
    noProfileLogged_ = true;
    return false;
  }
  noProfileLogged_ = false;
  if (!Camera_ToUse) {
    if (!noCameraLogged_)
      host().log.error("CameraController:  -No 'Camera_ToUse' is set; there is no camera to move");
    noCameraLogged_ = true;
    return false;
  }
  noCameraLogged_ = false;
  Check(*Camera_Profile);
  return true;
}

// ---- input ------------------------------------------------------------------------------------

bool CameraController::KeyHeld(const std::string& key) const {
  const engine::Input& in = host().input;
  // Lets a profile bind either a mouse button or a key under the same setting.
  const int b = MouseButton(key);
  return b >= 0 ? in.GetMouseButton(b) : in.GetKey(key);
}

bool CameraController::KeyDown(const std::string& key) const {
  const engine::Input& in = host().input;
  const int b = MouseButton(key);
  return b >= 0 ? in.GetMouseButtonDown(b) : in.GetKeyDown(key);
}

bool CameraController::DragHeld() const {
  return host().input.touchCount() > 0 || KeyHeld(Camera_Profile->DragKey);
}

// While a finger is down only the first touch counts, and the drag key is not asked.
bool CameraController::DragDown() const {
  const engine::Input& in = host().input;
  if (in.touchCount() > 0) return in.GetTouch(0).phase == engine::TouchPhase::Began;
  return KeyDown(Camera_Profile->DragKey);
}

engine::Vec2 CameraController::PointerPosition() const {
  const engine::Input& in = host().input;
  return in.touchCount() > 0 ? in.GetTouch(0).position : in.mousePosition;
}

// ---- helpers ----------------------------------------------------------------------------------

Vec3 CameraController::Ground() const {
  const Vec3 p = Camera_ToUse->object().transform.position;
  return {p.x, tuning_.height, p.z};
}

// The height is overwritten with the tuned one, as in Ground, so the difference between the two
// has no vertical part.
Vec3 CameraController::DragOrigin() const {
  const engine::Vec2 s = PointerPosition();
  const Vec3 w = Camera_ToUse->ScreenToWorldPoint({s.x, s.y, 0});
  return {w.x, tuning_.height, w.z};
}

float CameraController::PanSpeed() const {
  float speed = tuning_.move;
  if (Camera_Profile->Use_SpeedBoost && KeyHeld(Camera_Profile->SpeedBoostKey))
    speed *= tuning_.boost;
  return speed;
}

// Without Use_ForwardFacing, panning follows the world's z and x axes however the camera is
// turned.
Vec3 CameraController::Forward() const {
  return Camera_Profile->Use_ForwardFacing ? Camera_ToUse->forward() : Vec3{0, 0, 1};
}

Vec3 CameraController::Right() const {
  return Camera_Profile->Use_ForwardFacing ? Camera_ToUse->right() : Vec3{1, 0, 0};
}

// A tilted camera's forward has a vertical part, so this may change the height as well;
// Update_Limits sets it back.
void CameraController::Move(Vec3 delta) {
  engine::Vec3& p = Camera_ToUse->object().transform.position;
  p = p + delta;
}

// A positive amount widens the view in both projections, so it zooms out. No bounds are applied
// here; ClampZoom does that.
void CameraController::Zoom(engine::Camera& cam, float amount) {
  if (cam.orthographic)
    cam.orthographicSize += amount;
  else
    cam.fieldOfView += amount;
}

// ---- the frame --------------------------------------------------------------------------------

void CameraController::on_frame() {
  if (!host().render.drawn) {
    rest();  // the view moves only to be seen, and nothing shows it in this session
    return;
  }
  if (!Ready()) return;
  const engine::Input& in = host().input;
  const int touches = in.touchCount();
  if (touches == 0) {
    checkMove = 0;
    Update_Movement();
  } else if (touches == 1) {
    // checkMove stays 1 after a pinch until all fingers are lifted. Otherwise the finger that
    // stays down longer would start to drag the view.
    if (checkMove == 0) Update_Movement();
  } else {
    checkMove = 1;
    dragging_ = false;
    Update_Zoomings(PinchDelta(in));
  }
  // Comes after the movement step, so PlayerMoves sees this frame's dragging_, and before the
  // limits.
  if (glide_) Glide();
  if (host().clock.timeScale == 0) return;
  if (Camera_Profile->Move_NearScreenEdge && !KeyDown(Camera_Profile->DragKey))
    Update_MoveScreenEdge();
  Update_Rotation();
  Update_Zooming();
  // Last, so that it corrects whatever the steps above did to position and zoom.
  Update_Limits();
}

void CameraController::Update_Movement() {
  if (!Usable()) return;
  using Profile::MovementMode;
  switch (Camera_Profile->MoveMode) {
    case MovementMode::Keyboard:
      Inputs_Keyboard();
      break;
    case MovementMode::ClickDrag:
      Inputs_ClickDrag();
      break;
    case MovementMode::Keyboard_and_ClickDrag:
      Inputs_Keyboard();
      Inputs_ClickDrag();
      break;
    case MovementMode::Target_Follow: {
      engine::Object* target = FollowTarget.get();
      if (!target) {
        if (!noTargetLogged_) host().log.error("CameraController:  -We have no Target to follow!");
        noTargetLogged_ = true;
        break;
      }
      noTargetLogged_ = false;
      engine::Vec3& p = Camera_ToUse->object().transform.position;
      const Vec3 goal = target->world_position() + TargetOffset;
      // The share of the remaining way covered per frame, not per second. The move speed already
      // holds the factor 100: a profile product of 0.001 gives 0.1, a tenth of the way, and from
      // 0.01 upward the camera lands on the goal at once.
      const float k = std::clamp(PanSpeed(), 0.f, 1.f);
      p = p + (goal - p) * k;
      // Turned after the move, so it aims from the new position, and at the target itself rather
      // than at the offset goal.
      Camera_ToUse->object().LookAt(target->world_position());
      break;
    }
  }
}

void CameraController::Inputs_Keyboard() {
  if (!Usable()) return;
  const engine::Input& in = host().input;
  const float step = PanSpeed() * host().clock.deltaTime;
  const float ahead = in.GetAxis(Camera_Profile->ForwardBackwardInputName);
  // Only the sign of the axis counts: a half-pressed stick pans as fast as a full one. At a speed
  // of 40 and a frame of 0.02 s the step is 0.8 units.
  if (ahead > 0)
    Move(Forward() * step);
  else if (ahead < 0)
    Move(Forward() * -step);
  const float side = in.GetAxis(Camera_Profile->LeftRightInputName);
  if (side > 0)
    Move(Right() * step);
  else if (side < 0)
    Move(Right() * -step);
}

void CameraController::Inputs_ClickDrag() {
  if (!Usable()) return;
  // A press that lands on a widget belongs to the widget: it drags nothing until released.
  if (DragDown()) {
    dragging_ = !host().input.pointerOverUI;
    // The world point under the pointer at the press, which the drag then keeps under it.
    if (dragging_) CamOrigin = DragOrigin();
  }
  if (!DragHeld()) {
    dragging_ = false;
    return;
  }
  if (!dragging_) return;
  // Difference is how far the pointer's world point lies from the camera. Say the camera is at x 5
  // and the press at x 8. When the pointer reaches x 10, Difference is 5 and the camera goes to 8
  // - 5 = 3, which brings x 8 back under the pointer.
  Difference = DragOrigin() - Ground();
  Camera_ToUse->object().transform.position = CamOrigin - Difference;
}

// Positive when the fingers close, negative when they spread: from 200 to 212 pixels apart gives
// -1.2. Rounding to whole pixels before the division turns jitter of less than half a pixel into
// 0, which Update_Zoomings ignores.
double CameraController::PinchDelta(const engine::Input& input) {
  if (input.touchCount() < 2) return 0;
  const engine::Touch& a = input.GetTouch(0);
  const engine::Touch& b = input.GetTouch(1);
  auto distance = [](engine::Vec2 p, engine::Vec2 q) {
    const float dx = p.x - q.x, dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
  };
  const float before = distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
  const float now = distance(a.position, b.position);
  return std::nearbyint(static_cast<double>(before - now)) / 10.0;
}

void CameraController::Update_Zoomings(double deltaM) {
  if (!Usable()) return;
  // The second test is true only for NaN, which would otherwise pass as a zoom out.
  if (deltaM == 0 || !(deltaM == deltaM)) return;
  const float sign = deltaM < 0 ? -1.f : 1.f;  // apart: in; together: out
  auto change = [&](engine::Camera& cam) {
    // The size of the pinch does not matter, only its direction. An orthographic camera changes by
    // a whole unit per frame; a perspective one by speed times frame time, such as 25 * 0.02 =
    // 0.5.
    Zoom(cam, cam.orthographic ? sign : sign * tuning_.zoom * host().clock.deltaTime);
  };
  change(*Camera_ToUse);
  if (engine::Camera* ui = UI_Camera.get()) change(*ui);
}

void CameraController::Update_MoveScreenEdge() {
  if (!Usable()) return;
  // Only a mouse resting near an edge pans: not a finger, not one lifted near an edge, not a
  // pointer outside the window or over a widget.
  const engine::Input& in = host().input;
  if (!in.mousePresent || in.pointerOverUI || in.touchCount() > 0) return;
  // With a border of 20 on a screen 1920 wide, x above 1900 pans right and x below 20 pans left.
  // The two axes are tested apart, so a corner pans diagonally.
  const engine::Vec2 at = in.mousePosition;
  const int width = host().screen.width, height = host().screen.height;
  const int border = tuning_.border;
  const float step = PanSpeed() * host().clock.deltaTime;
  if (at.x > static_cast<float>(width - border))
    Move(Right() * step);
  else if (at.x < static_cast<float>(border))
    Move(Right() * -step);
  if (at.y > static_cast<float>(height - border))
    Move(Forward() * step);
  else if (at.y < static_cast<float>(border))
    Move(Forward() * -step);
}

void CameraController::Update_Rotation() {
  if (!Usable()) return;
  if (!Camera_Profile->Can_Rotate) return;
  const float step = tuning_.rotate * host().clock.deltaTime;
  engine::Vec3& r = Camera_ToUse->object().transform.rotation;
  // With both keys held, RotateLeft wins.
  if (KeyHeld(Camera_Profile->RotateLeft))
    r.y += step;
  else if (KeyHeld(Camera_Profile->RotateRight))
    r.y -= step;
}

void CameraController::Update_Zooming() {
  if (!Usable()) return;
  const engine::Input& in = host().input;
  // The wheel over a widget scrolls the widget, not the zoo.
  const float wheel =
      in.pointerOverUI ? 0.f : in.GetAxis(Camera_Profile->MouseScrollWheelInputName);
  const float step = tuning_.zoom * host().clock.deltaTime;
  float change = 0;
  // The wheel gives only a direction, and one frame makes one step however fast it turns. Zooming
  // in is tested first, so it wins when both keys are held.
  if (wheel > 0 || KeyHeld(Camera_Profile->ZoomInKey))
    change = -step;
  else if (wheel < 0 || KeyHeld(Camera_Profile->ZoomOutKey))
    change = step;
  if (change == 0) return;
  Zoom(*Camera_ToUse, change);
  if (engine::Camera* ui = UI_Camera.get()) Zoom(*ui, change);
}

// The projection selects the bounds: with the default limits an orthographic size of 12 becomes
// 10, and a field of view of 30 becomes 40.
void CameraController::ClampZoom(engine::Camera& cam) const {
  const Tuning& t = tuning_;
  if (cam.orthographic) {
    if (cam.orthographicSize >= t.zoomMax) cam.orthographicSize = t.zoomMax;
    if (cam.orthographicSize <= t.zoomMin) cam.orthographicSize = t.zoomMin;
  } else {
    if (cam.fieldOfView >= t.fovMax) cam.fieldOfView = t.fovMax;
    if (cam.fieldOfView <= t.fovMin) cam.fieldOfView = t.fovMin;
  }
}

void CameraController::Update_Limits() {
  if (!Usable()) return;
  const Tuning& t = tuning_;
  const Profile::CameraProfile& p = *Camera_Profile;
  engine::Camera& cam = *Camera_ToUse;
  engine::Vec3& pos = cam.object().transform.position;
  if (pos.z >= t.up) pos = {pos.x, t.height, t.up};
  if (pos.z <= t.down) pos = {pos.x, t.height, t.down};
  if (pos.x >= t.right) pos = {t.right, t.height, pos.z};
  if (pos.x <= t.left) pos = {t.left, t.height, pos.z};
  // Applied even inside the bounds, so height gained by panning along a tilted forward does not
  // remain.
  pos.y = t.height;
  ClampZoom(cam);
  const float near = cam.orthographic ? p.OrthNearPlane : p.PersNearPlane;
  const float far = cam.orthographic ? p.OrthFarPlane : p.PersFarPlane;
  if (cam.nearClipPlane != near) cam.nearClipPlane = near;
  if (cam.farClipPlane != far) cam.farClipPlane = far;
  if (engine::Camera* ui = UI_Camera.get()) {
    // The projection is copied first, because ClampZoom chooses its bounds by it.
    ui->orthographic = cam.orthographic;
    ClampZoom(*ui);
  }
}

// ---- showing an object ------------------------------------------------------------------------

Vec3 CameraController::StandFor(Vec3 point) const {
  const Vec3 f = Camera_ToUse->forward();
  Vec3 at{point.x, tuning_.height, point.z};
  // Steps back along the view direction until the camera's height is reached, which puts the point
  // in the middle of the view. For a point at height 0, a camera height of 10 and a forward of (0,
  // -0.8, 0.6), the factor is 12.5 and the camera stands 7.5 behind in z. A level or upward view
  // has no such place, so the spot directly over the point is used.
  if (f.y < -1e-3f) at = point - f * ((point.y - tuning_.height) / f.y);
  // The same bounds as in Update_Limits; a goal outside them would be pulled back at the end of
  // each frame. Near a bound the point may therefore be off centre.
  at.x = std::clamp(at.x, tuning_.left, tuning_.right);
  at.z = std::clamp(at.z, tuning_.down, tuning_.up);
  at.y = tuning_.height;
  return at;
}

void CameraController::Show_Object(engine::Object* target) {
  if (!target) {
    host().log.error("CameraController:  -Show_Object was given no object; the camera stays");
    return;
  }
  // Also refreshes tuning_, which StandFor reads, in case no frame has run since the profile
  // changed.
  if (!Ready()) return;
  const Vec3 point = target->world_position();
  const Vec3 s = Camera_ToUse->WorldToScreenPoint(point);
  const float w = static_cast<float>(Camera_ToUse->pixelWidth());
  const float h = static_cast<float>(Camera_ToUse->pixelHeight());
  // Well in view: the middle of the screen, clear of the bars along its edges.
  if (s.x > 0.2f * w && s.x < 0.8f * w && s.y > 0.25f * h && s.y < 0.75f * h) return;
  // Starts from wherever the camera is now, so a call during a glide redirects it without a jump.
  glideFrom_ = Camera_ToUse->object().transform.position;
  glideTo_ = StandFor(point);
  glideTime_ = 0;
  glide_ = true;
}

bool CameraController::PlayerMoves() const {
  // A tap, or the press that bought what is shown, is not a move; a drag that moves, a pinch
  // or a pan key is.
  const engine::Input& in = host().input;
  const engine::Vec2 moved = in.touchCount() > 0 ? in.GetTouch(0).deltaPosition : in.mouseDelta;
  return in.touchCount() > 1 || (dragging_ && (moved.x != 0 || moved.y != 0)) ||
         in.GetAxis(Camera_Profile->ForwardBackwardInputName) != 0 ||
         in.GetAxis(Camera_Profile->LeftRightInputName) != 0;
}

void CameraController::Glide() {
  // The player's own move ends the glide where it stands. Following a target does too, since both
  // would write the camera's position.
  if (PlayerMoves() || Camera_Profile->MoveMode == Profile::MovementMode::Target_Follow) {
    glide_ = false;
    return;
  }
  glideTime_ += host().clock.deltaTime;
  // A Show_Seconds of zero or less puts the camera at its goal in a single step.
  const float k = Show_Seconds > 0 ? Smooth(glideTime_ / Show_Seconds) : 1.f;
  // Computed from the two fixed ends rather than added to the current position, so frame times
  // cannot build up an error and k = 1 lands on the goal.
  Camera_ToUse->object().transform.position = glideFrom_ + (glideTo_ - glideFrom_) * k;
  if (k >= 1) glide_ = false;
}

// ---- reflection -------------------------------------------------------------------------------

const engine::TypeInfo& CameraController::static_type() {
  using C = CameraController;
  // ViewFocus is named as the parent type. The strings are independent of the C++ names, so
  // renaming a member does not change the name reflection knows it by.
  static const engine::TypeInfo t =
      engine::TypeBuilder<C>("CameraController", &ViewFocus::static_type())
          .field("Camera_Profile", &C::Camera_Profile)
          .field("Camera_ToUse", &C::Camera_ToUse)
          .field("UI_Camera", &C::UI_Camera)
          .field("FollowTarget", &C::FollowTarget)
          .field("TargetOffset", &C::TargetOffset)
          .field("checkMove", &C::checkMove)
          .field("CamOrigin", &C::CamOrigin)
          .field("Difference", &C::Difference)
          .field("Show_Seconds", &C::Show_Seconds)
          .method("Setup_CameraToUse", &C::Setup_CameraToUse)
          .method("Inputs_Keyboard", &C::Inputs_Keyboard)
          .method("Inputs_ClickDrag", &C::Inputs_ClickDrag)
          .method("Update_Zoomings", &C::Update_Zoomings)
          .method("Update_MoveScreenEdge", &C::Update_MoveScreenEdge)
          .method("Update_Movement", &C::Update_Movement)
          .method("Update_Rotation", &C::Update_Rotation)
          .method("Update_Zooming", &C::Update_Zooming)
          .method("Update_Limits", &C::Update_Limits)
          .method("Show_Object", &C::Show_Object)
          .method("IsShowing", &C::IsShowing)
          .build();
  return t;
}

}  // namespace Morvik
