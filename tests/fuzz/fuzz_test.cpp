// Mutation runs over the inputs a player or a modder controls: data files, save files (values of
// every type, tampered ones included), scenario scripts and save codes. Each target starts from
// seeds, mutates them with a seeded generator for a bounded time, and runs the game on every input;
// a crash, a sanitizer report or a hang fails the run. The input being run is written to
// $TMPDIR/menagerie-fuzz-<target>.last first, so a hang or a crash leaves it behind; such inputs
// are kept under tests/fuzz/regressions/<target>/ and run before the mutations.
//
// MENAGERIE_FUZZ_SEED replays a run, MENAGERIE_FUZZ_SECONDS sets each target's time (default 6 s,
// 12 s under the sanitizers), MENAGERIE_FUZZ_RUNS caps the inputs per target.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "core/SaveTransfer.h"
#include "platform/log.h"
#include "platform/sqlite_store.h"
#include "platform/store_code.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kSource = MENAGERIE_SOURCE_DIR;

uint64_t fuzz_seed() {
  if (const char* s = std::getenv("MENAGERIE_FUZZ_SEED")) return std::strtoull(s, nullptr, 10);
  return 20261224;
}

double fuzz_seconds() {
  if (const char* s = std::getenv("MENAGERIE_FUZZ_SECONDS")) return std::atof(s);
#if defined(__SANITIZE_ADDRESS__)
  return 12;
#else
  return 6;
#endif
}

int fuzz_runs() {
  const char* s = std::getenv("MENAGERIE_FUZZ_RUNS");
  return s ? std::atoi(s) : 100000;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Byte-level and token-level mutations of a text.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}
  size_t below(size_t n) { return n ? static_cast<size_t>(rng_() % n) : 0; }
  bool chance(int one_in) { return below(static_cast<size_t>(one_in)) == 0; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[below(v.size())];
  }

  std::string mutate(std::string s, const std::vector<std::string>& tokens) {
    const size_t steps = 1 + below(4);
    for (size_t k = 0; k < steps; ++k) {
      const size_t at = below(s.size() + 1);
      switch (below(7)) {
        case 0:  // flip a byte
          if (!s.empty()) s[below(s.size())] ^= static_cast<char>(1 << below(8));
          break;
        case 1:  // drop a stretch
          if (!s.empty()) s.erase(below(s.size()), 1 + below(std::min<size_t>(s.size(), 64)));
          break;
        case 2: {  // repeat a stretch
          if (s.empty()) break;
          const size_t from = below(s.size());
          const std::string piece = s.substr(from, 1 + below(200));
          for (size_t r = 1 + below(3); r > 0; --r) s.insert(at, piece);
          break;
        }
        case 3:  // cut the end off, as a half-written file
          s.resize(below(s.size() + 1));
          break;
        default:  // a token the readers care about
          s.insert(at, pick(tokens));
          break;
      }
    }
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

// Values that break numbers, texts and lists in interesting ways.
const std::vector<std::string> kValues = {"0",           "-1",
                                          "1e308",       "-1e308",
                                          "1e400",       "nan",
                                          "inf",         "-inf",
                                          "NaN",         "2147483647",
                                          "-2147483648", "4294967296",
                                          "1e-320",      "\"\"",
                                          "null",        "true",
                                          "[]",          "{}",
                                          "\"Tiger\"",   "\"AnimalPlot\"",
                                          "0.5",         "99999999999999999999"};

const std::vector<std::string> kJsonTokens = [] {
  std::vector<std::string> t = kValues;
  for (const char* s :
       {"{", "}", "[", "]", ",", ":", "\"", "\\", "{\"template\": \"AnimalPlot\"}",
        "{\"template\": \"StandPlot\", \"name\": \"x\"}", "\"children\": [{\"name\": \"c\"}],",
        "\"components\": [{\"type\": \"GameManager\"}],", "\"patch\": {\"\": {}},",
        "{\"type\": \"BusinessModule\"},", "\"type\": \"Text\",",
        "\"Business_Profile\": \"Tiger\",", "\"OwnedTotal_SaveName\": \"Currency_Cash\",",
        "\"target\": \"HUD\", \"method\": \"x\""})
    t.push_back(s);
  return t;
}();

struct Target {
  std::string name;
  std::vector<std::string> seeds;
  std::vector<std::string> tokens;
  std::function<void(const std::string& input)> run;
};

// Regressions first, then mutations of the seeds and of earlier inputs until the time is up.
struct Totals {
  int runs = 0, regressions = 0;
  double seconds = 0;
};

Totals fuzz(const Target& t) {
  Totals totals;
  const fs::path last = fs::temp_directory_path() / ("menagerie-fuzz-" + t.name + ".last");
  const fs::path kept = kSource / "tests" / "fuzz" / "regressions" / t.name;
  std::error_code ec;
  std::vector<fs::path> cases;
  if (fs::is_directory(kept, ec))
    for (const auto& e : fs::directory_iterator(kept, ec)) cases.push_back(e.path());
  std::sort(cases.begin(), cases.end());
  for (const fs::path& c : cases) {
    SCOPED_TRACE(c.string());
    t.run(read_file(c));
    ++totals.regressions;
  }
  Mutator m(fuzz_seed() ^ std::hash<std::string>{}(t.name));
  std::vector<std::string> pool = t.seeds;
  const auto start = Clock::now();
  const auto budget = std::chrono::duration<double>(fuzz_seconds());
  for (; totals.runs < fuzz_runs() && Clock::now() - start < budget; ++totals.runs) {
    std::string input = m.mutate(m.pick(pool), t.tokens);
    write_file(last, input);
    t.run(input);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << t.name << ": the input is kept in " << last << " (seed " << fuzz_seed()
                    << ")";
      break;
    }
    if (pool.size() < 64 && m.chance(4)) pool.push_back(std::move(input));
  }
  totals.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!::testing::Test::HasFailure()) fs::remove(last, ec);
  std::printf("fuzz %s: %d regressions, %d inputs in %.1f s, seed %llu\n", t.name.c_str(),
              totals.regressions, totals.runs, totals.seconds,
              static_cast<unsigned long long>(fuzz_seed()));
  return totals;
}

// Runs `script` on a session over `data` with the store at `store`; the status may be anything,
// the run must simply end.
int play(const std::string& data, const std::string& store, const std::string& script) {
  app::SessionOptions opts;
  opts.data_dir = data;
  opts.store_path = store;
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  opts.has_seed = true;
  app::Session session(opts);
  if (session.start() != 0) return 2;
  std::ostringstream out;
  app::Scenario sc(session, out);
  std::istringstream in(script);
  const int rc = sc.run(in);
  if (rc != 2) session.quit();
  return rc;
}

const char* kPlay =
    "frames 40\n"
    "click TIGER:BusinessModule.PurchaseButton\n"
    "wait 4\n"
    "click TIGER:BusinessModule.CollectButton\n"
    "click TIGER:BusinessModule.PurchaseButton\n"
    "focus lost\n"
    "restart\n"
    "frames 40\n";

// A folder holding a copy of the shipped data, removed with it.
struct DataCopy {
  DataCopy() {
    dir = fs::temp_directory_path() / ("menagerie-fuzz-data-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(kSource / "data", dir, fs::copy_options::recursive);
  }
  ~DataCopy() { fs::remove_all(dir); }
  fs::path dir;
};

TEST(FuzzTest, DataFiles) {
  DataCopy data;
  // An input is "<file under data>\n<its whole text>".
  const std::vector<std::string> files = {
      "profiles/businesses.json",  "profiles/upgrades.json",      "profiles/currencies.json",
      "scenes/Main.json",          "scenes/Zoo_AnimalsA.json",    "scenes/Zoo_Stands.json",
      "templates/AnimalPlot.json", "templates/BusinessCard.json", "templates/UpgradeCard.json"};
  Target t;
  t.name = "data";
  for (const std::string& f : files) t.seeds.push_back(f + "\n" + read_file(data.dir / f));
  t.tokens = kJsonTokens;
  t.run = [&](const std::string& input) {
    const size_t nl = input.find('\n');
    std::string rel = input.substr(0, nl);
    if (std::find(files.begin(), files.end(), rel) == files.end()) rel = files[0];
    const std::string original = read_file(kSource / "data" / rel);
    write_file(data.dir / rel, nl == std::string::npos ? "" : input.substr(nl + 1));
    play(data.dir.string(), ":memory:", kPlay);
    write_file(data.dir / rel, original);
  };
  const Totals totals = fuzz(t);
  EXPECT_GT(totals.runs + totals.regressions, 0);
}

// A save made by playing, then changed through SQL: values of every type, the tampered values of
// a hostile player, keys of other types, and schema changes.
class SaveFile {
 public:
  SaveFile() {
    dir_ = fs::temp_directory_path() / ("menagerie-fuzz-save-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    play((kSource / "data").string(), path(), kPlay);
    bytes_ = read_file(path());
  }
  ~SaveFile() { fs::remove_all(dir_); }
  std::string path() const { return (dir_ / "save.db").string(); }
  // A fresh copy of the played save, and nothing else beside it.
  void reset() {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    write_file(path(), bytes_);
  }
  void exec(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path().c_str(), &db) == SQLITE_OK)
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  fs::path dir_;
  std::string bytes_;
};

TEST(FuzzTest, SaveFiles) {
  SaveFile save;
  // An input is SQL run on the played save, or, after a first line "bytes", the file itself.
  const std::vector<std::string> sql_seeds = {
      "UPDATE entries SET value = 'NaN' WHERE key = 'Currency_Cash';",
      "UPDATE entries SET value = 'Infinity' WHERE key LIKE 'Level_%';",
      "UPDATE entries SET value = 2147483647 WHERE key LIKE 'Business_OwnedTotal%';",
      "UPDATE entries SET type = 1, value = 1e308 WHERE key LIKE 'LastPlayed_%';",
      "UPDATE entries SET value = 219250468 WHERE key = 'LastPlayed_Year';",
      "UPDATE entries SET key = CAST(key AS BLOB), value = '999' WHERE key = 'Currency_Cash';",
      "UPDATE entries SET value = X'00ff' WHERE key LIKE 'Upgrade_%';",
      "UPDATE entries SET type = 2, value = '1e400' WHERE key LIKE '%Timer%';",
      "UPDATE entries SET value = NULL WHERE key LIKE 'Business_Progress%';",
      "INSERT OR REPLACE INTO entries VALUES ('Level_UserLevel', 1, -1e30);",
      "CREATE TRIGGER t BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, 'no'); END;",
      "DELETE FROM entries WHERE key LIKE 'Currency_%';",
      "UPDATE entries SET type = 9;",
  };
  Target t;
  t.name = "save";
  t.seeds = sql_seeds;
  t.seeds.push_back("bytes\n" + save.bytes());
  t.tokens = kValues;
  for (const char* s : {" WHERE key LIKE '%'", " value = 'nan'", " type = 0", " type = 2", ";", "'",
                        "UPDATE entries SET value = ", "CAST(value AS BLOB)"})
    t.tokens.push_back(s);
  t.run = [&](const std::string& input) {
    save.reset();
    if (input.starts_with("bytes\n"))
      write_file(save.path(), input.substr(6));
    else
      save.exec(input);
    play((kSource / "data").string(), save.path(), kPlay);
    // What the game saved holds no value that is not a number where an amount belongs.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(save.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db,
                             "SELECT key, value FROM entries WHERE typeof(value) = 'text' AND "
                             "(key LIKE 'Currency_%' OR key LIKE 'Level_Amount%') AND "
                             "(value LIKE '%nan%' OR value LIKE '%inf%')",
                             -1, &stmt, nullptr) == SQLITE_OK &&
          sqlite3_step(stmt) == SQLITE_ROW) {
        ADD_FAILURE() << "stored " << sqlite3_column_text(stmt, 0) << " = "
                      << sqlite3_column_text(stmt, 1);
      }
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
  };
  const Totals totals = fuzz(t);
  EXPECT_GT(totals.runs + totals.regressions, 0);
}

TEST(FuzzTest, ScenarioScripts) {
  Target t;
  t.name = "script";
  t.seeds = {
      kPlay,
      "frames 10\nset GameManager.Currency[0].Amount = 1e306\nfocus lost\nclock +1e300\n"
      "focus lost\nprint HUD/Cash Panel/Amount:Text.text\n",
      "click TIGER:BusinessModule.PurchaseButton\nwait 3\nclick "
      "TIGER:BusinessModule.CollectButton\nprint GameManager.Currency[0].Amount\n",
      "store set Currency_Cash text 1e400\nrestart\nframes 30\nstore print Currency_Cash\n",
      "call NumberFormat.FormatEveryThirdPower 1e306 \"N0\" \"N3\"\ncall GameManager.Save\n"
      "set TIGER:BusinessModule.OwnedTotal = 2147483647\nframes 5\n",
  };
  t.tokens = kValues;
  for (const char* s : {"\n",
                        " ",
                        "=",
                        ".",
                        "[0]",
                        "[-1]",
                        "[99999]",
                        ":",
                        "/",
                        "\"",
                        "frames 2 ",
                        "wait 1\n",
                        "click ",
                        "print ",
                        "set ",
                        "call ",
                        "store print ",
                        "store set x int ",
                        "store delete ",
                        "focus lost\n",
                        "focus gained\n",
                        "clock +",
                        "clock -",
                        "restart\n",
                        "GameManager.",
                        "TIGER:BusinessModule.",
                        "Currency[1].Amount",
                        "HUD/LevelPanel/LevelUpButton:Button",
                        "NumberFormat.FormatEveryThirdPower ",
                        "Calculator.",
                        ".text",
                        ".active"})
    t.tokens.push_back(s);
  const std::string data = (kSource / "data").string();
  t.run = [&](const std::string& input) {
    // Long runs are bounded by the runner itself; here each line stays short to keep the budget.
    std::istringstream in(input);
    std::string script, line;
    for (int n = 0; std::getline(in, line) && n < 40; ++n) {
      std::istringstream words(line);
      std::string cmd;
      double count = 0;
      words >> cmd >> count;
      if ((cmd == "frames" || cmd == "wait") && !(std::abs(count) <= 600)) continue;
      script += line + "\n";
    }
    play(data, ":memory:", script);
  };
  const Totals totals = fuzz(t);
  EXPECT_GT(totals.runs + totals.regressions, 0);
}

TEST(FuzzTest, SaveCodes) {
  // Seeds: the codes of the saved games under tests/saves. An input is a code as pasted; after a
  // first line "seal", a code whose checksum is made right again; after a first line "bytes", the
  // contents themselves, sealed into a code, so that mutations reach the reading of the contents
  // and the game that loads them.
  Target t;
  t.name = "code";
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie-fuzz-code-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  engine::Log log;
  log.set_echo(false);
  for (const char* game : {"fresh", "mid", "level2"}) {
    const fs::path copy = dir / (std::string(game) + ".db");
    fs::copy_file(kSource / "tests" / "saves" / (std::string(game) + ".db"), copy);
    auto store = engine::SqliteStore::open(copy.string(), log);
    ASSERT_TRUE(store) << game;
    const std::string code = engine::make_save_code(engine::store_contents(*store));
    t.seeds.push_back(code);
    t.seeds.push_back("seal\n" + code);
    t.seeds.push_back("bytes\n" + engine::save_code_payload(engine::store_contents(*store)));
  }
  fs::remove_all(dir);
  t.tokens = kValues;
  for (const char* s : {".", "-", "_", "A", "AAAA", "////", "MENAGERIE-SAVE-", "MENAGERIE-SAVE-2.",
                        "\n", " ", "00000000"})
    t.tokens.push_back(s);
  const std::string data = (kSource / "data").string();
  int games = 0;  // inputs read as a game and played
  t.run = [&](const std::string& input) {
    std::string code = input;
    if (code.starts_with("seal\n")) {
      code = code.substr(5);
      const size_t last = code.rfind('.');
      if (last != std::string::npos) code.resize(last);
      code += "." + engine::save_code_checksum(code);
    } else if (code.starts_with("bytes\n")) {
      code = engine::seal_save_code(std::string_view(code).substr(6));
    }
    engine::SaveCodeContents contents;
    std::string why;
    if (!engine::read_save_code(code, contents, why)) {
      EXPECT_FALSE(why.empty());
      return;
    }
    // What was read is written back the same, and a game plays on it.
    ++games;
    engine::SaveCodeContents again;
    EXPECT_TRUE(engine::read_save_code(engine::make_save_code(contents), again, why)) << why;
    EXPECT_TRUE(again.entries == contents.entries);
    app::SessionOptions opts;
    opts.data_dir = data;
    opts.store_path = ":memory:";
    opts.echo_log = false;
    opts.clock = "2026-01-01T12:00:00";
    opts.has_seed = true;
    app::Session session(opts);
    if (session.start() != 0) return;
    std::ostringstream out;
    app::Scenario sc(session, out);
    std::istringstream script("frames 5\n");
    sc.run(script);
    if (Morvik::SaveTransfer* transfer = Morvik::SaveTransfer::Instance.get()) {
      EXPECT_TRUE(transfer->ImportCode(code)) << transfer->Message;
    }
    std::istringstream rest("frames 40\nfocus lost\nrestart\nframes 20\n");
    if (sc.run(rest) != 2) session.quit();
  };
  const Totals totals = fuzz(t);
  std::printf("fuzz code: %d inputs read as a game and played\n", games);
  EXPECT_GT(totals.runs + totals.regressions, 0);
}

}  // namespace
