// Wall time of ten hours of simulated play on the shipped zoo, at 1/60 s frames and at the coarse
// step, with the bot buying cheapest first.
#include <benchmark/benchmark.h>

#include "app/lib/sim_run.h"
#include "app/lib/simulator.h"

namespace {

void run_ten_hours(benchmark::State& state, double step) {
  for (auto _ : state) {
    app::sim::RunOptions o;
    o.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
    o.hours = 10;
    o.frame_step = step;
    app::sim::Simulation sim(o);
    app::sim::Timeline t;
    if (sim.start() != 0 || sim.run(t) != 0) {
      state.SkipWithError(sim.error().c_str());
      return;
    }
    state.counters["purchases"] = static_cast<double>(t.events.size());
    state.counters["frames"] = static_cast<double>(t.frames);
    benchmark::DoNotOptimize(t.events.data());
  }
}

void BM_TenHoursAtSixtiethFrames(benchmark::State& state) {
  run_ten_hours(state, 1.0 / 60);
}
void BM_TenHoursAtCoarseStep(benchmark::State& state) {
  run_ten_hours(state, app::sim::kCoarseStep);
}

BENCHMARK(BM_TenHoursAtSixtiethFrames)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_TenHoursAtCoarseStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
