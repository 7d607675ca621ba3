// Loading scenes, templates and profiles from a data folder, and the errors bad data gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"
#include "tests/support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// A component with a reference to a component, for the messages of a reference whose object
// lacks it.
class Pointer : public engine::Component {
 public:
  static const engine::TypeInfo& static_type() {
    // The second argument names the base type, so the component's description builds on that of
    // engine::Component.
    static const engine::TypeInfo t =
        engine::TypeBuilder<Pointer>("TestPointer", &engine::Component::static_type())
            .field("label", &Pointer::label)
            .build();
    return t;
  }
  const engine::TypeInfo& type_info() const override { return static_type(); }
  // The JSON gives the name of a scene object, and the reference is to the Text on that object.
  // Two things can therefore go wrong: no such object, or an object without a Text.
  engine::Ref<engine::Text> label;
};

// A profile referring to another profile, possibly of another file.
struct Note : engine::Asset {
  static const engine::TypeInfo& static_type() {
    // "TestNote" is both the "type" a profile file writes and the name that messages about a
    // missing profile use.
    static const engine::TypeInfo t = engine::TypeBuilder<Note>("TestNote")
                                          .field("next", &Note::next)
                                          .field("weight", &Note::weight)
                                          .build();
    return t;
  }
  const engine::TypeInfo& type_info() const override { return static_type(); }
  // A plain pointer that owns nothing. The JSON holds the other profile's name, and the pointer is
  // filled in from it; it stays null if the file gives none.
  Note* next = nullptr;
  float weight = 0;
};

struct AssetsTest : ::testing::Test, testing_support::EngineFixture {
  AssetsTest() {
    dir = fs::temp_directory_path() /
          ("menagerie_assets_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder must start empty, since a file left by an earlier run would be loaded along with
    // the test's own.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::create_directories(dir / "profiles");
    // Replaces the host's assets with ones reading this folder. The test types are not registered
    // here: a test that uses one adds it before loading.
    host.assets = std::make_unique<engine::Assets>(host, dir.string());
  }
  ~AssetsTest() override { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  fs::path dir;
};

TEST_F(AssetsTest, LoadsObjectsTemplatesReferencesAndEvents) {
  // The scene below renames this object and lists a Text of its own for it. That entry changes the
  // template's Text instead of adding a second one, unlike a type listed twice within one object,
  // which is refused.
  write("templates/Label.json",
        R"({"object": {"name": "Label", "components": [{"type": "Text", "text": "hi"}]}})");
  // The button's listener names Root/Panel, a child that comes after the button in the file, so
  // the target can be found only once the objects are made.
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
  // A path runs from a root object down, with slashes between the names.
  engine::Object* panel = world->find_path("Root/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->tag, "P");
  EXPECT_EQ(panel->transform.position, (engine::Vec3{1, 2, 3}));
  // The instance's name replaces the template's, so the path ends in Caption and not in Label.
  engine::Object* caption = world->find_path("Root/Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->get_component<engine::Text>()->text, "changed");
  // The click runs the listener read from the JSON: SetActive with the argument false on the
  // panel, which is active until then.
  world->find_object("Root")->get_component<engine::Button>()->Click();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AssetsTest, BadFieldsAreNamedAndLoadingGoesOn) {
  // Four faults of different kinds: a value of the wrong type, an unknown field, an unknown
  // component type and a reference to nothing. Two of them sit in the same component, so the first
  // must not end the reading of the second.
  write("scenes/S.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Text", "fontSize": "big", "nonsense": 1}, {"type": "NoSuchThing"}]},
    {"name": "B", "components": [{"type": "Canvas", "follow": "Missing/Object"}]}
  ]})");
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("S");
  // Faults in fields and components are logged and passed over; scene_failed is kept for a scene
  // that cannot be read, such as one cut short.
  EXPECT_FALSE(host.assets->scene_failed());
  // B comes after all of A's faults, so its presence shows that the reading went on.
  EXPECT_NE(world->find_object("B"), nullptr);
  EXPECT_TRUE(host.log.contains("S.json: A:Text.fontSize: expected a number"));
  EXPECT_TRUE(host.log.contains("unknown field 'nonsense' of Text"));
  EXPECT_TRUE(host.log.contains("unknown component type 'NoSuchThing'"));
  EXPECT_TRUE(host.log.contains("no scene object named 'Missing/Object'"));
}

TEST_F(AssetsTest, MessagesNameThePlaceOfTheFault) {
  // Needed by the case whose label points at B, an object that exists but has no Text.
  engine::TypeRegistry::instance().add(Pointer::static_type());
  write("templates/Label.json", R"({"object": {"name": "Label", "children": [{"name": "Inner",
    "components": [{"type": "Text"}]}]}})");
  struct Case {
    const char* object;  // a scene object after a root "A" with a text
    const char* message;
  };
  // A message gives the file, the object, the component and then the field down to the bad part.
  // In the color [1, "red"] the second value is at fault, so the place is color.g, and the 3 among
  // the options is options[2], counted from 0. A child is given by its path, as in B/C, and a
  // patched object by the key of its patch.
  const Case cases[] = {
      {R"({"name": "B", "components": [{"type": "Text", "fontSize": "big"}]})",
       "S.json: B:Text.fontSize: expected a number"},
      {R"({"name": "B", "components": [{"type": "Text", "rect": {"x": 1, "w": "wide"}}]})",
       "S.json: B:Text.rect.w: expected a number"},
      {R"({"name": "B", "components": [{"type": "Text", "color": [1, "red"]}]})",
       "S.json: B:Text.color.g: expected a number"},
      {R"({"name": "B", "components": [{"type": "Text", "text": 5}]})",
       "S.json: B:Text.text: expected a text"},
      {R"({"name": "B", "components": [{"type": "Text", "alignment": "Sideways"}]})",
       "S.json: B:Text.alignment: expected a member of TextAlign"},
      {R"({"name": "B", "components": [{"type": "Canvas", "sortOrder": 1.5}]})",
       "S.json: B:Canvas.sortOrder: expected a whole number"},
      {R"({"name": "B", "components": [{"type": "Dropdown", "options": ["a", "b", 3]}]})",
       "S.json: B:Dropdown.options[2]: expected a text"},
      {R"({"name": "B", "components": [{"type": "Text"}, {"text": "x"}]})",
       "S.json: B:[1]: a component needs a \"type\""},
      {R"({"name": "B", "children": [{"name": "C", "components": [{"type": "Text", "bold": 1}]}]})",
       "S.json: B.B/C:Text.bold: expected true or false"},
      {R"({"template": "Label", "name": "B", "patch": {"Inner": {"components": [
          {"type": "Text", "fontSize": "big"}]}}})",
       "S.json: B.patch Inner:Text.fontSize: expected a number"},
      {R"({"name": "B", "components": [{"type": "Canvas", "follow": "A/Nowhere"}]})",
       "S.json: B:Canvas.follow: no scene object named 'A/Nowhere'"},
      {R"({"name": "B", "components": [{"type": "TestPointer", "label": "B"}]})",
       "S.json: B:TestPointer.label: scene object 'B' has no Text"},
      {R"({"name": "B", "components": [{"type": "Button", "onClick": [{"target": "A"}]}]})",
       "S.json: B:Button.onClick: a listener needs a \"target\" and a \"method\""},
      {R"({"name": "B", "components": [{"type": "Button", "onClick": [
          {"target": "A", "method": "SetActive"}, {"target": "A", "method": "Hide"}]}]})",
       "S.json: B:Button.onClick: a listener on an object can only call SetActive"},
      {R"({"name": "B", "components": [{"type": "Button", "onClick": [
          {"target": "A:Text", "method": "Explode"}]}]})",
       "S.json: B:Button.onClick: no operation Text.Explode on 'A'"},
  };
  // Called once, before S.json exists: each case then writes the scene and loads it, as a scene is
  // read anew at each load.
  ASSERT_TRUE(host.assets->load_all());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    // A comes first and has a Text, so the targets "A" and "A:Text" can be found and the one fault
    // of each case lies in B.
    write("scenes/S.json",
          std::string(R"({"objects": [{"name": "A", "components": [{"type": "Text"}]}, )") +
              c.object + "]}");
    // Without this, a message logged by an earlier case could satisfy the check of a later one.
    host.log.clear();
    // The error count belongs to the assets and runs on through all the cases, so only its growth
    // tells about this one.
    const int before = host.assets->error_count();
    world->load_scene_now("S");
    EXPECT_FALSE(host.assets->scene_failed());
    // Exactly one more: a fault must be neither missed nor reported twice.
    EXPECT_EQ(host.assets->error_count(), before + 1);
    EXPECT_TRUE(host.log.contains(c.message));
  }
}

TEST_F(AssetsTest, ReferencesFindTheLastObjectMadeAtTheirPath) {
  write("templates/Card.json",
        R"({"object": {"name": "Card", "children": [{"name": "Title", "tag": "title"}]}})");
  // Enough objects that the paths of one load outgrow the first table and block.
  std::string many;
  // Each object's tag is its own number, so a reference that lands on the wrong one of the 300 is
  // caught by its tag.
  for (int i = 0; i < 300; ++i)
    many += (i ? ", " : "") + std::string(R"({"name": "Object number )") + std::to_string(i) +
            R"(", "tag": ")" + std::to_string(i) + R"("})";
  struct Ref {
    const char* follower;
    const char* path;
    const char* tag;  // of the object followed
  };
  // F2 and F3 tell the twins at the root from those under Root, and of each pair the later one is
  // meant. F4 goes through a template instance, whose children are found under the name Deck that
  // the scene gave it and not under the template's Card.
  const Ref refs[] = {
      {"F1", "Root/Object number 257", "257"},
      {"F2", "Twin", "second"},
      {"F3", "Root/Twin", "inner second"},
      {"F4", "Deck/Title", "title"},
      {"F5", "Later", "later"},  // made after the reference was read
  };
  std::string scene = R"({"objects": [{"name": "Root", "children": [)" + many +
                      R"(, {"name": "Twin", "tag": "inner first"},
                           {"name": "Twin", "tag": "inner second"}]},
    {"name": "Twin", "tag": "first"}, {"name": "Twin", "tag": "second"},
    {"template": "Card", "name": "Deck"})";
  // Each reference is put on a Canvas of its own object, named F1 to F5, so the results can be
  // looked up one by one after the load.
  for (const Ref& r : refs)
    scene += std::string(R"(, {"name": ")") + r.follower +
             R"(", "components": [{"type": "Canvas", "follow": ")" + r.path + R"("}]})";
  // Placed last on purpose: when the Canvas of F5 is read, this object has not been made yet.
  scene += R"(, {"name": "Later", "tag": "later"}]})";
  write("scenes/S.json", scene);
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("S");
  // Two objects with the same path are allowed and count as no error.
  EXPECT_EQ(host.assets->error_count(), 0);
  for (const Ref& r : refs) {
    SCOPED_TRACE(r.path);
    engine::Object* follower = world->find_object(r.follower);
    ASSERT_NE(follower, nullptr);
    // The reference would be null if its path had led nowhere, so it is checked before the tag is
    // read.
    engine::Object* followed = follower->get_component<engine::Canvas>()->follow.get();
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed->tag, r.tag);
  }
}

TEST_F(AssetsTest, ProfilesReferToEachOtherAcrossFilesAndFaultsNameTheirFile) {
  // Must come before load_all, which is the call that reads the profiles.
  engine::TypeRegistry::instance().add(Note::static_type());
  // A refers to B in the other file, and B refers back to A. No order of reading the files would
  // let both be found at once, so the names have to be matched after all the profiles exist.
  write("profiles/a.json", R"({"assets": [
    {"type": "TestNote", "name": "A", "next": "B", "weight": 1},
    {"type": "TestNote", "name": "Bad", "next": "Missing", "weight": "heavy"}]})");
  write("profiles/b.json", R"({"assets": [
    {"type": "TestNote", "name": "B", "next": "A", "weight": 2},
    {"type": "TestNote", "name": "Odd", "next": "Nobody"}]})");
  ASSERT_TRUE(host.assets->load_all());
  // find takes a type as well as a name and gives a pointer to the profile held by the assets.
  // These pointers are compared with the links below, so the links must lead to the same objects
  // and not to copies.
  Note* a = host.assets->find<Note>("A");
  Note* b = host.assets->find<Note>("B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(b->weight, 2);
  // Bad has two faults, its weight and its next, and Odd has one. The bad weight does not keep the
  // missing next from being reported.
  EXPECT_EQ(host.assets->error_count(), 3);
  const std::string a_file = (dir / "profiles/a.json").string();
  const std::string b_file = (dir / "profiles/b.json").string();
  EXPECT_TRUE(host.log.contains(a_file + ": Bad.weight: expected a number"));
  EXPECT_TRUE(host.log.contains(a_file + ": Bad.next: no TestNote named 'Missing'"));
  EXPECT_TRUE(host.log.contains(b_file + ": Odd.next: no TestNote named 'Nobody'"));
}

TEST_F(AssetsTest, SceneNamesArePlainNamesOfExistingFiles) {
  write("scenes/Good.json", R"({"objects": []})");
  write("scenes/Broken.json", R"({"objects": [ {"name": )");
  ASSERT_TRUE(host.assets->load_all());
  // The first two hold a slash, the third is empty and the last is a plain name without a file.
  // Each has to give a reason as well as a refusal.
  for (const char* bad : {"../Good", "a/b", "", "Nope"}) {
    std::string why;
    EXPECT_FALSE(host.assets->valid_scene_name(bad, &why)) << bad;
    EXPECT_FALSE(why.empty());
  }
  // The text for the reason may be left out when only the answer is wanted.
  EXPECT_TRUE(host.assets->valid_scene_name("Good"));
  // The file exists but is cut short, so this load gets as far as reading it and fails there. That
  // is one of the cases scene_failed reports.
  world->load_scene_now("Broken");
  EXPECT_TRUE(host.assets->scene_failed());
  EXPECT_TRUE(host.log.contains("Broken.json"));
}

TEST_F(AssetsTest, AdditiveLoadCompletesOverFollowingFrames) {
  write("scenes/Main.json", R"({"objects": [{"name": "M"}]})");
  write("scenes/Extra.json", R"({"objects": [{"name": "E"}]})");
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("Main");
  // The returned object is how a caller follows the load: isDone turns true once the scene's
  // objects are in the world.
  auto load = world->load_scene_async("Extra");
  EXPECT_FALSE(load->isDone);  // nothing is added until a frame has run
  EXPECT_EQ(world->find_object("E"), nullptr);
  // One frame is enough for a scene this small.
  frames(1);
  EXPECT_TRUE(load->isDone);
  // The scene already there stays, whereas load_scene_now replaces it.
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
  // Gives a text even when there is no Label, so a failed load shows up as a wrong value and not
  // as a null pointer being followed.
  auto label_text = [&] {
    engine::Object* label = world->find_object("Label");
    return label ? label->get_component<engine::Text>()->text : std::string("(none)");
  };
  world->load_scene_now("S");
  EXPECT_NE(world->find_object("A"), nullptr);
  EXPECT_EQ(label_text(), "one");

  write("scenes/S.json", R"({"objects": [{"name": "B"}, {"template": "Label"}]})");
  // Both files have changed by the next load, but only the scene's change may show: B takes the
  // place of A while the label still says "one", from the template read the first time.
  write("templates/Label.json",
        R"({"object": {"name": "Label", "components": [{"type": "Text", "text": "two"}]}})");
  world->load_scene_now("S");
  EXPECT_EQ(world->find_object("A"), nullptr);
  EXPECT_NE(world->find_object("B"), nullptr);
  EXPECT_EQ(label_text(), "one");

  write("scenes/S.json", R"({"objects": [ {"name": )");
  // The broken file is loaded twice to show that a failure is not remembered in place of a new
  // reading: the count goes to 1 and then to 2, one error for each attempt.
  for (int i = 1; i <= 2; ++i) {
    world->load_scene_now("S");
    EXPECT_TRUE(host.assets->scene_failed());
    EXPECT_EQ(host.assets->error_count(), i);
  }

  write("scenes/S.json", R"({"objects": [{"name": "B"}, {"template": "Label"}]})");
  // The templates already read go with the old assets, so the edit made to Label.json above is
  // seen at last. The new assets need their own load_all before a scene is loaded.
  host.assets = std::make_unique<engine::Assets>(host, dir.string());
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("S");
  // A mended file loads again: the earlier failures leave no mark on the new assets.
  EXPECT_FALSE(host.assets->scene_failed());
  EXPECT_EQ(label_text(), "two");
}

}  // namespace
