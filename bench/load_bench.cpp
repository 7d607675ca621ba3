// Loading: the shipped data (profiles, the main scene and the level scenes), and a level scene
// with many extra scene objects, to show that loading grows with the size of the data. Files are
// parsed once per process; later iterations build the scenes from the kept documents.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/lib/session.h"
#include "platform/assets.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(MENAGERIE_SOURCE_DIR) + "/data";

// Starts a session on `data` and adds every level scene, as the first frames of a game would.
bool load_everything(const std::string& data) {
  app::SessionOptions opts;
  opts.data_dir = data;
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  if (session.start() != 0) return false;
  engine::Host& h = session.host();
  for (const char* scene : {"Zoo_AnimalsA", "Zoo_AnimalsB", "Zoo_Stands", "Zoo_Managers"})
    if (!h.assets->add_scene(session.world(), scene)) return false;
  return h.assets->error_count() == 0;
}

void BM_LoadShippedData(benchmark::State& state) {
  for (auto _ : state) {
    if (!load_everything(kData)) {
      state.SkipWithError("the shipped data did not load cleanly");
      return;
    }
  }
}
BENCHMARK(BM_LoadShippedData)->Unit(benchmark::kMillisecond);

// A copy of the data whose first animal scene gives its first object `n` extra children.
std::string data_with_children(int n) {
  const fs::path dir = fs::temp_directory_path() / ("menagerie-load-bench-" + std::to_string(n));
  fs::remove_all(dir);
  fs::copy(kData, dir, fs::copy_options::recursive);
  const fs::path scene = dir / "scenes" / "Zoo_AnimalsA.json";
  nlohmann::json j;
  std::ifstream(scene) >> j;
  nlohmann::json& children = j["objects"][0]["children"];
  for (int i = 0; i < n; ++i) children.push_back({{"name", "extra" + std::to_string(i)}});
  std::ofstream(scene) << j.dump(1);
  return dir.string();
}

void BM_LoadExtraChildren(benchmark::State& state) {
  const std::string data = data_with_children(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!load_everything(data)) {
      state.SkipWithError("the data did not load cleanly");
      break;
    }
  }
  fs::remove_all(data);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadExtraChildren)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
