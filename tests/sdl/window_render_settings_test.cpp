// The rendering settings a player can choose change what the window draws: the finishing pass
// darkens the edges and warms the picture, and each quality level shades the zoo differently.
#ifdef MENAGERIE_HAS_WINDOW

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Mean of one channel over a rectangle.
  double mean(int x0, int y0, int x1, int y1, int channel) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += px[static_cast<size_t>((y * w + x) * 4 + channel)];
    return sum / ((x1 - x0) * (y1 - y0));
  }
};

// The share of pixels whose colour moved by more than a few levels.
double changed(const Shot& a, const Shot& b) {
  size_t n = 0;
  for (size_t i = 0; i + 3 < a.px.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(a.px[i + c] - b.px[i + c]));
    n += d > 6;
  }
  return static_cast<double>(n) / static_cast<double>(a.px.size() / 4);
}

TEST(WindowRenderSettings, EverySettingAPlayerCanChooseChangesThePicture) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir = fs::temp_directory_path() / ("menagerie_render_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* names[] = {"high_post", "high_post_again", "high", "medium", "low"};
  {
    std::ofstream s(dir / "settings.script");
    s << "set GameManager.Currency[0].Amount = 1e9\n"
         "click TIGER:BusinessModule.PurchaseButton\nframes 2\n"
         "click BusinessModule FRIES:BusinessModule.PurchaseButton\nframes 100\n"
         "call Options.Options_GameQuality 2\ncall Options.Options_UsePostFX true\n";
    s << "screenshot " << (dir / "high_post.png").string() << "\n";
    s << "screenshot " << (dir / "high_post_again.png").string() << "\n";
    s << "call Options.Options_UsePostFX false\nscreenshot " << (dir / "high.png").string() << "\n";
    s << "call Options.Options_GameQuality 1\nscreenshot " << (dir / "medium.png").string() << "\n";
    s << "call Options.Options_GameQuality 0\nscreenshot " << (dir / "low.png").string() << "\n";
  }
  RunResult r =
      run(under_xvfb("--frames 10 --store :memory: --data " MENAGERIE_SOURCE_DIR "/data --script " +
                     (dir / "settings.script").string()));
  ASSERT_EQ(r.status, 0) << r.output;
  std::map<std::string, Shot> shots;
  for (const char* n : names) {
    Shot s;
    std::string why;
    ASSERT_TRUE(
        engine::sdl::read_png((dir / (std::string(n) + ".png")).string(), s.w, s.h, s.px, why))
        << n << ": " << why;
    shots[n] = std::move(s);
  }
  fs::remove_all(dir);

  // The zoo moves between two frames; a setting must change far more than that.
  const double still = changed(shots["high_post"], shots["high_post_again"]);
  EXPECT_LT(still, 0.05) << "two frames in a row barely differ";

  // The finishing pass: darker edges, and a warmer middle (blue taken down more than red).
  const Shot& on = shots["high_post"];
  const Shot& off = shots["high"];
  const int h = on.h;
  EXPECT_LT(on.mean(0, h / 3, 8, 2 * h / 3, 1), off.mean(0, h / 3, 8, 2 * h / 3, 1) * 0.9)
      << "the vignette darkens the left edge";
  const double blue = on.mean(600, 300, 680, 340, 2) / off.mean(600, 300, 680, 340, 2);
  const double red = on.mean(600, 300, 680, 340, 0) / off.mean(600, 300, 680, 340, 0);
  EXPECT_LT(blue, red) << "the grade warms the picture";

  // Each quality level against the next.
  EXPECT_GT(changed(shots["high"], shots["medium"]), still + 0.1) << "high against medium";
  EXPECT_GT(changed(shots["medium"], shots["low"]), still + 0.1) << "medium against low";
}

}  // namespace

#endif  // MENAGERIE_HAS_WINDOW
