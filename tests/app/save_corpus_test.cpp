// Saved games of the past: each store file of tests/saves (written by tools/make_save_corpus from
// the scripts beside them) loads into the same game, and a damaged or newer save is handled as the
// player was told.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/session.h"
#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sqlite_store.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"

namespace fs = std::filesystem;

namespace {

// Corpus files are found from the source tree, so the tests don't depend on the working directory.
// They are only ever copied from here, never opened in place.
const fs::path kSaves = fs::path(MENAGERIE_SOURCE_DIR) / "tests/saves";

// A copy of a corpus file in a folder of its own, so that playing on it leaves the corpus as is.
class SaveCopy {
 public:
  // The process id keeps test programs running side by side apart, and clearing the folder first
  // drops what an earlier run with the same id left. Two live copies of one name in the same
  // process would share a folder, and the second would delete the first one's file.
  explicit SaveCopy(const std::string& name) {
    dir_ =
        fs::temp_directory_path() / ("menagerie-corpus-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "save.db").string();
    fs::copy_file(kSaves / (name + ".db"), path_);
  }
  ~SaveCopy() {
    // The overload with an error code doesn't throw on a file system error; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  std::string path_;
};

// Ten frames of 1/60 s come to about 0.17 s of game time, well before the rewards at 2 s could
// change the cash compared later. A failed start is only recorded, because the ASSERT macros can't
// be used in a function that returns a value.
std::unique_ptr<app::Session> Play(const std::string& store) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.store_path = store;
  opts.clock = "2026-12-24T10:00:00";  // when the corpus games were played: no time away
  auto session = std::make_unique<app::Session>(opts);
  EXPECT_EQ(session->start(), 0) << session->error();
  session->settle();
  // The upgrades initialise over the next frames; the welcome rewards come only after 2 s.
  for (int i = 0; i < 10; ++i) session->frame(1.f / 60);
  return session;
}

// A missing object and a missing component both give null, so callers assert the result before
// reading through it.
template <class T>
T* Module(app::Session& s, const std::string& object) {
  engine::Object* o = s.world().find_object(object);
  return o ? o->get_component<T>() : nullptr;
}

// No banner, a hidden one and one without a text all give the empty string, so comparing with ""
// means that the player sees no warning.
std::string Banner(app::Session& s) {
  engine::Object* banner = s.world().find_object("SaveWarning", true);
  if (!banner || !banner->activeInHierarchy()) return "";
  auto* text = banner->get_component_in_children<engine::Text>();
  return text ? text->text : "";
}

// Binary mode keeps every byte as it is on disk, which the byte-for-byte comparison of a save
// before and after play needs.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct UpgradeState {
  const char* object;
  bool owned;
  int level;
  int progress;  // payments towards the next level
};

struct SavedGame {
  const char* file;
  double cash, tokens;
  float level;
  double levelCollected;
  std::vector<std::pair<const char*, int>> businesses;  // object and its level
  std::vector<UpgradeState> upgrades;
};

// Amounts carry all their digits because they are compared with EXPECT_EQ, without a tolerance: a
// save that rounded them would fail. The lists needn't be complete; an object left out is simply
// not checked. "Zoo Map" in "mid" is owned at level 2 with two payments made towards level 3.
const SavedGame kCorpus[] = {
    {"fresh", 100, 0, 1, 0, {{"TIGER", 0}, {"WOLF", 0}}, {{"UpgradeModule", false, 1, 0}}},
    {"mid",
     198471.77223544786,
     37,
     1,
     137.20321520233207,
     {{"TIGER", 5}, {"WOLF", 2}},
     {{"UpgradeModule", true, 1, 0},
      {"UpgradeModule (1)", true, 1, 0},
      {"UpgradeModule (2)", false, 1, 0},
      {"Tiger Toys", true, 1, 0},
      {"Zoo Map", true, 2, 2},
      {"Night Safari", false, 1, 0}}},
    {"level2",
     3982.2686887312416,
     17,
     2,
     5.400000429153451,
     {{"TIGER", 2}, {"WOLF", 0}},
     {{"UpgradeModule", true, 1, 0}, {"Zoo Map", false, 1, 0}}},
};

TEST(SaveCorpus, EverySavedGameLoadsToTheStateItWasSavedIn) {
  for (const SavedGame& g : kCorpus) {
    SCOPED_TRACE(g.file);
    SaveCopy copy(g.file);
    // Declared after the copy, the session is destroyed first, so its store is closed before the
    // folder goes.
    auto session = Play(copy.path());
    auto* gm = Morvik::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    // The log line after << is evaluated only when the check fails; it is the last line logged,
    // which need not be the error itself.
    EXPECT_EQ(session->host().log.count(engine::LogLevel::Error), 0u)
        << session->host().log.lines().back().text;
    ASSERT_GE(gm->Currency.size(), 2u);
    EXPECT_EQ(gm->Currency[0]->Amount, g.cash);
    EXPECT_EQ(gm->Currency[1]->Amount, g.tokens);
    EXPECT_EQ(gm->Level, g.level);
    EXPECT_EQ(gm->LevelAmountCollected, g.levelCollected);
    for (auto [object, level] : g.businesses) {
      auto* b = Module<Morvik::BusinessModule>(*session, object);
      ASSERT_NE(b, nullptr) << object;
      EXPECT_EQ(b->OwnedTotal, level) << object;
    }
    for (const UpgradeState& u : g.upgrades) {
      auto* m = Module<Morvik::UpgradeModule>(*session, u.object);
      ASSERT_NE(m, nullptr) << u.object;
      ASSERT_NE(m->Upgrade_Profile, nullptr) << u.object;
      EXPECT_EQ(m->IsOwned, u.owned) << u.object;
      EXPECT_EQ(m->Upgrade_Profile->Level_Current, u.level) << u.object;
      EXPECT_EQ(m->Upgrade_Profile->LevelUp_Progress, u.progress) << u.object;
    }
    EXPECT_EQ(Banner(*session), "");
  }
}

TEST(SaveCorpus, ADamagedSaveGoesOnFromItsNewestBackupAndSaysFromWhen) {
  // The two games differ in level (1 and 2) and in cash, so the values read below tell which file
  // was loaded.
  SaveCopy copy("mid");
  // An older game as the newest backup, then the save itself broken past its first page.
  fs::copy_file(kSaves / "level2.db", engine::SqliteStore::backup_path(copy.path(), 1));
  std::string bytes = ReadFile(copy.path());
  // The file keeps its length and its first 4096 bytes, so it still begins like a database. The
  // rest becomes a running pattern: byte 4096 turns to 0, 4097 to 13, 4098 to 26, wrapping at 256.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
  std::ofstream(copy.path(), std::ios::binary | std::ios::trunc) << bytes;

  auto session = Play(copy.path());
  auto* gm = Morvik::GameManager::Instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->Level, 2);
  EXPECT_EQ(gm->Currency[0]->Amount, 3982.2686887312416);
  EXPECT_NE(Banner(*session).find("goes on from its backup of 20"), std::string::npos)
      << Banner(*session);
  EXPECT_TRUE(session->host().log.contains("the game goes on from the backup"));
}

TEST(SaveCorpus, ASaveOfANewerVersionIsLeftAsItIsAndTheGamePlaysInMemory) {
  SaveCopy copy("mid");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.path().c_str(), &db), SQLITE_OK);
  // Leaving write-ahead mode moves all content into the one file, so the bytes read after closing
  // are the whole save.
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE entries SET value = 99 WHERE key = 'Save_FormatVersion'; "
                         "PRAGMA journal_mode=DELETE;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string bytes = ReadFile(copy.path());
  {
    // The inner block ends the session before the file is compared, so writes made while closing
    // would be caught as well as those of Save and quit.
    auto session = Play(copy.path());
    auto* gm = Morvik::GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->Currency[0]->Amount, 100) << "a fresh zoo, not a misread one";
    EXPECT_NE(Banner(*session).find("newer version"), std::string::npos) << Banner(*session);
    gm->Save();
    session->quit();
  }
  EXPECT_TRUE(ReadFile(copy.path()) == bytes);
  for (const auto& entry : fs::directory_iterator(copy.dir()))
    EXPECT_EQ(entry.path().filename(), "save.db") << "nothing written beside it";
}

}  // namespace
