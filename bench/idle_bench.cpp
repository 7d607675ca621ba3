// The idle earnings of the full zoo (30 businesses, every keeper hired) after 30 days away,
// worked out in closed form as the game does at start. Goal: under 50 microseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/full_zoo.h"
#include "core/GameManager.h"

namespace {

void BM_IdleEarnings30Days(benchmark::State& state) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  opts.store_path = ":memory:";
  app::Session s(opts);
  if (s.start() != 0 || !bench_support::own_full_zoo(s)) {
    state.SkipWithError("the full zoo did not start");
    return;
  }
  Morvik::GameManager& gm = *Morvik::GameManager::Instance;
  const int32_t away = 30 * 86400;
  double total = 0;
  for (auto _ : state) {
    total = gm.IdleEarnings(away);
    benchmark::DoNotOptimize(total);
  }
  state.counters["businesses"] = static_cast<double>(gm.IdleLedger.size());
  state.counters["total"] = total;
}
BENCHMARK(BM_IdleEarnings30Days)->Unit(benchmark::kMicrosecond);

}  // namespace
