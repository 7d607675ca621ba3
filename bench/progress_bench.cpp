// One statistics report in the shipped main scene, with its achievements and their rows, when no
// achievement is reached: time and heap allocations per report.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"

#include "app/lib/session.h"
#include "progress/AchievementManager.h"
#include "progress/StatsManager.h"

namespace {

using Morvik::Profile::StatType;

void BM_ReportNothingReached(benchmark::State& state) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  if (session.start() != 0) {
    state.SkipWithError("the main scene did not load");
    return;
  }
  for (int i = 0; i < 60; ++i) session.frame(1.f / 60);
  Morvik::StatsManager* stats = Morvik::StatsManager::Instance.get();
  Morvik::AchievementManager* achievements = Morvik::AchievementManager::Instance.get();
  if (!stats || !achievements) {
    state.SkipWithError("the main scene has no statistics or achievement manager");
    return;
  }
  // A collection of nothing: every achievement is tested, none is reached, every row is checked.
  const auto stat = static_cast<StatType>(state.range(0));
  stats->Increase_Stat(stat, 0);
  const size_t before = bench_support::allocations();
  size_t reports = 0;
  for (auto _ : state) {
    stats->Increase_Stat(stat, 0);
    ++reports;
  }
  state.counters["allocs/report"] = benchmark::Counter(
      static_cast<double>(bench_support::allocations() - before) / static_cast<double>(reports));
  state.counters["achievements"] = static_cast<double>(achievements->Achievements.size());
  state.counters["rows"] = static_cast<double>(achievements->Clones.size());
  state.counters["reached"] = achievements->TriggeredCount();
}
BENCHMARK(BM_ReportNothingReached)
    ->Arg(static_cast<int>(StatType::Currency_CollectedBusiness_Total))
    ->Arg(static_cast<int>(StatType::Currency_PurchasedUpgradeLevelUp_Total));

}  // namespace
