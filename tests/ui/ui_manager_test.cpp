// The menu: panels shown one at a time, the menu group opening and closing, titles and sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "business/ModuleFX.h"
#include "platform/object.h"
#include "settings/AudioManager.h"
#include "tests/support/engine_fixture.h"
#include "ui/UIManager.h"

namespace Morvik {
namespace {

// A menu of `panels` panels on one object with its ModuleFX, and an audio manager whose single
// effect source shows what was played.
struct Menu : testing_support::EngineFixture {
  explicit Menu(std::vector<bool> show_on_start, bool with_group = true) {
    engine::Object* audio = world->create_object("AudioManager");
    auto* am = audio->add_component<AudioManager>();
    source = world->create_object("SFX", audio)->add_component<engine::AudioSource>();
    am->SFX_Sources.emplace_back(source);
    menu_clip.length = panel_clip.length = 0.1f;

    engine::Object* o = world->create_object("UIManager");
    o->add_component<ModuleFX>();
    ui = o->add_component<UIManager>();
    ui->audioFX_OnClick = {&menu_clip};
    if (with_group) {
      main = world->create_object("Menu", o)->add_component<engine::PanelGroup>();
      ui->MainUIPanelCG.reset(main);
    }
    title = world->create_object("Title", o)->add_component<engine::Text>();
    ui->MainTitleText.reset(title);
    close = world->create_object("Close", o)->add_component<engine::Button>();
    ui->CloseButton.reset(close);
    dialog = world->create_object("Dialog", o);
    ui->ConfirmationUIPanel.reset(dialog);
    for (size_t k = 0; k < show_on_start.size(); ++k) {
      engine::Object* p = world->create_object("Panel" + std::to_string(k), o);
      auto* g = p->add_component<engine::PanelGroup>();
      // Panels due to show begin at 0 and panels due to hide at 0.4, so neither comes out right
      // unless the menu sets it.
      g->alpha = show_on_start[k] ? 0 : 0.4f;  // the start state replaces whatever was authored
      auto* nav =
          world->create_object("Nav" + std::to_string(k), o)->add_component<engine::Button>();
      // All panels share one clip, so Played() tells a panel's sound from the menu's but not one
      // panel from another.
      ui->UIPanels.emplace_back("Panel " + std::to_string(k), engine::Ref<engine::PanelGroup>(g),
                                engine::Ref<engine::Button>(nav), show_on_start[k],
                                std::vector<engine::AudioClip*>{&panel_clip});
    }
    ui->OnMenuOpen.add([this] { ++opened; });
    ui->OnMenuClose.add([this] { ++closed; });
    // The frame lets the menu start with its fields filled, since the references above were set
    // after the component was added.
    frames(1);
  }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (const UIPanel& p : ui->UIPanels) {
      // Alpha and raycasts have to agree, or an invisible panel would swallow clicks. A half-faded
      // panel passes this check but counts as not shown below.
      EXPECT_EQ(p.canvasGroup->alpha > 0, p.canvasGroup->blocksRaycasts) << p.Name;
      out.push_back(p.canvasGroup->alpha == 1);
    }
    return out;
  }
  // The clip started on the effect source since the last look, or null.
  const engine::AudioClip* Played() {
    // The play serial is compared rather than the clip, so the same clip played twice is still
    // noticed. Of several plays since the last look only the latest clip comes back.
    const engine::AudioClip* c = source->play_serial() != serial ? source->playing_clip() : nullptr;
    serial = source->play_serial();
    // Stopped only after the clip was read, so the next look finds an idle source.
    source->Stop();
    return c;
  }
  UIManager* ui = nullptr;
  engine::PanelGroup* main = nullptr;
  engine::Text* title = nullptr;
  engine::Button* close = nullptr;
  engine::Object* dialog = nullptr;
  engine::AudioSource* source = nullptr;
  engine::AudioClip menu_clip, panel_clip;
  // 0 matches a source that has played nothing, so the first look after a silent start gives null.
  uint64_t serial = 0;
  int opened = 0, closed = 0;
};

TEST(UIManager, StartsClosedWithThePanelsMarkedToShow) {
  Menu m({false, true, true});
  EXPECT_EQ(m.Shown(), (std::vector<bool>{false, true, true})) << "several may start shown";
  EXPECT_EQ(m.main->alpha, 0);
  EXPECT_FALSE(m.main->blocksRaycasts);
  EXPECT_FALSE(m.dialog->activeSelf());
  EXPECT_EQ(m.Played(), nullptr);
}

TEST(UIManager, OpeningAPanelShowsOnlyItWithItsTitleAndSound) {
  Menu m({true, true, false, false});
  m.Played();
  for (int id : {2, 2, 0, 3}) {  // opening the shown panel again plays and titles again
    // Emptied each time, so the second opening of panel 2 has to write the title again.
    m.title->set_text("");
    m.ui->OpenPanelUI(id);
    std::vector<bool> want(4, false);
    want[static_cast<size_t>(id)] = true;
    EXPECT_EQ(m.Shown(), want) << id;
    EXPECT_EQ(m.title->text, "Panel " + std::to_string(id));
    EXPECT_EQ(m.Played(), &m.panel_clip) << "one sound, of the opened panel";
  }
  EXPECT_EQ(m.main->alpha, 0) << "the menu group is not touched";
}

TEST(UIManager, PanelNumbersOutsideTheListChangeNothing) {
  // An empty list returns without an error, unlike a wrong number for a list that has panels,
  // which logs one.
  Menu none({});
  none.title->set_text("kept");
  none.ui->OpenPanelUI(0);
  EXPECT_EQ(none.title->text, "kept");
  EXPECT_EQ(none.host.log.count(engine::LogLevel::Error), 0u);

  Menu m({false, true});
  m.title->set_text("kept");
  // -1 is below the list, 2 is its size and so the first number past the end, and 99 is far
  // outside.
  for (int id : {-1, 2, 99}) {
    m.ui->OpenPanelUI(id);
    EXPECT_EQ(m.Shown(), (std::vector<bool>{false, true})) << id;
    EXPECT_EQ(m.title->text, "kept");
  }
  EXPECT_EQ(m.host.log.count(engine::LogLevel::Error), 3u);
}

TEST(UIManager, TheToggleOpensAndClosesTheMenuWithItsEventsAndSound) {
  Menu m({true, false, false});
  m.ui->OpenPanelUI(2);  // chosen while closed: the menu stays closed
  EXPECT_EQ(m.main->alpha, 0);
  m.Played();
  m.ui->OpenCloseMainPanelUI();
  EXPECT_EQ(m.main->alpha, 1);
  EXPECT_TRUE(m.main->blocksRaycasts);
  EXPECT_EQ(m.Shown(), (std::vector<bool>{false, false, true})) << "opens on the panel chosen";
  EXPECT_EQ(m.Played(), &m.menu_clip);
  m.main->alpha = 0.5f;  // any alpha above 0 counts as open
  m.ui->OpenCloseMainPanelUI();
  EXPECT_EQ(m.main->alpha, 0);
  EXPECT_EQ(m.Shown(), (std::vector<bool>{false, false, true})) << "closing keeps the panels";
  EXPECT_EQ(m.opened, 1);
  EXPECT_EQ(m.closed, 1);
  EXPECT_EQ(m.Played(), &m.menu_clip);

  // Without the menu group the toggle has nothing to open: no event is raised and no sound is
  // played.
  Menu bare({true}, false);
  bare.Played();
  bare.ui->OpenCloseMainPanelUI();
  EXPECT_EQ(bare.opened + bare.closed, 0);
  EXPECT_EQ(bare.Played(), nullptr);
}

TEST(UIManager, ButtonsOpenTheirPanelsAndCloseTheMenu) {
  Menu m({true, false, false});
  // Authored handlers stand for those set in the scene; adding one to each of these two buttons
  // lets the end of the test tell them from the handlers added by code.
  m.ui->UIPanels[1].NavigationButton->onClick.add_authored({});
  m.close->onClick.add_authored({});
  ASSERT_TRUE(m.ui->UIPanels[1].NavigationButton->Click());
  EXPECT_EQ(m.Shown(), (std::vector<bool>{false, true, false}));
  ASSERT_TRUE(m.close->Click());
  // The menu was closed, so this click opened it: the button runs the toggle and does not simply
  // close.
  EXPECT_EQ(m.main->alpha, 1);
  m.ui->UnSubscribe();
  EXPECT_EQ(m.close->onClick.code_listener_count(), 0u);
  EXPECT_EQ(m.close->onClick.authored_listener_count(), 1u) << "the scene's handlers stay";
  // This button has lost its code handler, so the click leaves panel 1 showing.
  m.ui->UIPanels[2].NavigationButton->Click();
  EXPECT_EQ(m.Shown(), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace Morvik
