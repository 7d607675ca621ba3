// One frame of the full zoo with every business and every upgrade owned: time and heap
// allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"

#include <memory>
#include <string>

#include "app/lib/session.h"
#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "platform/assets.h"
#include "platform/store.h"
#include "platform/world.h"
#include "progress/Achievement.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace {

using Morvik::Profile::Achievement;
using Morvik::Profile::BusinessProfile;
using Morvik::Profile::UpgradeProfile;

// The session every run shares, past start-up; null when it did not load.
app::Session* FullZoo() {
  static std::unique_ptr<app::Session> session = [] {
    app::SessionOptions opts;
    opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    opts.echo_log = false;
    opts.clock = "2026-01-01T12:00:00";
    opts.drawn = false;  // the scenery rests: a frame is the cards', the businesses' and the HUD's
    auto s = std::make_unique<app::Session>(opts);
    if (s->start() != 0) return std::unique_ptr<app::Session>();
    // A save that owns everything: every business at level 25 and every upgrade, repeatable ones
    // three times; player level 2 adds every level scene. Every achievement is claimed, so no
    // pop-up opens among the measured frames.
    engine::KeyValueStore& store = *s->host().store;
    for (engine::Asset* a : s->host().assets->all(BusinessProfile::static_type()))
      store.set_int(static_cast<BusinessProfile*>(a)->OwnedTotal_SaveName, 25);
    for (engine::Asset* a : s->host().assets->all(UpgradeProfile::static_type())) {
      const auto* p = static_cast<UpgradeProfile*>(a);
      store.set_int(p->IsOwned_SaveName, 1);
      store.set_int(p->OwnedTotal_SaveName, p->Can_PurchaseAgain ? 3 : 1);
    }
    store.set_float("Level_UserLevel", 2);
    if (s->restart() != 0) return std::unique_ptr<app::Session>();
    for (engine::Asset* a : s->host().assets->all(Achievement::static_type())) {
      auto* p = static_cast<Achievement*>(a);
      p->HasTriggered = p->HasBeenCollected = true;
    }
    for (int i = 0; i < 600; ++i) s->frame(1.f / 60);  // past start-up and a few cycles
    return s;
  }();
  return session.get();
}

void BM_FullZooEveryUpgradeOwned(benchmark::State& state) {
  app::Session* session = FullZoo();
  if (!session) {
    state.SkipWithError("the full zoo did not load");
    return;
  }
  int businesses = 0, upgrades = 0, applied = 0;
  session->world().for_each<Morvik::BusinessModule>([&](Morvik::BusinessModule& b) {
    if (b.IsOwned) ++businesses;
  });
  session->world().for_each<Morvik::UpgradeModule>([&](Morvik::UpgradeModule& u) {
    ++upgrades;
    if (u.IsOwned && u.HasLoaded) ++applied;
  });

  size_t before = bench_support::allocations();
  size_t frames = 0;
  for (auto _ : state) {
    session->frame(1.f / 60);
    ++frames;
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(bench_support::allocations() - before) / static_cast<double>(frames));
  state.counters["businesses"] = businesses;
  state.counters["upgrades"] = upgrades;
  state.counters["owned"] = applied;
}
BENCHMARK(BM_FullZooEveryUpgradeOwned);

}  // namespace
