// One frame of the loaded main scene: time and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include "app/lib/session.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/full_zoo.h"

namespace {

void BM_MainSceneFrame(benchmark::State& state) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  if (session.start() != 0) {
    state.SkipWithError("the main scene did not load");
    return;
  }
  for (int i = 0; i < 600; ++i) session.frame(1.f / 60);  // past start-up
  size_t before = bench_support::allocations();
  size_t frames = 0;
  for (auto _ : state) {
    session.frame(1.f / 60);
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench_support::allocations() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_MainSceneFrame);

// A frame of the full zoo (thirty businesses owned, every upgrade bought) as the window runs it:
// the frame time varies by a hundredth of a percent from one frame to the next.
void BM_FullZooWindowFrame(benchmark::State& state) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  if (session.start() != 0 || !bench_support::own_full_zoo(session)) {
    state.SkipWithError("the full zoo did not load");
    return;
  }
  size_t before = bench_support::allocations();
  size_t frames = 0;
  for (auto _ : state) {
    const float jitter = static_cast<float>(frames * 7919 % 21) / 10.f - 1.f;  // -1 to 1
    session.frame(1.f / 60 * (1.f + 1e-4f * jitter));
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench_support::allocations() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_FullZooWindowFrame);

}  // namespace
