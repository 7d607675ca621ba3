// Save codes in the running game and on the command line: a code carries a whole game to another
// save, the settings panel exports to the clipboard and imports behind a yes, and a refused code
// changes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "core/SaveTransfer.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/store_code.h"
#include "platform/world.h"

namespace fs = std::filesystem;

namespace {

// Moves saved games between stores and checks both what arrives and what must stay as it was.
// MidGameCode() opens a copy of a saved game and returns its code, which the in-game tests give to
// a second Game, through SaveTransfer directly or through the clipboard and the panel's buttons.
// The command-line test runs the real program on store files and compares file bytes or decoded
// codes. The managers are reached through single instances, so each Game here starts only after
// the one before it has ended.
const fs::path kSaves = fs::path(MENAGERIE_SOURCE_DIR) / "tests/saves";

// Gives each object its own directory and deletes it with the object. The process id keeps test
// processes apart and the counter keeps objects within one process apart. Declare it before a Game
// that uses a file in it: locals are destroyed in reverse order, so the session ends before its
// store is removed.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("menagerie-code-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // With an error code passed in, a failed removal is ignored instead of throwing out of the
    // destructor, which would end the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Binary mode keeps the bytes as they are for an exact comparison. A file that cannot be opened
// reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A running game, on a store in memory unless a path is given. run() returns only the text, so the
// script's result is kept in status until the next run.
struct Game {
  explicit Game(const std::string& store = ":memory:") {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.store_path = store;
    opts.clock = "2026-12-24T10:00:00";
    session = std::make_unique<app::Session>(opts);
    EXPECT_EQ(session->start(), 0) << session->error();
  }
  std::string run(const std::string& script) {
    std::ostringstream out;
    app::Scenario sc(*session, out);
    std::istringstream in(script);
    status = sc.run(in);
    return out.str();
  }
  Morvik::GameManager& gm() { return *Morvik::GameManager::Instance; }
  Morvik::SaveTransfer& transfer() { return *Morvik::SaveTransfer::Instance; }
  // The object is looked up on each call, so no pointer is held across a restart. -1 tells a
  // missing object or component from a business with no purchases, which gives 0.
  int tiger() {
    engine::Object* o = session->world().find_object("TIGER");
    auto* b = o ? o->get_component<Morvik::BusinessModule>() : nullptr;
    return b ? b->OwnedTotal : -1;
  }
  // Reads the store itself, so it shows what has been written and not what the modules hold in
  // memory.
  engine::SaveCodeContents stored() { return engine::store_contents(*session->host().store); }
  std::unique_ptr<app::Session> session;
  int status = 0;
};

// Only the entries are compared, so two codes can count as equal without being the same text.
bool SameContents(const engine::SaveCodeContents& a, const engine::SaveCodeContents& b) {
  return a.entries == b.entries;
}

// The code of the corpus's mid game, as its own settings would export it.
std::string MidGameCode() {
  TempDir dir;
  // The game runs on a copy, so nothing it writes reaches the saved file that other tests share.
  fs::copy_file(kSaves / "mid.db", dir.file("save.db"));
  Game mid(dir.file("save.db"));
  mid.run("frames 10\n");
  return mid.transfer().ExportCode();
}

// The receiving game already owns one TIGER, so 5 after the import shows that the game was
// replaced; adding the two would give 6.
TEST(SaveCodeGame, ACodeCarriesTheWholeGameToAnotherSave) {
  const std::string code = MidGameCode();
  Game other;
  other.run("click TIGER:BusinessModule.PurchaseButton\nframes 10\n");
  ASSERT_EQ(other.tiger(), 1);
  EXPECT_TRUE(other.transfer().CheckCode(code));
  EXPECT_NE(other.transfer().Message.find("at level 1 with 198,472 Cash and 37 Tokens"),
            std::string::npos)
      << other.transfer().Message;
  ASSERT_TRUE(other.transfer().ImportCode(code));
  other.run("frames 20\n");
  EXPECT_EQ(other.tiger(), 5);
  // The message rounds the cash to 198,472, but the code has to carry the exact double.
  EXPECT_EQ(other.gm().Currency[0]->Amount, 198471.77223544786);
  EXPECT_EQ(other.gm().Currency[1]->Amount, 37);
  // What the next start reads is the code's game too.
  other.run("restart killed\nframes 10\n");
  EXPECT_EQ(other.tiger(), 5);
  EXPECT_EQ(other.gm().Currency[0]->Amount, 198471.77223544786);
}

TEST(SaveCodeGame, ARefusedCodeChangesNothing) {
  const std::string code = MidGameCode();
  std::string edited = code;
  // The swap changes the character whatever it was: an A becomes B, and anything else becomes A.
  edited[40] = edited[40] == 'A' ? 'B' : 'A';
  Game game;
  game.run("click TIGER:BusinessModule.PurchaseButton\nframes 10\nfocus lost\n");
  // Taken after the purchase and the loss of focus, so whatever they write is already in it and
  // cannot pass for a change made by a refused code.
  const engine::SaveCodeContents before = game.stored();
  for (const std::string& bad : {edited, code.substr(0, code.size() / 2), std::string("hello")}) {
    EXPECT_FALSE(game.transfer().ImportCode(bad));
    EXPECT_FALSE(game.transfer().Message.empty());
    game.run("frames 5\n");
    EXPECT_EQ(game.tiger(), 1);
    EXPECT_TRUE(SameContents(game.stored(), before));
  }
}

TEST(SaveCodeGame, TheSettingsPanelCopiesToTheClipboardAndLoadsOnlyAfterAYes) {
  const std::string code = MidGameCode();
  Game game;
  std::string out = game.run(
      "frames 30\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "click MenuButtonCanvas/MenuButton:Button\n"
      "click MenuCanvas/Window/Panels/Settings/ExportSave:Button\n"
      "print MenuCanvas/Window/Panels/Settings/SaveCodeMessage:Text.text\n");
  ASSERT_EQ(game.status, 0) << out;
  EXPECT_NE(out.find("on the clipboard"), std::string::npos) << out;
  std::string why;
  engine::SaveCodeContents own;
  // Decoding the clipboard's text proves it a readable code, which the message on the panel alone
  // would not.
  ASSERT_TRUE(engine::read_save_code(game.session->host().clipboard.text(), own, why)) << why;

  // Someone else's code on the clipboard: the dialog asks, and no keeps the zoo.
  game.session->host().clipboard.set_text(code);
  out = game.run(
      "click MenuCanvas/Window/Panels/Settings/ImportSave:Button\n"
      "print DialogCanvas/Window/Title:Text.text\n"
      "print DialogCanvas/Window/Info:Text.text\n"
      "click DialogCanvas/Window/No:Button\n"
      "frames 5\n");
  EXPECT_NE(out.find("Title:Text.text = \"Load this saved game?\""), std::string::npos) << out;
  EXPECT_NE(out.find("198,472 Cash"), std::string::npos) << out;
  EXPECT_EQ(game.tiger(), 1);

  // The clipboard still holds the code and the panel is still open after the no, so the script can
  // press import again at once.
  out = game.run(
      "click MenuCanvas/Window/Panels/Settings/ImportSave:Button\n"
      "click DialogCanvas/Window/Yes:Button\n"
      "frames 20\n"
      "print DialogCanvas:Canvas.active\n");
  EXPECT_EQ(game.tiger(), 5) << out;
  EXPECT_NE(out.find("DialogCanvas:Canvas.active = false"), std::string::npos) << out;

  // A damaged code on the clipboard asks nothing and says why.
  game.session->host().clipboard.set_text(code.substr(0, 100));
  // The menu is opened again first, unlike before the yes, when it was still open from the export.
  out = game.run(
      "click MenuButtonCanvas/MenuButton:Button\n"
      "click MenuCanvas/Window/Panels/Settings/ImportSave:Button\n"
      "print DialogCanvas:Canvas.active\n"
      "print MenuCanvas/Window/Panels/Settings/SaveCodeMessage:Text.text\n");
  EXPECT_NE(out.find("DialogCanvas:Canvas.active = false"), std::string::npos) << out;
  EXPECT_NE(out.find("incomplete"), std::string::npos) << out;
}

// The real program's save-code options.
int RunProgram(const std::string& args, const std::string& input, std::string* out = nullptr) {
  // Error output joins the normal output, so a refusal's reason is found whichever way it is
  // printed.
  const std::string cmd = std::string(MENAGERIE_BINARY) + " " + args + " 2>&1";
  // popen gives one direction only, so the answers come from a file. With no input the program
  // meets the end of the file at once and does not wait at a terminal.
  const std::string feed = "/tmp/menagerie-code-feed-" + std::to_string(::getpid());
  std::ofstream(feed) << input;
  FILE* p = ::popen((cmd + " < " + feed).c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int status = ::pclose(p);
  fs::remove(feed);
  if (out) *out = text;
  // -1 marks a run that did not exit by itself, which no exit code, 0 to 255, can be mistaken for.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SaveCodeCommandLine, ExportThenImportMovesTheGameAndRefusalsChangeNothing) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "starts the native program";
#endif
  TempDir dir;
  const std::string from = dir.file("from.db"), to = dir.file("to.db");
  fs::copy_file(kSaves / "mid.db", from);
  fs::copy_file(kSaves / "fresh.db", to);
  std::string code;
  ASSERT_EQ(RunProgram("--export-save --store " + from, "", &code), 0) << code;
  while (!code.empty() && code.back() == '\n') code.pop_back();
  std::ofstream(dir.file("code.txt")) << code << "\n";
  std::ofstream(dir.file("bad.txt")) << code.substr(0, code.size() - 5) << "\n";
  // The target's bytes before the refusals; each of them must leave the file exactly like this.
  const std::string fresh = ReadFile(to);

  struct Refusal {
    const char* what;
    std::string args, input, says;
  };
  // --yes skips the question, so the first and third refusals come from the code and the file. The
  // second leaves it out and is refused by the answer n.
  const Refusal refusals[] = {
      {"a cut code", "--import-save " + dir.file("bad.txt") + " --yes", "", "incomplete"},
      {"no to the question", "--import-save " + dir.file("code.txt"), "n\n", "nothing was changed"},
      {"a missing file", "--import-save " + dir.file("none.txt") + " --yes", "", "cannot read"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    std::string said;
    EXPECT_NE(RunProgram(r.args + " --store " + to, r.input, &said), 0) << said;
    EXPECT_NE(said.find(r.says), std::string::npos) << said;
    EXPECT_TRUE(ReadFile(to) == fresh) << "the save is untouched";
  }

  std::string said;
  ASSERT_EQ(RunProgram("--import-save " + dir.file("code.txt") + " --store " + to, "y\n", &said), 0)
      << said;
  // The question says what the player has and what they would get, as the game counts it.
  EXPECT_NE(said.find("a game at level 1 with 100 Cash and 0 Tokens, by the code's game, at level "
                      "1 with 198,472 Cash and 37 Tokens"),
            std::string::npos)
      << said;
  std::string again;
  // The game is exported again from the target and both codes are decoded, so the test compares
  // what the store holds and not how it was encoded.
  ASSERT_EQ(RunProgram("--export-save --store " + to, "", &again), 0) << again;
  engine::SaveCodeContents a, b;
  std::string why;
  ASSERT_TRUE(engine::read_save_code(code, a, why)) << why;
  ASSERT_TRUE(engine::read_save_code(again, b, why)) << why;
  EXPECT_TRUE(SameContents(a, b)) << "the save holds the code's game exactly";
  EXPECT_TRUE(fs::exists(dir.file("to.db.backup-1"))) << "the game replaced is kept";
}

}  // namespace
