// Models described in data: what a file says is what is drawn, and a broken file is logged once
// with its file and field while a plain stand-in (or what could be read) takes its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "platform/model.h"

namespace fs = std::filesystem;

namespace {

// Writes model files into a temporary folder, loads them through a model library and checks both
// the resulting parts and what was logged. Each test gets its own folder and log from the fixture,
// and the folder is removed when the test ends. The bad-input tests ask the same library twice to
// see that a fault is not reported again. The last test leaves the fixture aside and reads the
// shipped data folder, where no log line is tolerated.
struct ModelFiles : ::testing::Test {
  ModelFiles() {
    // Process id and test name together keep tests running at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("menagerie_models_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by a run that ended early could carry the same name; its files would turn a
    // missing model into a found one.
    fs::remove_all(dir);
    fs::create_directories(dir / "models");
    log.set_echo(false);
  }
  ~ModelFiles() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read right away.
    std::ofstream(dir / "models" / (name + ".json")) << text;
  }
  fs::path dir;
  engine::Log log;
};

TEST_F(ModelFiles, PartsAreReadWithTheirShapesPlacesAndColours) {
  write("cat", R"({"colors": {"fur": "#ff8000"}, "parts": [
    {"shape": "box", "at": [0, 0.5, 0], "size": [1, 1, 2], "color": "fur", "swing": 20},
    {"shape": "cone", "at": [0, 1.5, 0], "size": [0.2, 1, 0.2], "rotation": [90, 0, 0],
     "color": [0, 0.5, 1], "tint": true}]})");
  engine::ModelLibrary lib(dir.string());
  const engine::ModelData& m = lib.get("cat", log);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
  ASSERT_EQ(m.parts.size(), 2u);
  EXPECT_FALSE(m.standIn);
  EXPECT_EQ(m.parts[0].shape, engine::PartShape::Box);
  // The green byte of #ff8000 is hex 80, which is 128 of 255.
  EXPECT_FLOAT_EQ(m.parts[0].color.g, 128 / 255.f) << "a palette name gives its colour";
  EXPECT_FLOAT_EQ(m.parts[0].swing, 20);
  EXPECT_EQ(m.parts[1].shape, engine::PartShape::Cone);
  EXPECT_FLOAT_EQ(m.parts[1].rotation.x, 90);
  EXPECT_TRUE(m.parts[1].tint);
  // The cone is centred at 1.5 and is 1 high, so its top is 1.5 + 0.5 = 2, above the box's 0.5 +
  // 0.5 = 1. The cone's rotation does not enter into the height.
  EXPECT_FLOAT_EQ(m.height, 2) << "the top of the highest part";
}

TEST_F(ModelFiles, BadInputIsLoggedOnceWithFileAndFieldAndAStandInIsDrawn) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    const char* logged;
    size_t parts;  // parts drawn; a stand-in is one plain block
    bool standIn;
  };
  const Case cases[] = {
      {"missing", nullptr, "models/missing.json: cannot be read", 1, true},
      {"broken", "{\"parts\": [", "models/broken.json: does not parse", 1, true},
      {"noparts", R"({"parts": []})", "models/noparts.json: parts: holds no part", 1, true},
      {"partless", R"({"colors": {}})", "models/partless.json: parts: missing", 1, true},
      {"nolist", R"([1, 2])", "models/nolist.json: (document)", 1, true},
      {"nocolor", R"({"parts": [{"shape": "box", "size": [1, 1, 1]}]})",
       "models/nocolor.json: parts[0].color: missing; drawn grey", 1, false},
      {"badcolor", R"({"parts": [{"shape": "box", "size": [1, 1, 1], "color": "fur"}]})",
       "models/badcolor.json: parts[0].color: expected", 1, false},
      {"badshape", R"({"parts": [{"shape": "star", "size": [1, 1, 1], "color": "#ffffff"}]})",
       "models/badshape.json: parts[0].shape: 'star' is not", 1, false},
      {"badsize", R"({"parts": [{"shape": "box", "size": [1, -1, 1], "color": "#ffffff"}]})",
       "models/badsize.json: parts[0].size: expected three sizes above 0", 1, false},
      {"nan", R"({"parts": [{"shape": "box", "at": [0, "x", 0], "size": [1, 1, 1],
                  "color": "#ffffff", "swing": "far"}]})",
       "models/nan.json: parts[0].at: expected [x, y, z]", 1, false},
      {"notapart", R"({"parts": [7, {"shape": "box", "size": [1, 1, 1], "color": "#fff000"}]})",
       "models/notapart.json: parts[0]: expected a part", 1, false},
  };
  for (const Case& c : cases) {
    if (c.text) write(c.name, c.text);
    // A new library per case has reported nothing yet, so every first fault must reach the freshly
    // cleared log.
    engine::ModelLibrary lib(dir.string());
    log.clear();
    const engine::ModelData& m = lib.get(c.name, log);
    EXPECT_TRUE(log.contains(c.logged))
        << c.name << ": " << (log.lines().empty() ? "nothing logged" : log.lines()[0].text);
    EXPECT_EQ(m.parts.size(), c.parts) << c.name;
    EXPECT_EQ(m.standIn, c.standIn) << c.name;
    // The total is remembered rather than expected to be one, since a file may have several wrong
    // fields, as the "nan" case does.
    const size_t logged = log.count(engine::LogLevel::Error);
    lib.get(c.name, log);
    EXPECT_EQ(log.count(engine::LogLevel::Error), logged) << c.name << ": logged once";
    for (const engine::ModelPart& p : m.parts) {
      EXPECT_GT(p.size.x, 0) << c.name;
      EXPECT_GT(p.size.y, 0) << c.name;
    }
  }
}

TEST_F(ModelFiles, ANameThatIsNoPlainFileNameIsRefused) {
  write("ok", R"({"parts": [{"shape": "box", "size": [1, 1, 1], "color": "#ffffff"}]})");
  engine::ModelLibrary lib(dir.string());
  // The path "../models/ok" would lead to the file just written, so the refusal has to come from
  // the name and not from a failed read.
  for (const char* name : {"", "../models/ok", "a/b", ".."}) {
    log.clear();
    EXPECT_TRUE(lib.get(name, log).standIn) << name;
    EXPECT_TRUE(log.contains("is not a model name")) << name;
  }
}

TEST(ShippedModels, EveryModelReadsWithoutAFault) {
  const std::string data = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  engine::Log log;
  log.set_echo(false);
  engine::ModelLibrary lib(data);
  const auto names = engine::ModelLibrary::names_in(data + "/models");
  EXPECT_GE(names.size(), 31u) << "twenty animals, ten wares and a visitor at least";
  for (const std::string& n : names) {
    const engine::ModelData& m = lib.get(n, log);
    EXPECT_FALSE(m.standIn) << n;
    EXPECT_GE(m.parts.size(), 2u) << n;
  }
  // Turns each line in the log into a failure whatever its level, so the output names every fault
  // at once.
  for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
}

}  // namespace
