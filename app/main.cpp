// menagerie: the game in a window, or headless with a scenario script.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/lib/quit_signal.h"
#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "app/lib/simulator.h"
#include "core/SaveTransfer.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/sqlite_store.h"
#include "platform/store.h"
#include "platform/store_code.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_storage.h"
#endif
#ifdef MENAGERIE_HAS_WINDOW
#include "app/lib/window_app.h"
#endif

namespace {

// Prints to standard error for both callers; main picks the exit code, 0 after --help and 2 after
// an unknown option.
void usage() {
  std::fprintf(
      stderr,
      "usage:\n"
      "  menagerie [--data DIR] [--store PATH] [--scene NAME]     play in a window\n"
      "  menagerie --screenshot FILE [--frames N] [--script FILE] [--size WxH]  render to a PNG\n"
      "  menagerie --headless [--data DIR] [--scene NAME] [--store PATH | --store :memory:]\n"
      "            [--clock YYYY-MM-DDTHH:MM:SS] [--culture en-US|de-DE|invariant]\n"
      "            [--seed N] [--ads SETTINGS] --script FILE|-\n"
      "  --ads fill=0.5,load=2,show=5,fail=none|load|show|both   the simulated adverts\n"
      "  menagerie --simulate [--hours H] [--fast] [--schedule 1h,8h,1h] [--csv FILE]\n"
      "            [--chart FILE.svg] [--check PACING.json] ...   the economy simulator\n"
      "            (menagerie --simulate --help lists all its options)\n"
      "  menagerie --export-save [--store PATH]        print the saved game as a save code\n"
      "  menagerie --import-save FILE|- [--store PATH] [--yes]\n"
      "            replace the saved game by the code's game (asks first unless --yes)\n"
      "  menagerie --version | --help\n");
}

// Runs the script against a session without a window and returns the process exit code. A missing
// or unreadable script gives 2 before any session exists; a failed start returns the session's own
// code; otherwise the scenario's result is returned, unless a quit signal arrived.
int run_headless(app::SessionOptions opts, const std::string& script) {
  std::ifstream file;
  // The input is a pointer so that one path serves both sources: it stays on standard input for
  // "-" and moves to the file otherwise. The file is declared at function scope because the
  // scenario reads from it until the end.
  std::istream* in = &std::cin;
  if (script.empty()) {
    std::fprintf(stderr, "menagerie: --headless needs --script FILE (or - for standard input)\n");
    return 2;
  }
  if (script != "-") {
    file.open(script);
    if (!file) {
      std::fprintf(stderr, "menagerie: cannot read the script '%s'\n", script.c_str());
      return 2;
    }
    in = &file;
  }
  app::Session session(opts);
  int rc = session.start();
  if (rc != 0) {
    std::fprintf(stderr, "menagerie: %s\n", session.error().c_str());
    return rc;
  }
  app::Scenario scenario(session, std::cout);
  rc = scenario.run(*in);
  // A result of 2 skips the orderly quit; all other results, failures included, go through it
  // before the exit code is chosen.
  if (rc != 2) session.quit();
  // Flushed first so that the script's output comes out ahead of the signal message on standard
  // error.
  std::cout.flush();
  // A signal overrides the script's result, following the shell convention of 128 plus the signal
  // number: SIGINT, 2, gives 130 and SIGTERM, 15, gives 143.
  if (int sig = app::quit_signal()) {
    std::fprintf(stderr, "menagerie: stopped by signal %d; the game was saved\n", sig);
    return 128 + sig;
  }
  return rc;
}

// The save at `path` for a save-code command, or null with the reason printed.
std::unique_ptr<engine::SqliteStore> open_save(const std::string& path, engine::Log& log) {
  std::string refusal;
  auto store = engine::SqliteStore::open(path, log, engine::Durability::Full, &refusal);
  if (!store)
    std::fprintf(
        stderr, "menagerie: %s\n",
        refusal.empty() ? ("the save '" + path + "' cannot be used").c_str() : refusal.c_str());
  else if (!store->warning().empty())
    std::fprintf(stderr, "menagerie: %s\n", store->warning().c_str());
  // A store that opened with a warning is still returned, so callers test only for null. Both
  // callers declare their log before the store, which makes the log outlive it.
  return store;
}

// Writes only the code to standard output and all messages to standard error, so the output can be
// redirected straight into a file that --import-save reads.
int export_save(const std::string& path) {
  std::error_code ec;
  // Checked before opening, so a mistyped path or a directory is reported as no saved game. The
  // error_code overload returns false on a file system error where the other would throw.
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::fprintf(stderr, "menagerie: there is no saved game at '%s'\n", path.c_str());
    return 1;
  }
  engine::Log log;
  log.set_echo(false);
  auto store = open_save(path, log);
  if (!store) return 1;
  engine::SaveCodeContents contents = engine::store_contents(*store);
  // Stamped at export time; import_save shows this text in its question as the time the code was
  // copied.
  contents.exported = engine::WallClock().now().to_string();
  std::printf("%s\n", engine::make_save_code(contents).c_str());
  return 0;
}

// What a player would recognise of each game: its level and money, as the game's own settings
// panel says it; the counts of stored values when the game's data cannot be read.
struct ImportQuestion {
  // Phrases that fit after "a game" in the question, such as "with 12 stored values": saved for
  // the game to be replaced, code for the incoming one.
  std::string saved, code;
};

// Starts a throwaway session just to reach the game's own descriptions. The options are a copy, so
// switching the store to memory keeps this session off the player's save and leaves the caller's
// settings alone. The transfer object is used only while the session is alive.
ImportQuestion describe_games(app::SessionOptions opts, const engine::SaveCodeContents& saved,
                              const engine::SaveCodeContents& code) {
  opts.store_path = ":memory:";
  opts.echo_log = false;
  app::Session session(opts);
  Morvik::SaveTransfer* transfer =
      session.start() == 0 ? Morvik::SaveTransfer::Instance.get() : nullptr;
  ImportQuestion q;
  if (transfer) {
    q.saved = transfer->Describe(saved);
    q.code = transfer->Describe(code);
  }
  // Covers both a session that did not start and a description that came back empty; each game
  // falls back on its own.
  if (q.saved.empty()) q.saved = "with " + std::to_string(saved.entries.size()) + " stored values";
  if (q.code.empty()) q.code = "with " + std::to_string(code.entries.size()) + " stored values";
  return q;
}

// Goes from harmless to final: read the code, check it, open the save, ask, then replace. Each
// failure or refusal returns before the replacement; an unreadable code file gives 2, the rest
// give 1.
int import_save(const app::SessionOptions& opts, const std::string& file, const std::string& path,
                bool yes) {
  std::ifstream in_file;
  std::istream* in = &std::cin;
  if (file != "-") {
    in_file.open(file, std::ios::binary);
    if (!in_file) {
      std::fprintf(stderr, "menagerie: cannot read the save code file '%s'\n", file.c_str());
      return 2;
    }
    in = &in_file;
  }
  // One byte past the limit is enough to refuse a code that is too long.
  std::string code(engine::kMaxSaveCodeBytes + 1, '\0');
  in->read(code.data(), static_cast<std::streamsize>(code.size()));
  // A code shorter than the buffer ends the read early and sets the stream's fail state, so the
  // byte count is what matters: 300 bytes read leave a 300-byte string.
  code.resize(static_cast<size_t>(in->gcount()));
  engine::SaveCodeContents contents;
  std::string why;
  if (!engine::read_save_code(code, contents, why)) {
    std::fprintf(stderr, "menagerie: the save code was refused: %s Nothing was changed.\n",
                 why.c_str());
    return 1;
  }
  engine::Log log;
  log.set_echo(false);
  auto store = open_save(path, log);
  if (!store) return 1;
  if (!yes) {
    // The code has already used up standard input, so no answer could be read from it.
    if (file == "-") {
      std::fprintf(stderr,
                   "menagerie: a code read from standard input is loaded with --yes only\n");
      return 1;
    }
    const ImportQuestion q = describe_games(opts, engine::store_contents(*store), contents);
    std::fprintf(stderr,
                 "Replace the saved game at '%s', a game %s, by the code's game, %s (copied %s)? "
                 "The game replaced is kept as a backup. [y/N] ",
                 path.c_str(), q.saved.c_str(), q.code.c_str(),
                 contents.exported.empty() ? "at an unknown time" : contents.exported.c_str());
    // At end of input the answer stays empty and counts as no, like anything other than the three
    // accepted spellings.
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y" && answer != "yes") {
      std::fprintf(stderr, "menagerie: nothing was changed\n");
      return 1;
    }
  }
  // Has to be requested before the replacement, so that the backup holds the old game and not the
  // new one.
  store->back_up_before_next_flush();
  if (!engine::replace_store(*store, contents, why)) {
    std::fprintf(stderr, "menagerie: %s\n", why.c_str());
    return 1;
  }
  std::fprintf(stderr, "menagerie: the saved game at '%s' is now the code's game\n", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::install_quit_signals();
  // Looked for before normal parsing because the simulator has options of its own, which the loop
  // below would reject as unknown. It receives the whole command line.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--simulate") == 0) return run_simulator(argc, argv);
  app::SessionOptions opts;
  opts.echo_log = true;
  bool headless = false, export_code = false, yes = false;
  std::string script, import_file;
#ifdef MENAGERIE_HAS_WINDOW
  // Without a window build the options that fill this are not compiled in, so --screenshot,
  // --frames, --size and --stats end in the unknown option branch.
  WindowArgs window;
#endif
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like, which lets "-" through as a value, and
    // advances the loop's own index so that the value is not parsed as an option. Exits with 2
    // when nothing follows.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "menagerie: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      out = argv[++i];
    };
    std::string v;
    if (a == "--headless")
      headless = true;
    else if (a == "--data")
      value(opts.data_dir);
    else if (a == "--scene")
      value(opts.scene);
    else if (a == "--store")
      value(opts.store_path);
    else if (a == "--clock")
      value(opts.clock);
    else if (a == "--culture")
      value(opts.culture);
    else if (a == "--script")
      value(script);
    else if (a == "--ads")
      value(opts.ads);
    else if (a == "--quiet")
      opts.echo_log = false;
    else if (a == "--export-save")
      export_code = true;
    else if (a == "--import-save")
      value(import_file);
    else if (a == "--yes")
      yes = true;
    else if (a == "--seed") {
      value(v);
      char* end = nullptr;
      opts.seed = std::strtoull(v.c_str(), &end, 10);
      opts.has_seed = true;
      // The whole text must be consumed: "12x" stops at the x and is refused. Empty text needs its
      // own test, since there the end pointer already sits on the terminator.
      if (v.empty() || *end) {
        std::fprintf(stderr, "menagerie: --seed wants a whole number\n");
        return 2;
      }
    }
#ifdef MENAGERIE_HAS_WINDOW
    else if (a == "--screenshot")
      value(window.screenshot);
    else if (a == "--frames") {
      value(v);
      // Text that is not a number gives 0, the same as leaving the option out.
      window.frames = std::atoi(v.c_str());
    } else if (a == "--size") {
      value(v);
      int w = 0, h = 0;
      char x = 0, rest = 0;
      // Exactly three conversions must succeed. "1280x720" gives 3; "1280" gives 1; "1280x720p"
      // gives 4, because the last %c catches trailing text. The separator is tested apart, so
      // "1280*720" is refused too.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "menagerie: --size wants WIDTHxHEIGHT in pixels, 64 to 8192 each\n");
        return 2;
      }
      window.width = w;
      window.height = h;
    } else if (a == "--stats")
      window.stats = true;
#endif
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else if (a == "--version") {
      std::printf("menagerie %s\n", MENAGERIE_VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "menagerie: unknown option '%s'\n", a.c_str());
      usage();
      return 2;
    }
  }
  // The save code commands come before the headless and window choice, so they win over
  // --headless.
  if (export_code || !import_file.empty()) {
    if (export_code && !import_file.empty()) {
      std::fprintf(stderr, "menagerie: --export-save and --import-save go one at a time\n");
      return 2;
    }
    // The default is resolved here because these commands open the file themselves, without a
    // session on it.
    const std::string path =
        opts.store_path.empty() ? engine::default_store_path() : opts.store_path;
    if (path == ":memory:") {
      std::fprintf(stderr, "menagerie: save codes need a save file, not --store :memory:\n");
      return 2;
    }
    return export_code ? export_save(path) : import_save(opts, import_file, path, yes);
  }
  if (headless) return run_headless(opts, script);
#ifdef MENAGERIE_HAS_WINDOW
  window.script = script;
  // A screenshot run without --store keeps the path empty, so it is not pointed at the player's
  // default save; ordinary play is.
  if (opts.store_path.empty() && window.screenshot.empty())
    opts.store_path = engine::default_store_path();
#ifdef __EMSCRIPTEN__
  opts.store_unavailable = engine::web::storage_unavailable();
#endif
  return run_window_app(opts, window);
#else
  std::fprintf(stderr,
               "menagerie: this build has no window; run: menagerie --headless --script FILE\n");
  return 2;
#endif
}
