// Loading scenes, templates and profiles from a data folder, and the errors bad data gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "tests/support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

struct AssetsTest : ::testing::Test, testing_support::EngineFixture {
  AssetsTest() {
    dir = fs::temp_directory_path() /
          ("menagerie_assets_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "profiles");
    host.assets = std::make_unique<engine::Assets>(host, dir.string());
  }
  ~AssetsTest() override { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  fs::path dir;
};

TEST_F(AssetsTest, LoadsObjectsTemplatesReferencesAndEvents) {
  write("templates/Label.json",
        R"({"object": {"name": "Label", "components": [{"type": "Text", "text": "hi"}]}})");
  write("scenes/S.json", R"({"objects": [
    {"name": "Root", "components": [{"type": "Button", "onClick": [{"target": "Root/Panel", "method": "SetActive", "args": [false]}]}],
     "children": [
       {"name": "Panel", "tag": "P", "position": [1, 2, 3]},
       {"template": "Label", "name": "Caption", "components": [{"type": "Text", "text": "changed"}]}
     ]}
  ]})");
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("S");
  EXPECT_FALSE(host.assets->scene_failed());
  EXPECT_EQ(host.assets->error_count(), 0);
  engine::Object* panel = world->find_path("Root/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->tag, "P");
  EXPECT_EQ(panel->transform.position, (engine::Vec3{1, 2, 3}));
  engine::Object* caption = world->find_path("Root/Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->get_component<engine::Text>()->text, "changed");
  world->find_object("Root")->get_component<engine::Button>()->Click();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AssetsTest, BadFieldsAreNamedAndLoadingGoesOn) {
  write("scenes/S.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Text", "fontSize": "big", "nonsense": 1}, {"type": "NoSuchThing"}]},
    {"name": "B", "components": [{"type": "Canvas", "follow": "Missing/Object"}]}
  ]})");
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("S");
  EXPECT_FALSE(host.assets->scene_failed());
  EXPECT_NE(world->find_object("B"), nullptr);
  EXPECT_TRUE(host.log.contains("S.json: A:Text.fontSize: expected a number"));
  EXPECT_TRUE(host.log.contains("unknown field 'nonsense' of Text"));
  EXPECT_TRUE(host.log.contains("unknown component type 'NoSuchThing'"));
  EXPECT_TRUE(host.log.contains("no scene object named 'Missing/Object'"));
}

TEST_F(AssetsTest, SceneNamesArePlainNamesOfExistingFiles) {
  write("scenes/Good.json", R"({"objects": []})");
  write("scenes/Broken.json", R"({"objects": [ {"name": )");
  ASSERT_TRUE(host.assets->load_all());
  for (const char* bad : {"../Good", "a/b", "", "Nope"}) {
    std::string why;
    EXPECT_FALSE(host.assets->valid_scene_name(bad, &why)) << bad;
    EXPECT_FALSE(why.empty());
  }
  EXPECT_TRUE(host.assets->valid_scene_name("Good"));
  world->load_scene_now("Broken");
  EXPECT_TRUE(host.assets->scene_failed());
  EXPECT_TRUE(host.log.contains("Broken.json"));
}

TEST_F(AssetsTest, AdditiveLoadCompletesOverFollowingFrames) {
  write("scenes/Main.json", R"({"objects": [{"name": "M"}]})");
  write("scenes/Extra.json", R"({"objects": [{"name": "E"}]})");
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("Main");
  auto load = world->load_scene_async("Extra");
  EXPECT_FALSE(load->isDone);  // nothing is added until a frame has run
  EXPECT_EQ(world->find_object("E"), nullptr);
  frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(world->find_object("M"), nullptr);
  EXPECT_NE(world->find_object("E"), nullptr);
}

TEST_F(AssetsTest, EveryLoadSeesTheFilesAsTheyAreOnDiskNow) {
  // A scene is read again at each load, bad or good; a template once per assets, so a fresh
  // assets (a restart) sees its edits.
  write("templates/Label.json",
        R"({"object": {"name": "Label", "components": [{"type": "Text", "text": "one"}]}})");
  write("scenes/S.json", R"({"objects": [{"name": "A"}, {"template": "Label"}]})");
  ASSERT_TRUE(host.assets->load_all());
  auto label_text = [&] {
    engine::Object* label = world->find_object("Label");
    return label ? label->get_component<engine::Text>()->text : std::string("(none)");
  };
  world->load_scene_now("S");
  EXPECT_NE(world->find_object("A"), nullptr);
  EXPECT_EQ(label_text(), "one");

  write("scenes/S.json", R"({"objects": [{"name": "B"}, {"template": "Label"}]})");
  write("templates/Label.json",
        R"({"object": {"name": "Label", "components": [{"type": "Text", "text": "two"}]}})");
  world->load_scene_now("S");
  EXPECT_EQ(world->find_object("A"), nullptr);
  EXPECT_NE(world->find_object("B"), nullptr);
  EXPECT_EQ(label_text(), "one");

  write("scenes/S.json", R"({"objects": [ {"name": )");
  for (int i = 1; i <= 2; ++i) {
    world->load_scene_now("S");
    EXPECT_TRUE(host.assets->scene_failed());
    EXPECT_EQ(host.assets->error_count(), i);
  }

  write("scenes/S.json", R"({"objects": [{"name": "B"}, {"template": "Label"}]})");
  host.assets = std::make_unique<engine::Assets>(host, dir.string());
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("S");
  EXPECT_FALSE(host.assets->scene_failed());
  EXPECT_EQ(label_text(), "two");
}

}  // namespace
