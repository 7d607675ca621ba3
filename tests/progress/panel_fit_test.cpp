// Panels that zoom on narrow screens and lists that show more rows on tall ones.
#include <gtest/gtest.h>

#include "progress/PanelFit.h"
#include "progress_fixture.h"
#include "upgrades/CardList.h"

namespace {

using namespace progress_testing;

class PanelFitTest : public ::testing::Test, public ProgressFixture {
 protected:
  void SetUp() override {
    world->begin_batch("Test");
    engine::Object* canvas = world->create_object("Canvas");
    canvas->add_component<engine::Canvas>();
    engine::Object* o = world->create_object("Panel", canvas);
    panel = o->add_component<engine::Image>();
    panel->rect = {0, 84, 460, 560};
    fit = o->add_component<Morvik::PanelFit>();
    list = world->create_object("List", o)->add_component<Morvik::CardList>();
    list->VisibleRows = 7;
    world->end_batch();
  }
  void Screen(int w, int h) {
    host.screen.width = w;
    host.screen.height = h;
    frames(1);
  }
  engine::Image* panel = nullptr;
  Morvik::PanelFit* fit = nullptr;
  Morvik::CardList* list = nullptr;
};

TEST_F(PanelFitTest, APanelKeepsItsSizeWhereItFitsAndSpansANarrowScreen) {
  // The panel is shown at least as many pixels wide as it is canvas units, as far as it fits; a
  // phone's canvas would make it wider than the screen, so it shrinks to 96% of the width.
  struct Case {
    int w, h;
    float zoom;
  };
  const Case cases[] = {{1280, 720, 1},
                        {2560, 1440, 1},
                        {800, 1280, 1.6f},
                        {393, 851, 0.96f * 393 / (460 * 393.f / 400)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen(c.w, c.h);
    EXPECT_NEAR(panel->object().transform.scale.x, c.zoom, 0.01f);
    EXPECT_EQ(list->VisibleRows, 7);  // no list given: the rows stay as authored
  }
  fit->MaxZoom = 1.5f;
  Screen(800, 1280);
  EXPECT_FLOAT_EQ(panel->object().transform.scale.x, 1.5f);
}

TEST_F(PanelFitTest, OnTheSameScreenTheZoomFollowsThePanelsWidthAndShare) {
  Screen(393, 851);
  const float scale = 393.f / 400;  // the phone canvas's pixels per unit
  EXPECT_NEAR(panel->object().transform.scale.x, 0.96f * 393 / (460 * scale), 0.001f);
  panel->rect.w = 600;
  frames(1);
  EXPECT_NEAR(panel->object().transform.scale.x, 0.96f * 393 / (600 * scale), 0.001f);
  fit->ScreenShare = 0.5f;
  frames(1);
  EXPECT_NEAR(panel->object().transform.scale.x, 0.5f * 393 / (600 * scale), 0.001f);
  // A scale written by someone else is put back.
  panel->object().transform.scale = {1, 1, 1};
  frames(1);
  EXPECT_NEAR(panel->object().transform.scale.x, 0.5f * 393 / (600 * scale), 0.001f);
}

TEST_F(PanelFitTest, ATallScreenShowsMoreRowsAndTheAuthoredOnesComeBackOnAWideOne) {
  fit->List = list;
  fit->RowStep = 70;
  fit->BottomRoom = 170;
  Screen(393, 851);
  EXPECT_EQ(list->VisibleRows, 9);
  EXPECT_FLOAT_EQ(panel->rect.h, 560 + 2 * 70);
  Screen(1280, 720);
  EXPECT_EQ(list->VisibleRows, 7);
  EXPECT_FLOAT_EQ(panel->rect.h, 560);
}

}  // namespace
