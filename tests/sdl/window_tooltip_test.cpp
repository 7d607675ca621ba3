// Tooltips in a real window under a virtual X server, opened through the window's own mouse and
// touch events: a business's figures on a resting mouse, a keeper's on a held finger; on a desktop
// and on a phone held upright or sideways, where nothing may lie over the icons pointed at.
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

// The values printed after "NAME = ", in order.
std::vector<std::string> printed(const std::string& output, const std::string& name) {
  std::vector<std::string> out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + " = ", 0) == 0) out.push_back(line.substr(name.size() + 3));
  return out;
}

testing_support::WindowedRun script_run(const std::string& size, const std::string& script) {
  return under_xvfb("--frames 1 --store :memory: --size " + size +
                        " --data " MENAGERIE_SOURCE_DIR "/data --script " MENAGERIE_SOURCE_DIR
                        "/tests/sdl/" +
                        script,
                    size);
}

bool has_all(const std::string& text, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (text.find(p) == std::string::npos) return false;
  return true;
}

class WindowTooltip : public testing::TestWithParam<const char*> {};

TEST_P(WindowTooltip, ARestingMouseAndAHeldFingerShowTheProfileAndLeavingHidesIt) {
  if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  auto r = run(script_run(GetParam(), "tooltip.script"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("note: "), std::string::npos)
      << "every icon pointed at is on screen and on top\n"
      << r.output;
  const std::vector<std::string> expected = {"false", "true", "false", "false", "true", "false"};
  EXPECT_EQ(printed(r.output, "TooltipManager.IsActive"), expected)
      << "hover shows after a rest, leaving hides; a held finger shows after a long press, "
         "lifting hides\n"
      << r.output;
  const auto title = printed(r.output, "TooltipManager.TitleText.text");
  const auto message = printed(r.output, "TooltipManager.MessageText.text");
  const auto icon = printed(r.output, "TooltipManager.IconRoot.sprite");
  ASSERT_EQ(title.size(), 2u) << r.output;
  ASSERT_EQ(message.size(), 2u) << r.output;
  ASSERT_EQ(icon.size(), 2u) << r.output;
  EXPECT_EQ(title[0], "\"TIGER\"");
  EXPECT_TRUE(has_all(message[0], {"Next level: $", "per cycle", "per second", "Manager: none"}))
      << message[0];
  EXPECT_EQ(icon[0], "\"animal_tiger\"");
  EXPECT_EQ(title[1], "\"TIGER KEEPER\"");
  EXPECT_TRUE(has_all(message[1], {"Manager for TIGER", "Price: $1,000", "per cycle", "per second",
                                   "Not hired, collects by itself"}))
      << message[1];
  EXPECT_EQ(icon[1], "\"keeper_tiger\"");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowTooltip, testing::Values("1280x720", "393x851", "851x393"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return "Window" + name.replace(name.find('x'), 1, "By");
                         });

}  // namespace

#endif  // MENAGERIE_HAS_WINDOW
