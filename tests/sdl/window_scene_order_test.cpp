// The 3D view draws its shapes in batches: flat patches that lie on one another still come out in
// scene order (the later one on top, whatever its kind), and a standing block is lit face by face.
#ifdef MENAGERIE_HAS_WINDOW

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/png_io.h"
#include "tests/support/window_run.h"

namespace fs = std::filesystem;

namespace {

using testing_support::have_xvfb;
using testing_support::run;
using testing_support::RunResult;
using testing_support::under_xvfb;

std::string shape(const char* name, const char* kind, const char* rgb, float size, float x = 0,
                  float z = 0) {
  return std::string("{\"name\": \"") + name + "\", \"position\": [" + std::to_string(x) + ", 0, " +
         std::to_string(z) + "], \"components\": [{\"type\": \"Shape\", \"shape\": \"" + kind +
         "\", \"color\": " + rgb + ", \"size\": {\"x\": " + std::to_string(size) +
         ", \"y\": " + std::to_string(size) + ", \"z\": " + std::to_string(size) +
         "}, \"shadow\": false}]}";
}

TEST(WindowSceneOrder, PatchesKeepSceneOrderAcrossKindsAndBlocksAreShadedPerFace) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie_patches_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  {
    // Plane, disc, plane, one over the other at the middle of the view; a block to the right.
    std::ofstream s(dir / "scenes" / "Patches.json");
    s << "{\"objects\": [{\"name\": \"Main Camera\", \"position\": [-23.2, 42, -23.2], "
         "\"rotation\": [52, 45, 0], \"components\": [{\"type\": \"Camera\", \"orthographic\": "
         "true, \"orthographicSize\": 13, \"nearClipPlane\": 0.3, \"farClipPlane\": 300}]},\n"
      << shape("Ground", "Plane", "{\"r\": 0.5, \"g\": 0.5, \"b\": 0.5, \"a\": 1}", 90) << ",\n"
      << shape("Under", "Plane", "{\"r\": 1, \"g\": 0, \"b\": 0, \"a\": 1}", 12) << ",\n"
      << shape("Middle", "Disc", "{\"r\": 0, \"g\": 1, \"b\": 0, \"a\": 1}", 8) << ",\n"
      << shape("Top", "Plane", "{\"r\": 0, \"g\": 0, \"b\": 1, \"a\": 1}", 3) << ",\n"
      << shape("Block", "Box", "{\"r\": 1, \"g\": 1, \"b\": 0, \"a\": 1}", 2, 9, -9) << "]}\n";
  }
  const std::string png = (dir / "patches.png").string();
  RunResult r = run(under_xvfb("--frames 3 --store :memory: --data " + dir.string() +
                               " --scene Patches --screenshot " + png));
  ASSERT_EQ(r.status, 0) << r.output;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string why;
  ASSERT_TRUE(engine::sdl::read_png(png, w, h, px, why)) << why;
  fs::remove_all(dir);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  auto at = [&](int x, int y, int c) { return static_cast<int>(px[((y * w + x) * 4) + c]); };
  // The channel that wins at a point, and by a clear margin.
  auto strongest = [&](int x, int y) {
    int best = 0;
    for (int c = 1; c < 3; ++c)
      if (at(x, y, c) > at(x, y, best)) best = c;
    for (int c = 0; c < 3; ++c)
      if (c != best && at(x, y, c) > at(x, y, best) - 60) return -1;
    return best;
  };
  EXPECT_EQ(strongest(640, 360), 2) << "the last plane lies on top of the disc";
  EXPECT_EQ(strongest(640, 290), 1) << "the disc lies on the first plane";
  EXPECT_EQ(strongest(640, 200), 0) << "the first plane lies on the ground";

  // The block's top and its side face the light differently.
  const int top = at(992, 318, 0) + at(992, 318, 1), side = at(992, 372, 0) + at(992, 372, 1);
  EXPECT_GT(at(992, 318, 0), 150) << "the block is drawn";
  EXPECT_LT(at(992, 318, 2), 80);
  EXPECT_GT(top, side + 40) << "its top is lit more than its side";
}

}  // namespace

#endif  // MENAGERIE_HAS_WINDOW
