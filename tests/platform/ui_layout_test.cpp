// Widget layout, hit testing and pointer dispatch, without a window.
#include "platform/ui_layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Rect;
using engine::Vec2;

class UiLayoutTest : public ::testing::Test, public testing_support::EngineFixture {
 protected:
  engine::Object* canvas(const char* name = "HUD") {
    engine::Object* o = world->create_object(name);
    o->add_component<engine::Canvas>();
    return o;
  }
  template <class W>
  W* widget(engine::Object* parent, const char* name, Rect r) {
    engine::Object* o = world->create_object(name, parent);
    auto* w = o->add_component<W>();
    w->rect = r;
    return w;
  }
  void layout(int w = 1280, int h = 720) {
    host.screen.width = w;
    host.screen.height = h;
    ui.update(*world, host.screen);
  }
  // One press and release at a point, as two pointer frames.
  void click_at(Vec2 p) {
    ui.update(*world, host.screen);
    pointer.update(ui, p, true);
    ui.update(*world, host.screen);
    pointer.update(ui, p, false);
  }

  engine::UiLayout ui;
  engine::PointerDispatch pointer;
};

TEST_F(UiLayoutTest, ScreenCanvasScalesUniformlyAndKeepsEdgeAnchors) {
  engine::Object* hud = canvas();
  auto* left = widget<engine::Image>(hud, "Left", {16, 14, 230, 46});
  auto* right = widget<engine::Image>(hud, "Right", {-62, 14, 46, 46});
  right->anchor = {1, 0};
  auto* bottom = widget<engine::Image>(hud, "Bottom", {0, -10, 200, 40});
  bottom->anchor = {0.5f, 1};
  bottom->pivot = {0.5f, 1};

  struct Case {
    int w, h;
    float scale;
    Rect left, right, bottom;
  };
  const Case cases[] = {
      {1280, 720, 1, {16, 14, 230, 46}, {1218, 14, 46, 46}, {540, 670, 200, 40}},
      {2560, 1440, 2, {32, 28, 460, 92}, {2436, 28, 92, 92}, {1080, 1340, 400, 80}},
      {1920, 720, 1, {16, 14, 230, 46}, {1858, 14, 46, 46}, {860, 670, 200, 40}},  // wide
      {640, 720, 0.5f, {8, 7, 115, 23}, {609, 7, 23, 23}, {270, 695, 100, 20}},    // narrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    layout(c.w, c.h);
    EXPECT_FLOAT_EQ(ui.scale(), c.scale);
    EXPECT_EQ(left->screen_rect, c.left);
    EXPECT_EQ(right->screen_rect, c.right);
    EXPECT_EQ(bottom->screen_rect, c.bottom);
    EXPECT_FLOAT_EQ(left->screen_scale, c.scale);
  }
}

TEST_F(UiLayoutTest, TheInterfaceScaleAndAFittedCanvasKeepMenusReadableAndOnScreen) {
  auto* hud = widget<engine::Image>(canvas(), "Hud", {16, 14, 100, 20});
  engine::Object* menu = canvas("Menu");
  menu->get_component<engine::Canvas>()->fitSize = {500, 600};
  auto* window = widget<engine::Image>(menu, "Window", {0, 0, 500, 600});
  struct Case {
    int w, h;
    float ui;
    float hud_scale, menu_scale;
  };
  const Case cases[] = {
      {1280, 720, 1, 1, 1},             // the desktop: the menu as authored
      {1280, 720, 1.5f, 1.5f, 1.152f},  // bigger, but never taller than the screen holds
      {1280, 720, 0.75f, 0.75f, 0.75f},
      // a phone: its shorter side spans 400 units; the menu shrinks to fill its width
      {393, 851, 1, 393.f / 400, 0.96f * 393 / 500},
      {393, 851, 1.5f, 1.5f * 393 / 400, 0.96f * 393 / 500},
      {851, 393, 1, 393.f / 400, 0.96f * 393 / 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.ui));
    host.display.uiScale = c.ui;
    layout(c.w, c.h);
    EXPECT_FLOAT_EQ(hud->screen_scale, c.hud_scale);
    EXPECT_NEAR(window->screen_scale, c.menu_scale, 1e-5);
    EXPECT_LE(window->screen_rect.h, static_cast<float>(c.h));
    EXPECT_LE(window->screen_rect.w, static_cast<float>(c.w));
  }
}

TEST_F(UiLayoutTest, OnAPhoneAPhoneFittedCanvasFillsTheWidthAndScrollsWhatIsTaller) {
  engine::Object* menu = canvas("Menu");
  auto* c = menu->get_component<engine::Canvas>();
  c->fitSize = {500, 600};
  c->phoneFitSize = {500, 900};
  auto* window = widget<engine::Image>(menu, "Window", {0, 0, 500, 900});
  window->anchor = window->pivot = {0.5f, 0.5f};
  struct Case {
    int w, h;
    float scale, scroll_max;
  };
  const Case cases[] = {
      // the desktop keeps its fit: the whole 500 x 600 on the screen
      {1280, 720, 1, 0},
      // upright, the width sets the size; 900 units fit the height
      {393, 851, 0.96f * 393 / 500, 0},
      // sideways, the phone's own scale (the width would allow more); the rest scrolls
      {851, 393, 1, 900 + 0.04f * 393 - 393},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    c->scrollY = 1e9f;  // kept within the range
    layout(k.w, k.h);
    EXPECT_NEAR(window->screen_scale, k.scale, 1e-4);
    EXPECT_NEAR(c->scrollMax, k.scroll_max, 1e-3);
    EXPECT_FLOAT_EQ(c->scrollY, c->scrollMax);
    if (k.scroll_max > 0) {
      // Scrolled to the end, the window's bottom edge sits above the screen's by the margin.
      EXPECT_NEAR(window->screen_rect.y + window->screen_rect.h, k.h - 0.02f * k.h, 1e-3);
      c->scrollY = 0;
      layout(k.w, k.h);
      EXPECT_NEAR(window->screen_rect.y, 0.02f * k.h, 1e-3);
    }
  }
  c->scrollY = std::numeric_limits<float>::quiet_NaN();  // a bad value scrolls to the top
  layout(851, 393);
  EXPECT_EQ(c->scrollY, 0);
}

TEST_F(UiLayoutTest, AFingerDraggedUpOrDownScrollsTheCanvasAndPressesNothing) {
  engine::Object* menu = canvas("Menu");
  auto* c = menu->get_component<engine::Canvas>();
  c->phoneFitSize = {400, 1200};
  auto* window = widget<engine::Image>(menu, "Window", {0, 0, 400, 1200});
  auto* ok = widget<engine::Button>(&window->object(), "Ok", {10, 100, 200, 60});
  auto* volume = widget<engine::Slider>(&window->object(), "Volume", {10, 300, 200, 60});
  int clicks = 0;
  ok->onClick.add([&] { ++clicks; });
  layout(851, 393);
  ASSERT_GT(c->scrollMax, 0);
  auto frame = [&](Vec2 p, bool down) {
    ui.update(*world, host.screen);
    pointer.update(ui, p, down);
  };
  // A tap with a little wobble still clicks.
  frame({100, 130}, true);
  frame({104, 136}, true);
  frame({104, 136}, false);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(c->scrollY, 0);
  // A drag from the button scrolls by the distance moved, and the release clicks nothing.
  frame({100, 130}, true);
  frame({100, 100}, true);
  frame({100, 30}, true);
  EXPECT_FALSE(ok->pressed);
  EXPECT_TRUE(pointer.over_ui());
  frame({100, 30}, false);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(c->scrollY, 100);
  EXPECT_FLOAT_EQ(ok->screen_rect.y, 100 - 100);  // laid out where the scroll put it
  // Dragging past the top stops there.
  frame({300, 20}, true);
  frame({300, 380}, true);
  frame({300, 380}, false);
  EXPECT_EQ(c->scrollY, 0);
  // A slider's drag moves the slider, whichever way the finger goes.
  const float y = volume->screen_rect.y + 30;
  frame({60, y}, true);
  frame({160, y + 40}, true);
  frame({160, y + 40}, false);
  EXPECT_EQ(c->scrollY, 0);
  EXPECT_GT(volume->value(), 0.5f);
}

TEST_F(UiLayoutTest, TheWindowsFormComesFromItsShorterSideInWindowUnits) {
  struct Case {
    int w, h;
    float dpi;
    engine::ScreenForm form;
  };
  using F = engine::ScreenForm;
  const Case cases[] = {{1280, 720, 1, F::Desktop},  {393, 851, 1, F::Portrait},
                        {851, 393, 1, F::Landscape}, {1179, 2556, 3, F::Portrait},
                        {1179, 2556, 1, F::Desktop}, {768, 1024, 1, F::Desktop},
                        {640, 360, 1, F::Landscape}, {499, 499, 1, F::Landscape}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.dpi));
    host.screen.dpi_scale = c.dpi;
    layout(c.w, c.h);
    EXPECT_EQ(ui.form(), c.form);
  }
}

TEST_F(UiLayoutTest, AFormLayoutMovesAWidgetForTheFormAndPutsItBack) {
  engine::Object* hud = canvas();
  auto* bar = widget<engine::Image>(hud, "Bar", {800, 10, 470, 64});
  auto* label = widget<engine::Text>(&bar->object(), "Label", {4, 4, 100, 20});
  label->text = "bonus";
  auto* forms = bar->object().add_component<engine::FormLayout>();
  engine::FormPlace upright;
  upright.rect = {8, -8, 384, 0};  // no height: the authored one stays
  upright.anchor = {0, 1};
  upright.pivot = {0, 1};
  engine::FormPlace sideways;
  sideways.form = engine::ScreenForm::Landscape;
  sideways.hidden = true;
  forms->places = {upright, sideways};

  struct Case {
    int w, h;
    Rect rect;
    Vec2 anchor;
    bool shown;
  };
  const float k = 393.f / 400;
  const Case cases[] = {
      {1280, 720, {800, 10, 470, 64}, {0, 0}, true},
      {393, 851, {8, -8, 384, 64}, {0, 1}, true},
      {851, 393, {8, -8, 384, 64}, {0, 1}, false},  // hidden: the place it had stays unused
      {1280, 720, {800, 10, 470, 64}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    layout(c.w, c.h);
    if (c.w == 851) {
      EXPECT_EQ(bar->draw_order, -1);
      EXPECT_EQ(label->draw_order, -1) << "hidden with everything under it";
      continue;
    }
    EXPECT_EQ(bar->rect, c.rect);
    EXPECT_EQ(bar->anchor, c.anchor);
    EXPECT_GE(label->draw_order, 0);
  }
  layout(393, 851);
  EXPECT_NEAR(bar->screen_rect.y + bar->screen_rect.h, 851 - 8 * k, 1e-3);
  EXPECT_NEAR(bar->screen_rect.w, 384 * k, 1e-3);
  // A size the place keeps belongs to the game: a change made meanwhile survives the way back.
  bar->rect.h = 30;
  layout(1280, 720);
  EXPECT_EQ(bar->rect, (Rect{800, 10, 470, 30}));
}

TEST_F(UiLayoutTest, WidgetsUnderAHiddenGroupArePlacedButNotDrawn) {
  engine::Object* menu = canvas("Menu");
  auto* group = menu->add_component<engine::PanelGroup>();
  group->alpha = 0;
  auto* label = widget<engine::Text>(menu, "Label", {10, 10, 100, 20});
  label->text = "hidden";
  layout(2560, 1440);
  EXPECT_EQ(label->draw_order, -1);
  EXPECT_EQ(label->screen_scale, 2) << "ready for the painter before it opens";
  EXPECT_EQ(ui.hit_test({30, 30}), nullptr);
  group->alpha = 1;
  layout(2560, 1440);
  EXPECT_GE(label->draw_order, 0);
}

TEST_F(UiLayoutTest, ChildrenAreRelativeToTheFirstWidgetOfTheirParent) {
  engine::Object* hud = canvas();
  auto* panel = widget<engine::Image>(hud, "Panel", {100, 50, 200, 100});
  // A second widget on the same object shares the first one's rectangle.
  auto* button = panel->object().add_component<engine::Button>();
  button->rect = {0, 0, 10, 10};
  auto* corner = widget<engine::Text>(&panel->object(), "Corner", {-10, -10, 50, 20});
  corner->anchor = {1, 1};
  corner->pivot = {1, 1};
  engine::Object* group = world->create_object("Group", &panel->object());  // no widget
  auto* inner = widget<engine::Image>(group, "Inner", {5, 5, 20, 20});
  layout(2560, 1440);
  EXPECT_EQ(panel->screen_rect, (Rect{200, 100, 400, 200}));
  EXPECT_EQ(button->screen_rect, panel->screen_rect);
  EXPECT_EQ(corner->screen_rect, (Rect{480, 240, 100, 40}));
  EXPECT_EQ(inner->screen_rect, (Rect{210, 110, 40, 40}));
  // Back to front in tree order.
  EXPECT_LT(panel->draw_order, corner->draw_order);
  EXPECT_LT(corner->draw_order, inner->draw_order);
}

TEST_F(UiLayoutTest, AnObjectsScaleSizesItsRectangleAboutThePivotAndEverythingUnderIt) {
  engine::Object* hud = canvas();
  auto* panel = widget<engine::Image>(hud, "Panel", {640, 100, 200, 100});
  panel->pivot = {0.5f, 0};
  auto* inner = widget<engine::Text>(&panel->object(), "Inner", {10, 20, 50, 10});
  panel->object().transform.scale = {2, 2, 1};
  layout();
  EXPECT_EQ(panel->screen_rect, (Rect{440, 100, 400, 200}));  // the top centre stays put
  EXPECT_EQ(inner->screen_rect, (Rect{460, 140, 100, 20}));
  EXPECT_FLOAT_EQ(inner->screen_scale, 2);
  // Shrunk to nothing, the object and its children are not shown.
  panel->object().transform.scale = {0, 0, 0};
  layout();
  EXPECT_EQ(panel->draw_order, -1);
  EXPECT_EQ(inner->draw_order, -1);
}

TEST_F(UiLayoutTest, HiddenObjectsAndTransparentGroupsAreNotLaidOut) {
  engine::Object* hud = canvas();
  auto* shown = widget<engine::Image>(hud, "Shown", {0, 0, 10, 10});
  auto* hidden = widget<engine::Image>(hud, "Hidden", {0, 0, 10, 10});
  hidden->object().SetActive(false);
  auto* disabled = widget<engine::Image>(hud, "Disabled", {0, 0, 10, 10});
  disabled->set_enabled(false);
  auto* half = widget<engine::PanelGroup>(hud, "Half", {0, 0, 100, 100});
  half->alpha = 0.5f;
  auto* dim = widget<engine::Image>(&half->object(), "Dim", {0, 0, 10, 10});
  auto* gone = widget<engine::PanelGroup>(hud, "Gone", {0, 0, 100, 100});
  gone->alpha = 0;
  auto* under_gone = widget<engine::Image>(&gone->object(), "UnderGone", {0, 0, 10, 10});
  layout();
  EXPECT_GE(shown->draw_order, 0);
  EXPECT_EQ(hidden->draw_order, -1);
  EXPECT_EQ(disabled->draw_order, -1);
  EXPECT_EQ(under_gone->draw_order, -1);
  ASSERT_GE(dim->draw_order, 0);
  EXPECT_FLOAT_EQ(ui.items()[static_cast<size_t>(dim->draw_order)].alpha, 0.5f);
}

class CardTest : public UiLayoutTest {
 protected:
  void SetUp() override {
    engine::Object* cam = world->create_object("Main Camera");
    cam->transform.position = {0, 10, 0};
    cam->transform.rotation = {90, 0, 0};  // straight down, +z up on screen
    camera = cam->add_component<engine::Camera>();
    camera->orthographicSize = 10;
    camera->nearClipPlane = 0.3f;
    target = world->create_object("TIGER");
    card = canvas("TIGER Card")->get_component<engine::Canvas>();
    card->follow.reset(target);
    card->rect = {0, 0, 200, 80};
    title = widget<engine::Text>(&card->object(), "Title", {10, 4, 100, 20});
    title->text = "TIGER";
  }
  engine::Camera* camera = nullptr;
  engine::Object* target = nullptr;
  engine::Canvas* card = nullptr;
  engine::Text* title = nullptr;
};

TEST_F(CardTest, CardIsCentredOnTheProjectedPoint) {
  layout();
  EXPECT_EQ(card->screen_rect, (Rect{540, 320, 200, 80}));
  EXPECT_EQ(title->screen_rect, (Rect{550, 324, 100, 20}));

  // 5 units to the right at half-height 10 and 16:9: 180 pixels; 2.5 units up: 90 pixels.
  target->transform.position = {5, 0, 0};
  card->world_offset = {0, 0, 2.5f};
  card->followScale = 0.5f;
  layout(2560, 1440);
  EXPECT_FLOAT_EQ(card->screen_scale, 1.f);  // followScale x screen scale
  EXPECT_NEAR(card->screen_rect.x + card->screen_rect.w / 2, 1280 + 360, 0.01);
  EXPECT_NEAR(card->screen_rect.y + card->screen_rect.h / 2, 720 - 180, 0.01);
  EXPECT_FLOAT_EQ(card->screen_rect.w, 200);
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x + 4 < b.x + b.w && b.x + 4 < a.x + a.w && a.y + 4 < b.y + b.h && b.y + 4 < a.y + a.h;
}

TEST_F(CardTest, CardsThatWouldOverlapMoveApartTheNearestKeepsItsPlace) {
  // Plots a little farther from the camera each, `apart` units to the right of the last: at
  // 1280 x 720 and half-height 10 a unit is 36 pixels, less than the cards' 200-pixel width.
  struct Case {
    const char* what;
    int plots;
    float apart;
    int w, h;
  };
  const Case cases[] = {
      {"two side by side", 2, 1.5f, 1280, 720},
      {"two on one spot", 2, 0, 1280, 720},
      {"a row of six", 6, 1, 1280, 720},
      {"a row of six on a phone", 6, 1, 393, 851},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<engine::Canvas*> cards{card};
    std::vector<engine::Button*> buys;
    for (int i = 1; i < c.plots; ++i) {
      engine::Object* plot = world->create_object("PLOT");
      plot->transform.position = {c.apart * static_cast<float>(i), -0.1f * static_cast<float>(i),
                                  0};
      auto* k = canvas("PLOT Card")->get_component<engine::Canvas>();
      k->follow.reset(plot);
      k->rect = {0, 0, 200, 80};
      buys.push_back(widget<engine::Button>(&k->object(), "Buy", {10, 40, 100, 30}));
      cards.push_back(k);
    }
    layout(c.w, c.h);
    const Rect alone = [&] {
      engine::UiLayout one;
      for (size_t i = 1; i < cards.size(); ++i) cards[i]->object().SetActive(false);
      one.update(*world, host.screen);
      for (size_t i = 1; i < cards.size(); ++i) cards[i]->object().SetActive(true);
      return card->screen_rect;
    }();
    layout(c.w, c.h);
    EXPECT_EQ(card->screen_rect, alone);  // the nearest is where it would be alone
    for (size_t i = 0; i < cards.size(); ++i) {
      ASSERT_GE(cards[i]->draw_order, 0) << "card " << i;
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(overlaps(cards[i]->screen_rect, cards[j]->screen_rect)) << i << " over " << j;
    }
    // A moved card's button is pressed where it is drawn.
    for (engine::Button* b : buys) {
      const Rect& r = b->screen_rect;
      EXPECT_EQ(ui.control_at({r.x + r.w / 2, r.y + r.h / 2}), b);
    }
    for (size_t i = 1; i < cards.size(); ++i) {
      world->destroy_immediate(cards[i]->follow.get());
      world->destroy_immediate(&cards[i]->object());
    }
  }
}

TEST_F(CardTest, ACardRisesOffItsOwnPlotAndAMovedOneStaysOffIt) {
  // Half a side of 1 unit: the plot spans 604..676 x 324..396 pixels, under the centred card.
  card->keepClear = 1;
  layout();
  EXPECT_FLOAT_EQ(card->screen_rect.y + card->screen_rect.h, 324);
  EXPECT_FLOAT_EQ(card->screen_rect.x, 540);
  // A plot just behind, whose card would lie over the first: it moves, and not onto its plot.
  engine::Object* back = world->create_object("WOLF");
  back->transform.position = {0.5f, -0.5f, 2};
  auto* back_card = canvas("WOLF Card")->get_component<engine::Canvas>();
  back_card->follow.reset(back);
  back_card->rect = {0, 0, 200, 80};
  back_card->keepClear = 1;
  layout();
  ASSERT_GE(back_card->draw_order, 0);
  const Rect back_plot{622, 252, 72, 72};
  EXPECT_FALSE(overlaps(back_card->screen_rect, back_plot));
  EXPECT_FALSE(overlaps(back_card->screen_rect, card->screen_rect));
  EXPECT_FALSE(overlaps(card->screen_rect, (Rect{604, 324, 72, 72})));
}

TEST_F(CardTest, ACardWithNoRoomWaitsAndATransparentOneTakesNone) {
  // Ten cards of 1000 x 500 pixels on one spot of a 1280 x 720 window: those that find no room
  // beside the others are not drawn rather than drawn over another.
  std::vector<engine::Canvas*> cards{card};
  for (int i = 1; i < 10; ++i) {
    engine::Object* plot = world->create_object("PLOT");
    plot->transform.position = {0, -0.1f * static_cast<float>(i), 0};
    cards.push_back(canvas("PLOT Card")->get_component<engine::Canvas>());
    cards.back()->follow.reset(plot);
  }
  for (engine::Canvas* k : cards) k->rect = {0, 0, 1000, 500};
  layout();
  int shown = 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    if (cards[i]->draw_order < 0) continue;
    ++shown;
    for (size_t j = 0; j < i; ++j) {
      if (cards[j]->draw_order >= 0) {
        EXPECT_FALSE(overlaps(cards[i]->screen_rect, cards[j]->screen_rect)) << i << " over " << j;
      }
    }
  }
  EXPECT_GE(card->draw_order, 0);
  EXPECT_GE(shown, 2);
  EXPECT_LT(shown, 10);
  // A card drawn fully transparent takes no room: the next nearest keeps its own place.
  for (engine::Canvas* k : cards) k->rect = {0, 0, 200, 80};
  layout();
  EXPECT_GT(std::abs(cards[1]->screen_rect.y - 320) + std::abs(cards[1]->screen_rect.x - 540), 10);
  card->object().add_component<engine::PanelGroup>()->alpha = 0;
  layout();
  EXPECT_NEAR(cards[1]->screen_rect.x, 540, 0.5);
  EXPECT_NEAR(cards[1]->screen_rect.y, 320, 0.5);
}

TEST_F(CardTest, ACardMovesOffABarWhereItFindsRoomAndStaysWhereItFindsNone) {
  // A plot 3 units up with its card 5 above it: the card would lie at 32..112 pixels, under a
  // 100-pixel bar at the top, and the plot at 248..256.
  target->transform.position = {0, 0, 3};
  card->world_offset = {0, 0, 5};
  card->keepClear = 0.1f;
  engine::Object* hud = canvas("HUD");
  hud->get_component<engine::Canvas>()->cardsKeepOff = true;
  auto* bar = widget<engine::Image>(hud, "Bar", {0, 0, 1280, 100});
  layout();
  layout();  // cards keep off where the bar was drawn
  EXPECT_GE(card->screen_rect.y, 100);
  EXPECT_FLOAT_EQ(card->screen_rect.x, 540);
  // A bar over the whole screen leaves no room: the card stays, drawn.
  bar->rect = {0, 0, 1280, 720};
  layout();
  layout();
  EXPECT_FLOAT_EQ(card->screen_rect.y, 32);
  EXPECT_GE(card->draw_order, 0);
  // A card with no plot to keep in view, and a bar without the flag, are no concern.
  bar->rect = {0, 0, 1280, 100};
  card->keepClear = 0;
  layout();
  layout();
  EXPECT_FLOAT_EQ(card->screen_rect.y, 32);
  card->keepClear = 0.1f;
  hud->get_component<engine::Canvas>()->cardsKeepOff = false;
  layout();
  layout();
  EXPECT_FLOAT_EQ(card->screen_rect.y, 32);
}

TEST_F(CardTest, CardsStayReadableOnSmallWindows) {
  // A 200-wide card keeps its authored size where the reference layout would shrink it, as far
  // as half the window's width allows; big windows scale it up as before.
  struct Case {
    int w, h;
    float scale;
  };
  const Case cases[] = {
      {1280, 720, 1}, {2560, 1440, 2}, {640, 360, 1}, {393, 851, 0.9825f}, {300, 300, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    layout(c.w, c.h);
    EXPECT_NEAR(card->screen_scale, c.scale, 1e-4f);
    EXPECT_NEAR(card->screen_rect.w, 200 * c.scale, 1e-2f);
    EXPECT_NEAR(title->screen_rect.h, 20 * c.scale, 1e-2f);
  }
}

TEST_F(CardTest, ZoomedFarOutACardShowsItsCompactForm) {
  auto* forms = card->object().add_component<engine::FormLayout>();
  engine::FormPlace badge;
  badge.form = engine::ScreenForm::Compact;
  badge.rect = {0, 0, 120, 40};
  forms->places = {badge};
  auto* level = widget<engine::Text>(&card->object(), "Level", {10, 30, 100, 20});
  level->text = "LEVEL 1";
  engine::FormPlace gone;
  gone.form = engine::ScreenForm::Compact;
  gone.hidden = true;
  level->object().add_component<engine::FormLayout>()->places = {gone};
  // At half-height 10 on a 720-pixel screen a world unit is 36 pixels: the 200-pixel card spans
  // 5.6 units; at half-height 30 it spans 16.7.
  struct Case {
    float span, size;
    bool compact;
  };
  const Case cases[] = {
      {0, 30, false}, {8, 10, false}, {4, 10, true}, {8, 30, true}, {8, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("span " + std::to_string(c.span) + " at half-height " + std::to_string(c.size));
    card->compactSpan = c.span;
    camera->orthographicSize = c.size;
    layout();
    EXPECT_FLOAT_EQ(card->screen_rect.w, c.compact ? 120 : 200);
    EXPECT_EQ(level->draw_order >= 0, !c.compact);
    EXPECT_GE(title->draw_order, 0);
  }
  // A phone keeps the full card, whose buttons a thumb can press.
  card->compactSpan = 4;
  layout(851, 393);
  EXPECT_GE(level->draw_order, 0);
  layout();
  EXPECT_EQ(level->draw_order, -1);
}

TEST_F(CardTest, CardsOutOfViewOrWithoutTargetAreNotShown) {
  struct Case {
    const char* what;
    engine::Vec3 at;
    bool shown;
  };
  const Case cases[] = {
      {"in view", {0, 0, 0}, true},
      {"far to the side", {40, 0, 0}, false},
      {"behind the camera", {0, 20, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target->transform.position = c.at;
    layout();
    EXPECT_EQ(title->draw_order >= 0, c.shown);
  }
  target->transform.position = {0, 0, 0};
  world->destroy_immediate(target);
  layout();
  EXPECT_EQ(title->draw_order, -1);
}

TEST_F(CardTest, CardsDrawBelowTheScreenCanvasAtEqualSortOrder) {
  engine::Object* hud = world->create_object("HUD");  // made after the card
  hud->add_component<engine::Canvas>();
  auto* hud_panel = widget<engine::Image>(hud, "Panel", {0, 0, 1280, 720});
  layout();
  EXPECT_LT(title->draw_order, hud_panel->draw_order);
  card->sortOrder = 1;
  layout();
  EXPECT_GT(title->draw_order, hud_panel->draw_order);
}

TEST_F(UiLayoutTest, HitTestFindsTheTopmostTargetAndHonoursPassThroughGroups) {
  engine::Object* hud = canvas();
  auto* back = widget<engine::Image>(hud, "Back", {0, 0, 400, 400});
  auto* front = widget<engine::Image>(hud, "Front", {100, 100, 100, 100});
  auto* no_ray = widget<engine::Image>(hud, "NoRay", {100, 100, 50, 50});
  no_ray->raycastTarget = false;
  auto* empty_label = widget<engine::Text>(hud, "Empty", {100, 100, 50, 50});
  auto* ghost = widget<engine::PanelGroup>(hud, "Ghost", {0, 0, 400, 400});
  ghost->blocksRaycasts = false;
  auto* ghost_img = widget<engine::Image>(&ghost->object(), "GhostImage", {300, 300, 100, 100});
  (void)empty_label;
  (void)ghost_img;
  layout();
  EXPECT_EQ(ui.hit_test({120, 120}), front);  // not the later non-targets over it
  EXPECT_EQ(ui.hit_test({350, 350}), back);   // through the pass-through group
  EXPECT_EQ(ui.hit_test({10, 10}), back);
  EXPECT_EQ(ui.hit_test({500, 500}), nullptr);  // the world, not the canvas
}

TEST_F(UiLayoutTest, PressAndReleaseOnTheSameButtonClicksOnce) {
  engine::Object* hud = canvas();
  auto* buy = widget<engine::Button>(hud, "Buy", {100, 100, 100, 40});
  widget<engine::Text>(&buy->object(), "Label", {0, 0, 100, 40})->text = "Buy $4";
  auto* other = widget<engine::Button>(hud, "Other", {300, 100, 100, 40});
  int clicks = 0, other_clicks = 0;
  buy->onClick.add([&] { ++clicks; });
  other->onClick.add([&] { ++other_clicks; });
  layout();

  click_at({150, 120});  // on the label: the press goes to its button
  EXPECT_EQ(clicks, 1);

  pointer.update(ui, {150, 120}, true);
  EXPECT_TRUE(buy->pressed);
  pointer.update(ui, {350, 120}, true);  // dragged off: shown released
  EXPECT_FALSE(buy->pressed);
  pointer.update(ui, {350, 120}, false);  // released elsewhere: nobody clicks
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(other_clicks, 0);

  pointer.update(ui, {150, 120}, true);
  pointer.update(ui, {150, 120}, true, true, true);  // a second finger cancels
  pointer.update(ui, {150, 120}, false);
  EXPECT_EQ(clicks, 1);

  buy->interactable = false;
  click_at({150, 120});
  EXPECT_EQ(clicks, 1);
  buy->interactable = true;
  buy->object().SetActive(false);
  click_at({150, 120});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiLayoutTest, HoverEntersAndLeavesOnceAlongTheChain) {
  engine::Object* hud = canvas();
  auto* card = widget<engine::Image>(hud, "Card", {0, 0, 300, 200});
  auto* buy = widget<engine::Button>(&card->object(), "Buy", {10, 10, 100, 40});
  int card_in = 0, card_out = 0, buy_in = 0, buy_out = 0;
  card->onPointerEnter.add([&] { ++card_in; });
  card->onPointerExit.add([&] { ++card_out; });
  buy->onPointerEnter.add([&] { ++buy_in; });
  buy->onPointerExit.add([&] { ++buy_out; });
  layout();
  pointer.update(ui, {20, 20}, false);
  pointer.update(ui, {25, 25}, false);
  EXPECT_TRUE(buy->hovered);
  EXPECT_TRUE(card->hovered);
  EXPECT_EQ(buy_in, 1);
  EXPECT_EQ(card_in, 1);
  pointer.update(ui, {200, 150}, false);  // still over the card, off the button
  EXPECT_FALSE(buy->hovered);
  EXPECT_EQ(buy_out, 1);
  EXPECT_EQ(card_out, 0);
  EXPECT_TRUE(pointer.over_ui());
  pointer.update(ui, {200, 150}, false, false);  // the pointer left the window
  EXPECT_FALSE(card->hovered);
  EXPECT_EQ(card_out, 1);
  EXPECT_FALSE(pointer.over_ui());
}

TEST_F(UiLayoutTest, SlidersDragAndTogglesFlip) {
  engine::Object* hud = canvas();
  auto* volume = widget<engine::Slider>(hud, "Volume", {100, 100, 200, 20});
  auto* bar = widget<engine::Slider>(hud, "Bar", {100, 200, 200, 20});
  bar->interactable = false;
  auto* music = widget<engine::Toggle>(hud, "Music", {100, 300, 20, 20});
  layout();
  pointer.update(ui, {150, 110}, true);
  EXPECT_FLOAT_EQ(volume->value(), 0.25f);
  pointer.update(ui, {400, 110}, true);  // dragging past the end clamps
  EXPECT_FLOAT_EQ(volume->value(), 1.f);
  pointer.update(ui, {400, 110}, false);
  click_at({250, 210});
  EXPECT_FLOAT_EQ(bar->value(), 0.f);
  click_at({110, 310});
  EXPECT_TRUE(music->isOn());
}

TEST_F(UiLayoutTest, DropdownsOpenAListAndAPressOutsideClosesIt) {
  engine::Object* hud = canvas();
  auto* quality = widget<engine::Dropdown>(hud, "Quality", {100, 100, 200, 20});
  quality->options = {"Low", "Medium", "High"};
  quality->set_value(2);
  auto* under = widget<engine::Button>(hud, "Under", {100, 120, 200, 20});  // where row 0 opens
  int under_clicks = 0, changes = 0;
  under->onClick.add([&] { ++under_clicks; });
  quality->onValueChanged.add([&] { ++changes; });
  layout();
  click_at({150, 110});
  ASSERT_EQ(pointer.open_dropdown(), quality);
  EXPECT_EQ(pointer.option_rect(ui, *quality, 1), (Rect{100, 140, 200, 20}));
  click_at({150, 145});  // "Medium"
  EXPECT_EQ(quality->value(), 1);
  EXPECT_EQ(pointer.open_dropdown(), nullptr);
  click_at({150, 110});
  click_at({150, 125});  // row 0 lies over the button: the list takes the press
  EXPECT_EQ(quality->value(), 0);
  EXPECT_EQ(under_clicks, 0);
  click_at({150, 110});
  click_at({600, 600});  // outside: closes, changes nothing
  EXPECT_EQ(pointer.open_dropdown(), nullptr);
  EXPECT_EQ(changes, 2);
  click_at({150, 125});  // closed again: the button is reachable
  EXPECT_EQ(under_clicks, 1);

  quality->rect = {100, 690, 200, 20};  // near the bottom: the list opens upwards
  layout();
  EXPECT_EQ(pointer.option_rect(ui, *quality, 2), (Rect{100, 670, 200, 20}));
}

TEST_F(UiLayoutTest, DestroyedWidgetsAreForgotten) {
  engine::Object* hud = canvas();
  auto* buy = widget<engine::Button>(hud, "Buy", {0, 0, 100, 40});
  layout();
  pointer.update(ui, {10, 10}, true);
  ASSERT_EQ(pointer.pressed(), buy);
  world->destroy_immediate(&buy->object());
  layout();
  pointer.update(ui, {10, 10}, false);  // must not touch the dead button
  EXPECT_EQ(pointer.pressed(), nullptr);
}

}  // namespace

// What a player can press: an interactable button on an active object, with no group above it
// that hides it or takes its clicks.
TEST_F(UiLayoutTest, ClickableNeedsTheButtonAndEveryGroupAboveIt) {
  struct Case {
    const char* what;
    void (*set)(engine::PanelGroup& outer, engine::PanelGroup& inner, engine::Button& b);
    bool clickable;
  };
  const Case cases[] = {
      {"plain", [](engine::PanelGroup&, engine::PanelGroup&, engine::Button&) {}, true},
      {"not interactable",
       [](engine::PanelGroup&, engine::PanelGroup&, engine::Button& b) { b.interactable = false; },
       false},
      {"disabled",
       [](engine::PanelGroup&, engine::PanelGroup&, engine::Button& b) { b.set_enabled(false); },
       false},
      {"hidden object",
       [](engine::PanelGroup&, engine::PanelGroup& in, engine::Button&) {
         in.object().SetActive(false);
       },
       false},
      {"outer group faded out",
       [](engine::PanelGroup& out, engine::PanelGroup&, engine::Button&) { out.alpha = 0; }, false},
      {"inner group half faded",
       [](engine::PanelGroup&, engine::PanelGroup& in, engine::Button&) { in.alpha = 0.5f; }, true},
      {"outer group not interactable",
       [](engine::PanelGroup& out, engine::PanelGroup&, engine::Button&) {
         out.interactable = false;
       },
       false},
      {"inner group lets clicks through",
       [](engine::PanelGroup&, engine::PanelGroup& in, engine::Button&) {
         in.blocksRaycasts = false;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* hud = canvas();
    auto* outer = widget<engine::PanelGroup>(hud, "Outer", {0, 0, 400, 400});
    auto* inner = widget<engine::PanelGroup>(&outer->object(), "Inner", {0, 0, 400, 400});
    auto* button = widget<engine::Button>(&inner->object(), "Button", {0, 0, 100, 40});
    int clicks = 0;
    button->onClick.add([&clicks] { ++clicks; });
    c.set(*outer, *inner, *button);
    EXPECT_EQ(button->clickable(), c.clickable);
    EXPECT_EQ(button->Click(), c.clickable);
    EXPECT_EQ(clicks, c.clickable ? 1 : 0);
    world->destroy_immediate(hud);
  }
}
