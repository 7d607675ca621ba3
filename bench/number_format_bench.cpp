// Speed of the thousands-step texts of large amounts, beside snprintf of the same divided values.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/NumberFormat.h"

namespace {

using Morvik::NumberFormat;

// A power of two, so that `(i + 1) & (kValues - 1)` in the loops below wraps the index to 0 after
// 1048575 without a division. Another size would make the mask skip entries.
constexpr size_t kValues = 1 << 20;

// Amounts spread log-uniformly from 1e6 to 1e300, and the divided-down value of each.
struct Inputs {
  std::vector<double> targets;
  std::vector<double> scaled;
  Inputs() {
    // The fixed seed gives every run the same amounts, so timings of different runs compare the
    // same work.
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> exponent(6, 300);
    targets.reserve(kValues);
    scaled.reserve(kValues);
    for (size_t n = 0; n < kValues; ++n) {
      double t = std::pow(10.0, exponent(rng));
      // Divides once unconditionally, then until the value is below 999.5: 5e7 becomes 50000, then
      // 50, and 1e6 becomes 1000, then 1. The result lies between about 0.9995 and 999.5.
      double v = t / 1000;
      while (v >= 999.5) v /= 1000;
      targets.push_back(t);
      scaled.push_back(v);
    }
  }
};

const Inputs& inputs() {
  // Built on the first call and then shared. The benchmarks call this ahead of their timed loops,
  // so the million pow calls stay out of the measurements.
  static const Inputs kInputs;
  return kInputs;
}

void report(benchmark::State& state, size_t allocations) {
  // `allocations` is the total over the whole loop; kAvgIterations divides it by the iteration
  // count.
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatEveryThirdPower(benchmark::State& state) {
  const auto& in = inputs();
  const auto& table = NumberFormat::shortNotation();
  const engine::Culture& culture = engine::Culture::get(engine::CultureId::en_US);
  std::string out;
  // Reserved before the allocation counter is read, so this buffer is not charged to the calls.
  out.reserve(64);
  size_t i = 0;
  size_t before = bench_support::allocations();
  for (auto _ : state) {
    bool ok = NumberFormat::FormatEveryThirdPower(table, in.targets[i], "N0", "N3", out, &culture);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & (kValues - 1);
  }
  report(state, bench_support::allocations() - before);
}
BENCHMARK(BM_FormatEveryThirdPower);

void BM_SnprintfScaled(benchmark::State& state) {
  const auto& in = inputs();
  char buf[64];
  size_t i = 0;
  size_t before = bench_support::allocations();
  for (auto _ : state) {
    int n = std::snprintf(buf, sizeof(buf), "%.3f", in.scaled[i]);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf);
    i = (i + 1) & (kValues - 1);
  }
  report(state, bench_support::allocations() - before);
}
BENCHMARK(BM_SnprintfScaled);

// The culture's "N3" text of the divided value alone, without finding the unit.
void BM_CultureN3Scaled(benchmark::State& state) {
  const auto& in = inputs();
  const engine::Culture& culture = engine::Culture::get(engine::CultureId::en_US);
  std::string out;
  out.reserve(64);
  size_t i = 0;
  size_t before = bench_support::allocations();
  for (auto _ : state) {
    // append adds to the end, so without this the text would grow with each iteration. Clearing
    // keeps the reserved capacity.
    out.clear();
    culture.append(out, in.scaled[i], "N3");
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) & (kValues - 1);
  }
  report(state, bench_support::allocations() - before);
}
BENCHMARK(BM_CultureN3Scaled);

// Dividing step by step, the cost the fast path avoids.
void BM_StepByStepDivision(benchmark::State& state) {
  const auto& in = inputs();
  size_t i = 0;
  for (auto _ : state) {
    // The number of divisions grows with the exponent: two for 1e6, about a hundred for 1e300.
    double v = in.targets[i] / 1000;
    while (v >= 999.5) v /= 1000;
    benchmark::DoNotOptimize(v);
    i = (i + 1) & (kValues - 1);
  }
  // Allocations are not counted here, so the item count is set directly instead of through
  // report().
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepByStepDivision);

// The convenience form builds a new string per call.
void BM_FormatEveryThirdPowerOptional(benchmark::State& state) {
  const auto& in = inputs();
  const auto& table = NumberFormat::shortNotation();
  size_t i = 0;
  size_t before = bench_support::allocations();
  for (auto _ : state) {
    // The result is created and destroyed within each iteration, so its heap use and its release
    // are part of what is measured.
    auto text = NumberFormat::FormatEveryThirdPower(table, in.targets[i], "N0", "N3");
    benchmark::DoNotOptimize(text);
    i = (i + 1) & (kValues - 1);
  }
  report(state, bench_support::allocations() - before);
}
BENCHMARK(BM_FormatEveryThirdPowerOptional);

}  // namespace
