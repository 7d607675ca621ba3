// Data that cannot be built (loops, deep nesting, broken files) and components listed twice: a
// clear message naming the file, and no crash on the way.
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

// A component with a list of references: each entry is set by a fix-up once the file is read.
class Labels : public engine::Component {
 public:
  static const engine::TypeInfo& static_type() {
    // Built once, on the first call. The names given here are the ones the JSON must use, both for
    // the component's "type" and for its fields.
    static const engine::TypeInfo t =
        engine::TypeBuilder<Labels>("TestLabels", &engine::Component::static_type())
            .field("labels", &Labels::labels)
            .field("count", &Labels::count)
            .build();
    return t;
  }
  const engine::TypeInfo& type_info() const override { return static_type(); }
  std::vector<engine::Ref<engine::Text>> labels;
  int count = 0;
};

struct AssetsFaultsTest : ::testing::Test, testing_support::EngineFixture {
  AssetsFaultsTest() {
    // The type must be registered before a scene names it, or "TestLabels" would be an unknown
    // component type.
    engine::TypeRegistry::instance().add(Labels::static_type());
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("menagerie_faults_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(dir);
    for (const char* sub : {"scenes", "templates", "profiles"}) fs::create_directories(dir / sub);
    // Only points the assets at the folder; each test writes its files first and then calls
    // load_all itself.
    host.assets = std::make_unique<engine::Assets>(host, dir.string());
  }
  ~AssetsFaultsTest() override { fs::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and a
  // load right after it reads the whole text. The subfolder must exist already: a failed open is
  // not reported.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  fs::path dir;
};

// `n` objects, each the only child of the one before.
std::string chain(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += R"({"name": "d", "children": [)";
  // The innermost object is empty, so chain(n) nests n + 1 objects: chain(2) is two named ones
  // around {}.
  s += "{}";
  for (int i = 0; i < n; ++i) s += "]}";
  return s;
}

struct FatalCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  // Relative to the test's folder; the check joins the two and looks for the full path.
  const char* file;   // named by the message
  const char* fault;  // what the message says
};

TEST_F(AssetsFaultsTest, DataThatCannotBeBuiltIsNamedWithItsFile) {
  std::string templates_chain;  // T0 holds T1 ... holds T119: each level deeper, no loop
  std::vector<std::pair<std::string, std::string>> chain_files;
  // Each template's one child is the next template, so T0 stands at depth 1 and T99 at depth 100.
  // The child listed in T99.json would be at 101, which is why that file is the one named.
  for (int i = 0; i < 120; ++i)
    chain_files.push_back({"templates/T" + std::to_string(i) + ".json",
                           R"({"object": {"name": "t", "children": [{"template": "T)" +
                               std::to_string(i + 1) + R"("}]}})"});
  // Gives the chain a real end, so nothing but its depth is wrong with it.
  chain_files.push_back({"templates/T120.json", R"({"object": {"name": "end"}})"});
  chain_files.push_back({"scenes/S.json", R"({"objects": [{"template": "T0"}]})"});
  // The fault is laid to the file holding the entry that cannot be built, not to the scene that
  // started the load: when A holds B and B holds A, the entry closing the loop is in B.json. The
  // scene itself is named only where its own text is at fault.
  const std::vector<FatalCase> cases = {
      {"a template including itself",
       {{"templates/A.json", R"({"object": {"name": "a", "children": [{"template": "A"}]}})"},
        {"scenes/S.json", R"({"objects": [{"template": "A"}]})"}},
       "templates/A.json",
       "the template 'A' includes itself (A -> A)"},
      {"two templates including each other",
       {{"templates/A.json", R"({"object": {"name": "a", "children": [{"template": "B"}]}})"},
        {"templates/B.json", R"({"object": {"name": "b", "children": [{"template": "A"}]}})"},
        {"scenes/S.json", R"({"objects": [{"name": "root", "children": [{"template": "A"}]}]})"}},
       "templates/B.json",
       "(A -> B -> A)"},
      {"objects nested past the limit in one file",
       {{"scenes/S.json", R"({"objects": [)" + chain(engine::Assets::kMaxDepth + 5) + "]}"}},
       "scenes/S.json",
       "scene objects nest more than 100 deep"},
      {"objects nested past the limit through a chain of templates", chain_files,
       "templates/T99.json", "scene objects nest more than 100 deep"},
      {"a file nested deeper than any loader goes",
       {{"scenes/S.json",
         R"({"objects": [)" + std::string(30000, '[') + std::string(30000, ']') + "]}"}},
       "scenes/S.json",
       "nest more than 512 deep"},
      {"a template cut short",
       {{"templates/A.json", R"({"object": {"name": "a", "comp)"},
        {"scenes/S.json", R"({"objects": [{"template": "A"}]})"}},
       "templates/A.json",
       "parse error"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with an empty folder and new assets. Several cases write their own
    // templates/A.json, and a template is read once per assets, so an old one could otherwise
    // stand in for the new. The new assets also start with no fatal error.
    fs::remove_all(dir);
    for (const char* sub : {"scenes", "templates", "profiles"}) fs::create_directories(dir / sub);
    for (const auto& [rel, text] : c.files) write(rel, text);
    host.assets = std::make_unique<engine::Assets>(host, dir.string());
    ASSERT_TRUE(host.assets->load_all());
    // Even the cut and looping files pass load_all: scenes and templates show their faults only
    // when a scene is loaded.
    EXPECT_EQ(host.assets->fatal_error(), "");
    world->load_scene_now("S");
    const std::string& why = host.assets->fatal_error();
    // The colon after the path ties the match to the place where the message names its file.
    EXPECT_NE(why.find((dir / c.file).string() + ": "), std::string::npos) << why;
    EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    EXPECT_LT(why.size(), 1000u) << why;  // a message to read, whatever the depth
    frames(2);                            // what was built runs
  }
}

TEST_F(AssetsFaultsTest, NestingUpToTheLimitLoads) {
  // kMaxDepth - 1 wrapped objects and the empty one inside make exactly kMaxDepth levels, the
  // deepest nesting allowed.
  write("scenes/S.json", R"({"objects": [)" + chain(engine::Assets::kMaxDepth - 1) + "]}");
  ASSERT_TRUE(host.assets->load_all());
  world->load_scene_now("S");
  EXPECT_EQ(host.assets->fatal_error(), "");
  EXPECT_EQ(host.assets->error_count(), 0);
  // The same template twice side by side is no loop.
  write("templates/A.json", R"({"object": {"name": "a"}})");
  write("scenes/S.json", R"({"objects": [{"template": "A"}, {"template": "A"}]})");
  world->load_scene_now("S");
  EXPECT_EQ(host.assets->fatal_error(), "");
}

TEST_F(AssetsFaultsTest, AHalfWrittenProfileFileIsFatal) {
  write("profiles/a.json", R"({"assets": [{"type": "AudioClip", "name": "x"}, {"type": "Au)");
  // Profiles are read here, before any scene, yet load_all still returns true for a broken one.
  // The fault is told only by fatal_error, so a caller has to look at both.
  ASSERT_TRUE(host.assets->load_all());
  EXPECT_NE(host.assets->fatal_error().find((dir / "profiles/a.json").string() + ": "),
            std::string::npos)
      << host.assets->fatal_error();
}

TEST_F(AssetsFaultsTest, AComponentListedTwiceKeepsItsFirstEntry) {
  // Listed twice on one object, or reached again through a patch of the object itself: the
  // second entry is refused, and the references of the first land in the component that lives.
  for (const char* second :
       {R"("components": [{"type": "TestLabels", "labels": ["L", "L"], "count": 1},
                          {"type": "TestLabels", "labels": ["L", "L", "L"], "count": 2}])",
        R"("components": [{"type": "TestLabels", "labels": ["L", "L"], "count": 1}],
           "patch": {"": {"components": [{"type": "TestLabels", "labels": ["L"], "count": 2}]}})"}) {
    SCOPED_TRACE(second);
    write("scenes/S.json", std::string(R"({"objects": [
      {"name": "L", "components": [{"type": "Text", "text": "hi"}]},
      {"name": "O", )") + second +
                               "}]}");
    // New assets bring the error count back to 0, so each round can expect exactly 1.
    host.assets = std::make_unique<engine::Assets>(host, dir.string());
    ASSERT_TRUE(host.assets->load_all());
    world->load_scene_now("S");
    engine::Object* o = world->find_object("O");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->components().size(), 1u);
    auto* c = o->get_component<Labels>();
    ASSERT_NE(c, nullptr);
    // The entries differ in count and in the number of labels, so these values show which one was
    // kept: 1 and two labels belong to the first, while the second would give 2 and three labels,
    // or 2 and one.
    EXPECT_EQ(c->count, 1);
    ASSERT_EQ(c->labels.size(), 2u);
    // The last label is the one to check: it is set only if the fix-ups reach every entry of the
    // list that was kept.
    EXPECT_NE(c->labels[1].get(), nullptr);
    // The refused entry counts as one ordinary error and the scene still loads.
    EXPECT_EQ(host.assets->error_count(), 1);
    EXPECT_EQ(host.assets->fatal_error(), "");
  }
}

}  // namespace
