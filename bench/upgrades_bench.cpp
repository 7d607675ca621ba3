// One frame of the full zoo with every business and every upgrade owned: time and heap
// allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/lib/session.h"
#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "platform/assets.h"
#include "platform/store.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace {
std::atomic<size_t> g_allocations{0};
}

// The replaced allocation functions count every allocation; malloc and free back them, which the
// compiler cannot tell from a mismatched pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using Morvik::Profile::BusinessProfile;
using Morvik::Profile::UpgradeProfile;

void BM_FullZooEveryUpgradeOwned(benchmark::State& state) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  if (session.start() != 0) {
    state.SkipWithError("the main scene did not load");
    return;
  }
  // A save that owns everything: every business at level 25 and every upgrade, repeatable ones
  // three times; player level 2 adds every level scene.
  engine::KeyValueStore& store = *session.host().store;
  for (engine::Asset* a : session.host().assets->all(BusinessProfile::static_type()))
    store.set_int(static_cast<BusinessProfile*>(a)->OwnedTotal_SaveName, 25);
  for (engine::Asset* a : session.host().assets->all(UpgradeProfile::static_type())) {
    const auto* p = static_cast<UpgradeProfile*>(a);
    store.set_int(p->IsOwned_SaveName, 1);
    store.set_int(p->OwnedTotal_SaveName, p->Can_PurchaseAgain ? 3 : 1);
  }
  store.set_float("Level_UserLevel", 2);
  if (session.restart() != 0) {
    state.SkipWithError("the restart failed");
    return;
  }
  for (int i = 0; i < 600; ++i) session.frame(1.f / 60);  // past start-up and a few cycles

  int businesses = 0, upgrades = 0, applied = 0;
  session.world().for_each<Morvik::BusinessModule>([&](Morvik::BusinessModule& b) {
    if (b.IsOwned) ++businesses;
  });
  session.world().for_each<Morvik::UpgradeModule>([&](Morvik::UpgradeModule& u) {
    ++upgrades;
    if (u.IsOwned && u.HasLoaded) ++applied;
  });

  size_t before = g_allocations.load();
  size_t frames = 0;
  for (auto _ : state) {
    session.frame(1.f / 60);
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
  state.counters["businesses"] = businesses;
  state.counters["upgrades"] = upgrades;
  state.counters["owned"] = applied;
}
BENCHMARK(BM_FullZooEveryUpgradeOwned);

}  // namespace
