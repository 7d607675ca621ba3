// The game in a real window under a virtual X server: it starts, a scripted click buys the first
// enclosure, and the screenshot shows the zoo; without a display it says how to run headless.
#ifdef MENAGERIE_HAS_WINDOW

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

// How many distinct colours (to 4 bits a channel) the image has, and the share of the commonest.
void colour_spread(const std::vector<uint8_t>& rgba, size_t& distinct, double& top_share) {
  // One bin for each colour at 4 bits a channel: 16 * 16 * 16 = 4096. Alpha is left out, so pixels
  // that differ only in it share a bin.
  std::vector<size_t> count(4096, 0);
  // The top four bits of red, green and blue form the index: (255, 128, 16) gives 15, 8 and 1, so
  // bin 15 * 256 + 8 * 16 + 1 = 3969. The bound on i + 3 keeps the reads inside the buffer for an
  // empty or cut-off image.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    ++count[static_cast<size_t>((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | rgba[i + 2] >> 4)];
  distinct = 0;
  size_t top = 0;
  for (size_t c : count) {
    distinct += c > 0;
    top = std::max(top, c);
  }
  // Both sides are doubles, so an empty image gives 0 / 0, which is NaN. An upper bound checked
  // with EXPECT_LT then fails instead of passing.
  top_share = static_cast<double>(top) / static_cast<double>(rgba.size() / 4);
}

TEST(WindowSmoke, ScriptedClickBuysTheFirstEnclosureAndTheScreenshotShowsTheZoo) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's picture.
  const std::string shot =
      (fs::temp_directory_path() / ("menagerie_shot_" + std::to_string(getpid()) + ".png"))
          .string();
  RunResult r = run(under_xvfb("--screenshot " + shot + " --frames 60 --store :memory: --data " +
                               MENAGERIE_SOURCE_DIR "/data --script " MENAGERIE_SOURCE_DIR
                                                    "/tests/sdl/buy_first.script"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The match stops at " at " because the coordinates after it depend on the layout.
  EXPECT_NE(r.output.find("pointer click TIGER:BusinessModule.PurchaseButton at "),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("TIGER:BusinessModule.OwnedTotal = 1"), std::string::npos) << r.output;

  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string why;
  ASSERT_TRUE(engine::sdl::read_png(shot, w, h, px, why)) << why;
  // The pixels are already in px, so the file can go before the checks that may fail.
  fs::remove(shot);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  size_t distinct = 0;
  double top = 0;
  colour_spread(px, distinct, top);
  // A frame of a single colour would give 1 distinct colour and a share of 1.0. The two limits
  // complement each other: many colours crowded into a small corner pass this one and fail the
  // next.
  EXPECT_GT(distinct, 40u) << "the frame looks blank";
  EXPECT_LT(top, 0.8) << "one colour fills most of the frame";
}

TEST(WindowSmoke, AScreenshotAfterAFewFramesShowsTheGameNotTheCoverItFadesInFrom) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string shot =
      (fs::temp_directory_path() / ("menagerie_early_" + std::to_string(getpid()) + ".png"))
          .string();
  // Three frames and no script: nothing but the start of the game decides what the picture shows,
  // so a cover still in place would be caught.
  RunResult r = run(under_xvfb("--screenshot " + shot + " --frames 3 --size 393x851 --store " +
                               ":memory: --data " MENAGERIE_SOURCE_DIR "/data"));
  ASSERT_EQ(r.status, 0) << r.output;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string why;
  ASSERT_TRUE(engine::sdl::read_png(shot, w, h, px, why)) << why;
  fs::remove(shot);
  double light = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) light += px[i] + px[i + 1] + px[i + 2];
  // Dividing by the pixel count and then by 3 gives the mean channel level on a scale of 0 to 255.
  // A frame filled with (30, 60, 90) sums to 180 a pixel, a mean of exactly 60, and fails, since
  // the limit itself is not enough.
  EXPECT_GT(light / static_cast<double>(px.size() / 4) / 3, 60) << "the frame is dark";
  size_t distinct = 0;
  double top = 0;
  colour_spread(px, distinct, top);
  EXPECT_GT(distinct, 40u) << "the frame looks blank";
}

TEST(WindowSmoke, TheReadmePicturesArePlayedThroughTheWindowsInputAndShowTheZoo) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  // The scripts that make docs/img/zoo_desktop.png and docs/img/zoo_phone.png: every purchase is
  // a click or a tap where the button is drawn, the cash comes from a sponsor's advert.
  struct Case {
    // The bare name, without folder or extension; it also goes into the screenshot's name and
    // labels the failures of its case.
    const char* script;
    int w, h;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"readme_desktop",
       1280,
       720,
       {"TIGER:BusinessModule.OwnedTotal = 11", "WOLF:BusinessModule.OwnedTotal = 1",
        "UpgradeModule:UpgradeModule.IsOwned = true"}},
      {"readme_phone",
       393,
       851,
       {"TIGER:BusinessModule.OwnedTotal = 1", "WOLF:BusinessModule.OwnedTotal = 11",
        "UpgradeModule:UpgradeModule.IsOwned = true"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string shot = (fs::temp_directory_path() / ("menagerie_" + std::string(c.script) +
                                                           std::to_string(getpid()) + ".png"))
                                 .string();
    // The second argument, 1400x1000, exceeds both windows in both directions: the desktop one is
    // 1280 wide and the phone one 851 high.
    RunResult r = run(under_xvfb("--screenshot " + shot + " --size " + std::to_string(c.w) + "x" +
                                     std::to_string(c.h) + " --store :memory: --data " +
                                     MENAGERIE_SOURCE_DIR "/data --script " MENAGERIE_SOURCE_DIR
                                                          "/tests/sdl/" +
                                     c.script + ".script",
                                 "1400x1000"));
    ASSERT_EQ(r.status, 0) << r.output;
    for (const std::string& line : c.lines)
      EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    // A run can exit with 0 and still print this note, so the status check alone would let a
    // covered target through.
    EXPECT_EQ(r.output.find("note: covered by"), std::string::npos) << r.output;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::string why;
    ASSERT_TRUE(engine::sdl::read_png(shot, w, h, px, why)) << why;
    fs::remove(shot);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    size_t distinct = 0;
    double top = 0;
    colour_spread(px, distinct, top);
    // Stricter than the first smoke test's limits of 40 colours and a share of 0.8, because by now
    // a script has filled the zoo with purchases.
    EXPECT_GT(distinct, 200u) << "the picture looks bare";
    EXPECT_LT(top, 0.5) << "one colour fills half the picture";
  }
}

TEST(WindowSmoke, MissingFontsAndSoundsAreReportedAndTheGameStillRuns) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  // A data folder without sounds, and a font search that finds nothing.
  const fs::path data = fs::temp_directory_path() / ("menagerie_data_" + std::to_string(getpid()));
  // A folder left under the same name must go first: a recursive fs::copy without an overwrite
  // option throws when a target file exists.
  fs::remove_all(data);
  // The sounds are deleted from a private copy, which leaves the source tree untouched.
  fs::copy(MENAGERIE_SOURCE_DIR "/data", data, fs::copy_options::recursive);
  fs::remove_all(data / "sounds");
  // The picture lies inside the copied folder, so the one remove_all at the end clears both.
  const std::string shot = (data / "shot.png").string();
  // Placed in front of the whole command, the variable holds for this run only and does not leak
  // into the other tests.
  RunResult r = run(
      "MENAGERIE_FONTS=/nonexistent " +
      under_xvfb("--screenshot " + shot + " --frames 5 --store :memory: --data " + data.string()));
  // The checks here are EXPECT, not ASSERT, so a failure still reaches the clean-up on the last
  // line.
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("font DejaVuSans.ttf not found"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("no sounds in"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(shot)) << r.output;
  fs::remove_all(data);
}

TEST(WindowSmoke, WithoutADisplayItSaysHowToRunHeadless) {
  // With no driver named, SDL would fall back to its offscreen driver and the game would run
  // unseen; both ways must refuse at once.
  for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
                          "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "}) {
    // A game that starts unseen would keep running; timeout ends it after 20 seconds and reports
    // 124, which fails the check for 3. No X server is needed here, hence no skip when Xvfb is
    // missing.
    RunResult r = run(std::string("timeout 20 ") + env + MENAGERIE_BINARY + " --store :memory:");
    EXPECT_EQ(r.status, 3) << env << r.output;
    EXPECT_NE(r.output.find("no display available"), std::string::npos) << env << r.output;
    EXPECT_NE(r.output.find("menagerie --headless --script FILE"), std::string::npos)
        << env << r.output;
  }
}

}  // namespace

#endif  // MENAGERIE_HAS_WINDOW
