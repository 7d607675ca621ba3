// The shipped game laid out on a phone, held upright and sideways: with each panel shown (the
// menu's five, the yes/no dialog, the reward and welcome-back panel), every control a finger
// uses is at least 44 pixels each way, lies on the screen or within the reach of the panel's
// scroll, and no two of them overlap. At every size, the zoo's cards keep apart and off their
// plots, a line of 11-pixel text fits every label, and the top bar leaves the zoo the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "platform/camera.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/ui_layout.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "rewards/RewardManager.h"
#include "ui/UIManager.h"

namespace {

struct Form {
  int w, h;
};

std::string path_of(const engine::Object& o) {
  std::string p = o.name();
  for (const engine::Object* up = o.parent(); up; up = up->parent()) p = up->name() + "/" + p;
  return p;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool nested(const engine::Object& a, const engine::Object& b) {
  for (const engine::Object* up = a.parent(); up; up = up->parent())
    if (up == &b) return true;
  return false;
}

class TouchTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = "2026-03-01T09:30:00";
    session = std::make_unique<app::Session>(opts);
    ASSERT_EQ(session->start(), 0) << session->error();
    session->settle();
    for (int i = 0; i < 120; ++i) session->frame(1.f / 60);  // the cover has cleared
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) session->frame(1.f / 60);
  }

  // The controls drawn on the canvas `canvas` names (all canvases when empty), as laid out for
  // the form; each one is checked.
  std::vector<std::string> faults(const Form& f, const std::string& canvas) {
    engine::Host& host = session->host();
    host.screen.width = f.w;
    host.screen.height = f.h;
    // As in a window: laid out, frames that see the new places (and what slides in settles),
    // laid out again.
    frames(2);
    engine::UiLayout layout;
    layout.update(session->world(), host.screen);
    frames(90);
    layout.update(session->world(), host.screen);
    std::vector<std::string> out;
    std::vector<std::pair<const engine::Selectable*, const engine::Canvas*>> seen;
    const engine::Rect screen{0, 0, static_cast<float>(f.w), static_cast<float>(f.h)};
    for (const engine::UiDrawItem& it : layout.items()) {
      auto* s = dynamic_cast<const engine::Selectable*>(it.widget);
      if (!s || it.blocked || it.alpha < 0.5f) continue;
      // A slider no finger moves (a progress bar) is no control.
      if (auto* sl = dynamic_cast<const engine::Slider*>(s); sl && !sl->interactable) continue;
      if (!canvas.empty() && it.canvas->object().name() != canvas) continue;
      const engine::Rect& r = s->screen_rect;
      const std::string name = path_of(s->object());
      // A scrolled canvas reaches what lies beyond the screen's bottom edge.
      engine::Rect reach = screen;
      reach.h += it.canvas->scrollMax;
      engine::Rect at = r;
      at.y += it.canvas->scrollY;
      // What has slid out of the window (an offer not on) is not there to press.
      if (!overlaps(at, reach)) continue;
      std::ostringstream why;
      if (r.w < 44 || r.h < 44) why << name << " is " << r.w << " x " << r.h << " px";
      if (at.x < -0.5f || at.y < -0.5f || at.x + at.w > reach.w + 0.5f ||
          at.y + at.h > reach.h + 0.5f)
        why << name << " lies off the screen at " << r.x << "," << r.y;
      for (auto [o, on] : seen)
        if (on == it.canvas && overlaps(o->screen_rect, r) && !nested(s->object(), o->object()) &&
            !nested(o->object(), s->object()))
          why << name << " overlaps " << path_of(o->object());
      seen.emplace_back(s, it.canvas);
      if (!why.str().empty()) out.push_back(why.str());
    }
    return out;
  }

  std::unique_ptr<app::Session> session;
};

const Form kPhones[] = {{393, 851}, {851, 393}};

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

TEST_F(TouchTargets, EveryPanelOfTheMenuFitsAThumb) {
  Morvik::UIManager* ui = Morvik::UIManager::Instance.get();
  ASSERT_TRUE(ui);
  const engine::Object* menu_object = session->world().find_object("MenuCanvas");
  ASSERT_TRUE(menu_object);
  const auto* menu = menu_object->get_component<engine::Canvas>();
  ASSERT_TRUE(menu);
  ui->OpenCloseMainPanelUI();
  for (int panel = 0; panel < static_cast<int>(ui->UIPanels.size()); ++panel) {
    ui->OpenPanelUI(panel);
    for (const Form& f : kPhones) {
      SCOPED_TRACE("panel " + ui->UIPanels[static_cast<size_t>(panel)].Name + " at " +
                   std::to_string(f.w) + "x" + std::to_string(f.h));
      const auto bad = faults(f, "MenuCanvas");
      EXPECT_TRUE(bad.empty()) << joined(bad);
      // Held sideways the menu fits the screen whole.
      if (f.w > f.h) {
        EXPECT_EQ(menu->scrollMax, 0);
      }
    }
  }
}

TEST_F(TouchTargets, TheDialogAndTheRewardPanelsFitAThumb) {
  struct Case {
    const char* what;
    const char* canvas;
    std::function<void()> show;
  };
  Morvik::UIManager* ui = Morvik::UIManager::Instance.get();
  Morvik::GameManager* gm = Morvik::GameManager::Instance.get();
  Morvik::RewardManager* rm = Morvik::RewardManager::Instance.get();
  ASSERT_TRUE(ui && gm && rm);
  const Case cases[] = {
      {"the yes/no dialog", "DialogCanvas", [&] { ui->ConfirmationUIPanel->SetActive(true); }},
      {"the welcome back", "RewardCanvas", [&] { gm->ShowWelcomeBackMessage(true, 1500); }},
      {"a reward", "RewardCanvas", [&] { rm->GiveReward(-1, Morvik::RewardType::Hourly, true); }},
  };
  for (const Case& c : cases) {
    c.show();
    frames(400);  // a reward's spin ends and its buttons turn on
    for (const Form& f : kPhones) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(f.w) + "x" + std::to_string(f.h));
      const auto bad = faults(f, c.canvas);
      EXPECT_TRUE(bad.empty()) << joined(bad);
    }
  }
}

TEST_F(TouchTargets, TheZooScreenFitsAThumb) {
  for (const Form& f : kPhones) {
    SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
    const auto bad = faults(f, "");
    EXPECT_TRUE(bad.empty()) << joined(bad);
  }
}

// The zoo at each size with a few businesses bought: cards never overlap, every label holds a
// line of 11-pixel text (the painter's smallest), no card lies over its own plot's middle, and
// the HUD leaves the zoo most of the screen.
TEST_F(TouchTargets, TheZooHoldsAtEverySize) {
  Morvik::GameManager* gm = Morvik::GameManager::Instance.get();
  ASSERT_TRUE(gm && !gm->Currency.empty());
  gm->Currency[0]->Amount = 1e15;
  std::vector<Morvik::BusinessModule*> plots;
  for (engine::Component* c : session->world().components())
    if (auto* b = dynamic_cast<Morvik::BusinessModule*>(c)) plots.push_back(b);
  // Bought in the order the plots open: each purchase opens the next.
  for (int round = 0; round < 8; ++round) {
    for (Morvik::BusinessModule* b : plots)
      if (b->OwnedTotal == 0 && b->PurchaseButton && b->PurchaseButton->clickable() &&
          b->PurchaseButton->Click())
        break;
    frames(3);
  }
  int owned = 0;
  for (Morvik::BusinessModule* b : plots) owned += b->OwnedTotal > 0;
  ASSERT_GE(owned, 5);
  struct Case {
    Form size;
    // Of the window's height, for the top bar and the folded panels on a phone (a desktop docks
    // them at the side); 0: not checked.
    float hud_share;
  };
  const Case cases[] = {{{1280, 720}, 0}, {{393, 851}, 0.19f}, {{851, 393}, 0.15f}};
  for (const Case& c : cases) {
    const Form f = c.size;
    SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
    engine::Host& host = session->host();
    host.screen.width = f.w;
    host.screen.height = f.h;
    engine::UiLayout layout;
    layout.update(session->world(), host.screen);
    frames(30);
    layout.update(session->world(), host.screen);
    std::vector<const engine::Canvas*> cards;
    float hud_bottom = 0;
    for (const engine::UiDrawItem& it : layout.items()) {
      if (it.alpha < 0.5f) continue;
      const std::string name = path_of(it.widget->object());
      if (auto* t = dynamic_cast<const engine::Text*>(it.widget);
          t && !t->text.empty() && !t->text_is_none) {
        // Drawn at 11 pixels at least: a line of that size fits its box.
        EXPECT_GE(t->screen_rect.h * 1.15f, 11) << name << " \"" << t->text << "\"";
      }
      if (auto* k = dynamic_cast<const engine::Canvas*>(it.widget); k && k->follow)
        cards.push_back(k);
      // The top bar and the folded panels: what lies at the top of HUD and the panels' dock.
      const std::string canvas = it.canvas->object().name();
      if ((canvas == "HUD" || canvas == "UpgradesCanvas") && it.widget->screen_rect.y < f.h / 3.f &&
          dynamic_cast<const engine::Image*>(it.widget) &&
          &it.widget->object() != &it.canvas->object())
        hud_bottom = std::max(hud_bottom, it.widget->screen_rect.y + it.widget->screen_rect.h);
    }
    ASSERT_GE(cards.size(), 2u);
    for (size_t i = 0; i < cards.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        const engine::Rect& a = cards[i]->screen_rect;
        const engine::Rect& b = cards[j]->screen_rect;
        EXPECT_FALSE(a.x + 4 < b.x + b.w && b.x + 4 < a.x + a.w && a.y + 4 < b.y + b.h &&
                     b.y + 4 < a.y + a.h)
            << path_of(cards[i]->object()) << " over " << path_of(cards[j]->object());
      }
    }
    // No business card hides the middle of its own plot (a locked plot's sign stands on it).
    const engine::Camera* cam = engine::Camera::main(session->world());
    ASSERT_TRUE(cam);
    for (const engine::Canvas* k : cards) {
      if (!(k->keepClear > 0)) continue;
      const engine::Vec3 p = cam->WorldToScreenPoint(k->follow->world_position());
      EXPECT_FALSE(k->screen_rect.contains({p.x, f.h - p.y})) << path_of(k->object());
    }
    if (c.hud_share > 0) {
      EXPECT_LE(hud_bottom, c.hud_share * static_cast<float>(f.h));
    }
  }
}

}  // namespace
