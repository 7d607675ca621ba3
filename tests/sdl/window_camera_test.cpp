// The camera in a real window under a virtual X server, moved through the window's own touch and
// mouse events: what the scripts print of the camera after each gesture.
#ifdef MENAGERIE_HAS_WINDOW

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/window_run.h"

namespace {

using testing_support::have_xvfb;
using testing_support::run;
using testing_support::under_xvfb;

// The numbers printed after "NAME = ", one list per print, in order.
std::vector<std::vector<float>> printed(const std::string& output, const std::string& name) {
  std::vector<std::vector<float>> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + " = ", 0) != 0) continue;
    std::string rest = line.substr(name.size() + 3);
    for (char& c : rest)
      if (c == '[' || c == ']' || c == ',') c = ' ';
    std::istringstream nums(rest);
    std::vector<float> v;
    for (float x; nums >> x;) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

std::string script_run(const std::string& script) {
  return "--frames 1 --store :memory: --data " MENAGERIE_SOURCE_DIR "/data --script " +
         std::string(MENAGERIE_SOURCE_DIR) + "/tests/sdl/" + script;
}

constexpr const char* kPosition = "CameraController.Camera_ToUse.position";
constexpr const char* kSize = "CameraController.Camera_ToUse.orthographicSize";

TEST(WindowCamera, OneFingerDragsATapAtTheEdgeStaysTwoFingersPinch) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  auto r = run(under_xvfb(script_run("camera_touch.script")));
  ASSERT_EQ(r.status, 0) << r.output;
  auto at = printed(r.output, kPosition);
  auto size = printed(r.output, kSize);
  ASSERT_EQ(at.size(), 4u) << r.output;
  ASSERT_EQ(size.size(), 1u) << r.output;
  // Dragging the zoo to the left moves the camera to its right, at the fixed height.
  EXPECT_GT(at[1][0], at[0][0] + 1) << r.output;
  EXPECT_LT(at[1][2], at[0][2] - 1) << r.output;
  EXPECT_EQ(at[1][1], 42);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(at[2][i], at[1][i], 1e-3) << "a finger lifted at the edge does not keep panning";
  EXPECT_EQ(size[0][0], 14) << "two frames of spreading fingers zoom in two steps";
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(at[3][i], at[2][i], 1e-3) << "the finger left from a pinch does not drag";
}

TEST(WindowCamera, TheMouseDragsTheZooNotTheButtonsAndPansAtTheEdge) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  auto r = run(under_xvfb(script_run("camera_mouse.script")));
  ASSERT_EQ(r.status, 0) << r.output;
  auto at = printed(r.output, kPosition);
  auto size = printed(r.output, kSize);
  ASSERT_EQ(at.size(), 4u) << r.output;
  ASSERT_EQ(size.size(), 1u) << r.output;
  EXPECT_GT(at[1][0], at[0][0] + 1) << r.output;
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(at[2][i], at[1][i], 1e-3) << "a drag that begins on the cash panel moves nothing";
  EXPECT_GT(at[3][0], at[2][0] + 5) << "the pointer resting at the right edge pans right";
  EXPECT_LT(size[0][0], 16) << "the wheel turned away zooms in";
}

}  // namespace

#endif  // MENAGERIE_HAS_WINDOW
