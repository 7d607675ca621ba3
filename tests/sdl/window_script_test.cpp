// Window scripts: pointer lines that name a point outside the window, or no point at all, are
// errors of the script and press nothing; input queued after a line goes to what that line left.
#ifdef MENAGERIE_HAS_WINDOW

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/window_run.h"

namespace fs = std::filesystem;

namespace {

using testing_support::have_xvfb;
using testing_support::run;
using testing_support::RunResult;
using testing_support::under_xvfb;

TEST(WindowScript, PointerLinesOutsideTheWindowAreErrorsAndPressNothing) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie_pointer_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "pointer.script";
  // Zoomed in as far as the camera goes, the stand's card reaches past the top edge.
  std::ofstream(script) << "wait 2\n"
                           "pointer at 5000 10\n"
                           "pointer at -1 10\n"
                           "pointer at 10 720\n"
                           "pointer at 10 abc\n"
                           "pointer at 10 nan\n"
                           "set Main Camera:Camera.orthographicSize = 1\n"
                           "frames 1\n"
                           "pointer click BusinessModule FRIES:BusinessModule.PurchaseButton\n"
                           "frames 5\n"
                           "print BusinessModule FRIES:BusinessModule.OwnedTotal\n";
  const std::string shot = (dir / "shot.png").string();
  RunResult r = run(under_xvfb("--screenshot " + shot + " --frames 10 --store :memory: --data " +
                               MENAGERIE_SOURCE_DIR "/data --script " + script.string()));
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* line :
       {"error: pointer at 5000 10: the point 5000,10 is outside the window of 1280x720",
        "error: pointer at -1 10: the point -1,10 is outside the window of 1280x720",
        "error: pointer at 10 720: the point 10,720 is outside the window of 1280x720",
        "error: pointer at 10 abc: wants at X Y, two numbers",
        "error: pointer at 10 nan: wants at X Y, two numbers"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  // A button whose middle lies past the edge is refused; one within the window is pressed there.
  const std::string click = "pointer click BusinessModule FRIES:BusinessModule.PurchaseButton";
  const size_t at = r.output.find(click + " at ");
  if (at == std::string::npos) {
    EXPECT_NE(r.output.find("error: " + click + ": the point "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("BusinessModule FRIES:BusinessModule.OwnedTotal = 0"),
              std::string::npos)
        << r.output;
  } else {
    int x = -1, y = -1;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at + click.size() + 4, "%d,%d", &x, &y), 2);
    EXPECT_TRUE(x >= 0 && x < 1280 && y >= 0 && y < 720) << r.output;
  }
}

// The widgets are laid out once a frame; a line run between frames can move them or replace the
// whole world, and a click queued after it must find what is at its point now.
TEST(WindowScript, AClickQueuedAfterALineGoesToWhatTheLineLeftThere) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path dir = fs::temp_directory_path() / ("menagerie_queued_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "queued.script";
  auto play = [&](const std::string& lines) {
    std::ofstream(script) << lines;
    return run(under_xvfb("--frames 1 --store :memory: --data " MENAGERIE_SOURCE_DIR
                          "/data --script " +
                          script.string()));
  };
  const std::string buy = "TIGER:BusinessModule.PurchaseButton";
  RunResult where = play("wait 2\npointer hover " + buy + "\n");
  const size_t at = where.output.find(buy + " at ");
  ASSERT_NE(at, std::string::npos) << where.output;
  int x = -1, y = -1;
  ASSERT_EQ(std::sscanf(where.output.c_str() + at + buy.size() + 4, "%d,%d", &x, &y), 2);
  const std::string press = "mouse down left " + std::to_string(x) + " " + std::to_string(y) +
                            "\nmouse up left " + std::to_string(x) + " " + std::to_string(y) + "\n";
  const struct {
    const char* what;
    const char* line;
    const char* owned;
  } cases[] = {
      {"nothing between: the click buys", "", "1"},
      {"the camera panned the card away", "set Main Camera:Object.position.x = 40\n", "0"},
      {"a restart: a new world under a fading cover", "restart\n", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = play("wait 2\n" + std::string(c.line) + press +
                       "frames 5\nprint TIGER:BusinessModule.OwnedTotal\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("TIGER:BusinessModule.OwnedTotal = " + std::string(c.owned) + "\n"),
              std::string::npos)
        << r.output;
  }
  fs::remove_all(dir);
}

}  // namespace

#endif  // MENAGERIE_HAS_WINDOW
