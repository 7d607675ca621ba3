// The tooltip window and its elements: which lines show, following the pointer, the rest and the
// long press that open it, a business's and an upgrade's live figures, and an element without
// a profile.
#include <gtest/gtest.h>

#include <string>

#include "platform/input.h"
#include "tests/business/business_fixture.h"
#include "ui/ToolTip.h"
#include "ui/TooltipManager.h"
#include "upgrades/UpgradeModule.h"

namespace Morvik {
namespace {

using business_testing::Card;

// The window on a screen canvas, and one element with a tooltip.
struct Tips : business_testing::BusinessFixture {
  Tips() {
    engine::Object* canvas = world->create_object("TooltipCanvas");
    canvas->add_component<engine::Canvas>();
    engine::Object* win = world->create_object("Tooltip", canvas);
    window = win->add_component<engine::Image>();
    window->rect = {0, 0, 300, 130};
    title = world->create_object("Title", win)->add_component<engine::Text>();
    message = world->create_object("Message", win)->add_component<engine::Text>();
    icon = world->create_object("Icon", win)->add_component<engine::Image>();
    manager = win->add_component<TooltipManager>();
    manager->TitleText.reset(title);
    manager->MessageText.reset(message);
    manager->IconRoot.reset(icon);
    engine::Object* e = world->create_object("Element");
    element = e->add_component<engine::Image>();
    tip = e->add_component<ToolTip>();
    host.input.mousePresent = true;
  }
  // The instance is static and outlives one test's world, so it is cleared here, while the world
  // still stands, and the next test begins with no manager registered.
  ~Tips() { TooltipManager::Instance.reset(); }
  // Runs whole frames of 0.1 s. Adding 0.5 before the cut to int rounds to the nearest count, so a
  // float product just below a whole number does not lose a frame.
  void step(float seconds) { frames(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
  bool shown() const { return manager->IsActive(); }

  engine::Image* window = nullptr;
  engine::Text *title = nullptr, *message = nullptr;
  engine::Image* icon = nullptr;
  TooltipManager* manager = nullptr;
  engine::Image* element = nullptr;
  ToolTip* tip = nullptr;
};

TEST(TooltipManager, ShowsOnlyTheLinesThatHaveContent) {
  Tips t;
  EXPECT_FALSE(t.shown()) << "hidden from the start";
  // A picture with the default's name counts as no picture, which is why the last row below hides
  // the icon.
  t.manager->IconDefault = "blank";
  struct Row {
    const char *title, *message, *icon;
    bool titleShown, messageShown, iconShown;
  };
  for (const Row& r :
       {Row{"Tiger", "Pays well", "tiger", true, true, true},
        Row{"", "Pays well", "tiger", false, true, true}, Row{"", "", "tiger", false, false, true},
        Row{"Tiger", "", "blank", true, false, false}}) {
    // One window serves all rows, so a line hidden by one row must come back in a later one: the
    // title goes off in the second and third rows and on again in the fourth.
    t.manager->ShowTooltip(r.title, r.message, r.icon);
    EXPECT_TRUE(t.shown());
    EXPECT_EQ(t.title->text, r.title);
    EXPECT_EQ(t.title->object().activeSelf(), r.titleShown) << r.title << "|" << r.message;
    EXPECT_EQ(t.message->object().activeSelf(), r.messageShown) << r.title << "|" << r.message;
    EXPECT_EQ(t.icon->object().activeSelf(), r.iconShown) << r.icon;
  }
  t.manager->IconDefault.clear();
  t.manager->ShowTooltip("Tiger", "", "");
  EXPECT_FALSE(t.icon->object().activeSelf()) << "no picture is the unset default";
  t.manager->HideTooltip();
  EXPECT_FALSE(t.shown());
}

TEST(TooltipManager, FollowsThePointerOnlyWhileShownAndStaysOnTheScreen) {
  Tips t;
  t.host.input.mousePosition = {400, 300};  // y up
  t.step(0.2f);
  EXPECT_EQ(t.window->rect.x, 0) << "a hidden window stays where it is";
  t.manager->ShowTooltip("Tiger", "", "");
  t.step(0.1f);
  // 175 to the right, 50 above; the rect is the bottom-left corner from the top-left.
  EXPECT_EQ(t.window->rect.x, 575);
  // The pointer's 300 plus 50 puts the window's bottom edge 350 above the screen's bottom, and 720
  // - 350 = 370 is that edge measured down from the top.
  EXPECT_EQ(t.window->rect.y, 720 - 350);
  t.host.input.mousePosition = {1200, 700};
  // Unclamped, the left edge would be 1200 + 175 = 1375 and the bottom edge 700 + 50 = 750 up,
  // both off a 1280 x 720 screen. A y of 130, the window's own height, puts its top edge at 0.
  t.step(0.1f);
  EXPECT_EQ(t.window->rect.x, 1280 - 300) << "kept inside the right edge";
  EXPECT_EQ(t.window->rect.y, 130) << "kept below the top edge";
}

TEST(ToolTip, HoverOpensAfterARestAndLeavingCloses) {
  Tips t;
  t.tip->UseProfileInfo = false;
  t.tip->TitleText = "Feeding time";
  t.tip->MessageText = "Every day at noon";
  t.step(0.1f);
  t.element->onPointerEnter.invoke();
  // Three frames are too short and the fourth opens it, so the rest for a mouse ends after 0.3 s
  // and by 0.4 s.
  t.step(0.3f);
  EXPECT_FALSE(t.shown()) << "a pointer passing over opens nothing";
  t.step(0.1f);
  ASSERT_TRUE(t.shown());
  EXPECT_EQ(t.title->text, "Feeding time");
  EXPECT_EQ(t.message->text, "Every day at noon");
  // No frame runs between the leave and the checks: closing happens in the handler itself.
  t.element->onPointerExit.invoke();
  EXPECT_FALSE(t.shown());
  EXPECT_FALSE(t.tip->Showing());
  t.element->onPointerEnter.invoke();
  t.step(0.4f);
  EXPECT_TRUE(t.shown()) << "the rest is counted anew";
  t.element->object().SetActive(false);
  EXPECT_FALSE(t.shown()) << "an element that goes away takes its tooltip";
}

TEST(ToolTip, ATouchOpensOnlyOnALongPress) {
  Tips t;
  t.tip->UseProfileInfo = false;
  t.step(0.1f);
  engine::Touch finger;
  finger.position = {200, 200};
  // A listed touch takes precedence over the mouse that the fixture leaves present, so 0.4 s,
  // enough for a mouse, opens nothing here.
  t.host.input.touches = {finger};
  t.element->onPointerEnter.invoke();  // the finger lands on the element
  t.step(0.4f);
  EXPECT_FALSE(t.shown()) << "a tap is no long press";
  t.element->onPointerExit.invoke();  // and lifts
  t.element->onPointerEnter.invoke();
  t.step(0.5f);
  EXPECT_TRUE(t.shown());
  t.host.input.touches.clear();
  // With the touch gone and no mouse either there is no pointer at all, and the element has to
  // notice that by itself, since no leave is invoked.
  t.host.input.mousePresent = false;
  t.step(0.1f);
  EXPECT_FALSE(t.shown()) << "lifting the finger closes it, though the element heard no leave";
  // Ten frames are twice the long press, so an element still counting would open again here.
  t.step(1);
  EXPECT_FALSE(t.shown()) << "and nothing rests there after";
}

TEST(ToolTip, ABusinessShowsItsPriceThenItsLiveFigures) {
  Tips t;
  auto profile = t.MakeProfile("Tiger");
  profile->Name = "TIGER";
  profile->Info = "Big cat";
  t.cash.Symbol = "$";
  t.MakeManager(100);
  Card c = t.MakeBusiness("Tiger", profile.get());
  t.tip->businessProfile = profile.get();
  t.step(0.1f);
  t.element->onPointerEnter.invoke();
  t.step(0.4f);
  ASSERT_TRUE(t.shown());
  EXPECT_EQ(t.title->text, "TIGER");
  EXPECT_EQ(t.message->text, "Price: $3\nBig cat\nNot owned yet");
  ASSERT_TRUE(c.buy->Click());
  // The pointer does not enter again, so this frame has to rebuild the text. 1.67 x 1.01 = 1.6867
  // shows as $1.69, and spread over 2 s, 0.843 shows as $0.84.
  t.step(0.1f);
  // Level 1: 1.67 x 1.01 a cycle of 2 s.
  EXPECT_EQ(
      t.message->text,
      "Next level: $4\nPays $1.69 per cycle (2.0 s)\n$0.84 per second\nManager: none, collect "
      "by hand")
      << "the open window follows the purchase";
  c.module->IsAutoCollecting = true;
  t.step(0.1f);
  EXPECT_NE(t.message->text.find("Manager: hired, collects by itself"), std::string::npos)
      << t.message->text;
}

TEST(ToolTip, AManagerShowsItsPriceEffectAndState) {
  Tips t;
  auto business = t.MakeProfile("Tiger");
  business->Name = "TIGER";
  Profile::UpgradeProfile upgrade;
  upgrade.Name = "KEEPER";
  upgrade.Purchase_Cost = 250;
  upgrade.Purchase_Currency = &t.cash;
  upgrade.Is_BusinessUpgrade = true;
  upgrade.Business_Profile = business.get();
  upgrade.Can_AutoCollect = true;
  // A stored 1 is shown as x2.00, a bonus on top of the normal speed.
  upgrade.Speed_Multiplier = 1;
  t.cash.Symbol = "$";
  // The test makes no card for this upgrade, so the text has to come from the profile, and the
  // state reads as not hired.
  t.tip->upgradeProfile = &upgrade;
  t.step(0.1f);
  t.element->onPointerEnter.invoke();
  t.step(0.4f);
  ASSERT_TRUE(t.shown());
  EXPECT_EQ(t.title->text, "KEEPER");
  EXPECT_EQ(t.message->text,
            "Manager for TIGER\nPrice: $250\nSpeed x2.00, collect x1.00\nNot hired, collects by "
            "itself");
}

TEST(ToolTip, WithoutAProfileItLogsOnceAndShowsNothing) {
  Tips t;
  t.step(0.1f);
  for (int k = 0; k < 3; ++k) {
    t.element->onPointerEnter.invoke();
    t.step(0.5f);
    t.element->onPointerExit.invoke();
  }
  EXPECT_FALSE(t.shown());
  size_t logged = 0;
  // rfind from position 0 that returns 0 is a test for the prefix, so whatever the message adds
  // after it does not matter.
  for (const engine::LogLine& l : t.host.log.lines())
    if (l.text.rfind("ToolTip:  -Element uses profile info but has no business or upgrade profile",
                     0) == 0)
      ++logged;
  EXPECT_EQ(logged, 1u);
}

}  // namespace
}  // namespace Morvik
