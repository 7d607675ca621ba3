// menagerie: the game in a window, or headless with a scenario script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/lib/quit_signal.h"
#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "app/lib/simulator.h"
#include "platform/sqlite_store.h"
#include "platform/store.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_storage.h"
#endif
#ifdef MENAGERIE_HAS_WINDOW
#include "app/lib/window_app.h"
#endif

namespace {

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
      "  menagerie --version | --help\n");
}

int run_headless(app::SessionOptions opts, const std::string& script) {
  std::ifstream file;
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
  if (rc != 2) session.quit();
  std::cout.flush();
  if (int sig = app::quit_signal()) {
    std::fprintf(stderr, "menagerie: stopped by signal %d; the game was saved\n", sig);
    return 128 + sig;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  app::install_quit_signals();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--simulate") == 0) return run_simulator(argc, argv);
  app::SessionOptions opts;
  opts.echo_log = true;
  bool headless = false;
  std::string script;
#ifdef MENAGERIE_HAS_WINDOW
  WindowArgs window;
#endif
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
    else if (a == "--seed") {
      value(v);
      char* end = nullptr;
      opts.seed = std::strtoull(v.c_str(), &end, 10);
      opts.has_seed = true;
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
      window.frames = std::atoi(v.c_str());
    } else if (a == "--size") {
      value(v);
      int w = 0, h = 0;
      char x = 0, rest = 0;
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
  if (headless) return run_headless(opts, script);
#ifdef MENAGERIE_HAS_WINDOW
  window.script = script;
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
