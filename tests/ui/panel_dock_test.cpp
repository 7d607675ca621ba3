// The side panels' dock: stacking in a column, folding on a phone, on a press on the zoo and
// over a card's button, and what the player opened staying open.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/lib/register_types.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "tests/support/engine_fixture.h"
#include "ui/PanelDock.h"
#include "upgrades/CardList.h"

namespace Morvik {
namespace {

struct DockRig : testing_support::EngineFixture {
  DockRig() {
    register_all_types();
    world->begin_batch("Test");
    engine::Object* canvas = world->create_object("Canvas");
    canvas->add_component<engine::Canvas>();
    dock = canvas->add_component<PanelDock>();
    for (int i = 0; i < 2; ++i) {
      engine::Object* panel = world->create_object(i ? "Upgrades" : "Managers", canvas);
      auto* bg = panel->add_component<engine::Image>();
      bg->rect = {-8, 84, 308, 280};
      bg->anchor = {1, 0};
      auto* list = world->create_object("List", panel)->add_component<CardList>();
      list->Top = 52;
      list->Background = bg;
      list->CollapseButton = add_button(panel, "Collapse", {160, 4, 44, 44});
      list->ScrollUpButton = add_button(panel, "ScrollUp", {208, 4, 44, 44});
      dock->Panels.emplace_back(list);
      lists[i] = list;
      panels[i] = bg;
    }
    world->end_batch();
    frames(1);
  }
  engine::Button* add_button(engine::Object* panel, const char* name, engine::Rect r) {
    engine::Object* o = world->create_object(name, panel);
    o->add_component<engine::Image>()->rect = r;  // drawn where its first widget is
    auto* b = o->add_component<engine::Button>();
    b->rect = r;
    return b;
  }
  // A frame in which the player presses the left button, on a widget or on the zoo.
  void press(bool over_ui) {
    host.input.mouse_down[0] = true;
    host.input.pointerOverUI = over_ui;
    frames(1);
    host.input.mouse_down[0] = false;
  }
  void screen(int w, int h) {
    host.screen.width = w;
    host.screen.height = h;
    frames(1);
  }
  PanelDock* dock = nullptr;
  CardList* lists[2] = {};
  engine::Image* panels[2] = {};
};

TEST(PanelDock, APanelSitsUnderTheOneAboveInItsColumnAndMovesUpWhenThatFolds) {
  DockRig rig;
  EXPECT_FLOAT_EQ(rig.panels[1]->rect.y, 84 + 280 + 8);
  rig.lists[0]->ToggleCollapsed();
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.panels[1]->rect.y, 84 + 52 + 8);
  // In another column it keeps its own place.
  rig.panels[1]->rect.x = -324;
  rig.panels[1]->rect.y = 64;
  rig.lists[0]->ToggleCollapsed();
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.panels[1]->rect.y, 64);
}

TEST(PanelDock, APressOnTheZooFoldsThePanelsAndAPressOnAWidgetDoesNot) {
  DockRig rig;
  rig.press(true);
  EXPECT_FALSE(rig.lists[0]->Collapsed);
  EXPECT_FALSE(rig.lists[1]->Collapsed);
  rig.press(false);
  EXPECT_TRUE(rig.lists[0]->Collapsed);
  EXPECT_TRUE(rig.lists[1]->Collapsed);
  rig.dock->FoldOnZooPress = false;
  rig.lists[0]->ToggleCollapsed();
  rig.press(false);
  EXPECT_FALSE(rig.lists[0]->Collapsed);
}

TEST(PanelDock, OnAPhoneThePanelsStartFoldedAndOneOpensAtATime) {
  DockRig rig;
  rig.screen(393, 851);
  EXPECT_TRUE(rig.lists[0]->Collapsed);
  EXPECT_TRUE(rig.lists[1]->Collapsed);
  rig.lists[0]->ToggleCollapsed();
  rig.frames(1);
  EXPECT_FALSE(rig.lists[0]->Collapsed);
  EXPECT_TRUE(rig.dock->OpenedByPlayer(0));
  rig.lists[1]->ToggleCollapsed();
  rig.frames(1);
  EXPECT_TRUE(rig.lists[0]->Collapsed) << "opening the second folds the first";
  EXPECT_FALSE(rig.lists[1]->Collapsed);
  // On a desktop both may be open.
  rig.screen(1280, 720);
  rig.lists[0]->ToggleCollapsed();
  rig.frames(1);
  EXPECT_FALSE(rig.lists[0]->Collapsed);
  EXPECT_FALSE(rig.lists[1]->Collapsed);
}

TEST(PanelDock, OnAPhoneTheFoldedPanelsShareOneRowAndOpenBackIntoTheColumn) {
  for (auto [w, h] : {std::pair{393, 851}, std::pair{851, 393}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    DockRig rig;
    rig.screen(w, h);
    ASSERT_TRUE(rig.lists[0]->Collapsed && rig.lists[1]->Collapsed);
    // Side by side in the first panel's place, right-aligned, a gap apart, each half its width.
    const float share = (308 - 8) / 2.f;
    EXPECT_FLOAT_EQ(rig.panels[0]->rect.w, share);
    EXPECT_FLOAT_EQ(rig.panels[1]->rect.w, share);
    EXPECT_FLOAT_EQ(rig.panels[1]->rect.x, -8);
    EXPECT_FLOAT_EQ(rig.panels[0]->rect.x, -8 - share - 8);
    EXPECT_FLOAT_EQ(rig.panels[1]->rect.y, rig.panels[0]->rect.y);
    for (CardList* list : rig.lists) {
      // The open button stays inside its header; the others make way.
      for (auto& c : list->CollapseButton->object().components())
        if (auto* wd = dynamic_cast<engine::Widget*>(c.get())) {
          EXPECT_FLOAT_EQ(wd->rect.x, share - 48);
        }
      EXPECT_EQ(list->ScrollUpButton->object().transform.scale.x, 0);
    }
    // Opened, a panel takes its column place again, with its header whole.
    rig.lists[1]->ToggleCollapsed();
    rig.frames(1);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(rig.panels[i]->rect.w, 308);
      EXPECT_FLOAT_EQ(rig.panels[i]->rect.x, -8);
      EXPECT_FLOAT_EQ(rig.lists[i]->CollapseButton->rect.x, 160);
      EXPECT_EQ(rig.lists[i]->ScrollUpButton->object().transform.scale.x, 1);
    }
    EXPECT_FLOAT_EQ(rig.panels[1]->rect.y, 84 + 52 + 8) << "under the folded first panel";
    // On a desktop there is no row.
    rig.lists[1]->ToggleCollapsed();
    rig.frames(1);
    rig.screen(1280, 720);
    EXPECT_FLOAT_EQ(rig.panels[0]->rect.w, 308);
    EXPECT_FLOAT_EQ(rig.panels[0]->rect.x, -8);
    EXPECT_FLOAT_EQ(rig.panels[1]->rect.y, 84 + 52 + 8);
  }
}

TEST(PanelDock, APanelFoldsOverACardsButtonUnlessThePlayerOpenedIt) {
  DockRig rig;
  rig.world->begin_batch("Cards");
  engine::Object* plot = rig.world->create_object("WOLF");
  auto* card = rig.world->create_object("WOLF Card")->add_component<engine::Canvas>();
  card->follow.reset(plot);
  auto* buy = rig.world->create_object("Buy", &card->object())->add_component<engine::Button>();
  rig.world->end_batch();
  // The window's layout puts both on the screen; here their places are set by hand.
  auto lay = [&](engine::Rect at) {
    rig.panels[0]->screen_rect = {964, 84, 308, 280};
    rig.panels[0]->draw_order = 1;
    card->draw_order = 0;
    buy->draw_order = 2;
    buy->screen_rect = at;
  };
  lay({700, 300, 100, 30});  // beside the panel
  rig.frames(1);
  EXPECT_FALSE(rig.lists[0]->Collapsed);
  buy->interactable = false;  // under it, but nothing to press
  lay({940, 300, 100, 30});
  rig.frames(1);
  EXPECT_FALSE(rig.lists[0]->Collapsed);
  buy->interactable = true;
  rig.frames(1);
  EXPECT_TRUE(rig.lists[0]->Collapsed);
  rig.lists[0]->ToggleCollapsed();  // the player wants it open
  lay({940, 300, 100, 30});
  rig.frames(2);
  EXPECT_FALSE(rig.lists[0]->Collapsed);
}

}  // namespace
}  // namespace Morvik
