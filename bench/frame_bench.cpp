// One frame of the loaded main scene: time and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/lib/session.h"

namespace {
std::atomic<size_t> g_allocations{0};
}

void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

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
  size_t before = g_allocations.load();
  size_t frames = 0;
  for (auto _ : state) {
    session.frame(1.f / 60);
    ++frames;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_MainSceneFrame);

}  // namespace
