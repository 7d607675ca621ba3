// Speed of pricing a purchase of several business levels, by the number of levels.
#include <benchmark/benchmark.h>

#include "business/BulkBuy.h"
#include "business/BusinessProfile.h"
#include "business/Calculator.h"

namespace {

using Morvik::Calculator;

Morvik::Profile::BusinessProfile& Profile() {
  static Morvik::Profile::BusinessProfile* p = [] {
    auto* q = new Morvik::Profile::BusinessProfile;
    q->on_loaded();
    return q;
  }();
  return *p;
}

// A fixed number of levels from level 0, paid in full.
void BM_BulkPrice(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(Calculator::BulkPurchase(Profile(), 1, 0, true, n, 1e300, 100, true));
  state.SetComplexityN(n);
}
BENCHMARK(BM_BulkPrice)->Arg(1)->Arg(10)->Arg(100)->Complexity();

// As many levels as the money pays for: the cash covers about `range` of them.
void BM_BulkPriceMax(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  double cash = 0;
  for (int32_t i = 0; i < n; ++i) cash += Calculator::CashToUpgrade(Profile(), 1, i);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Calculator::BulkPurchase(Profile(), 1, 0, true, Morvik::BulkBuy::kMax, cash, 100, true));
  state.SetComplexityN(n);
}
BENCHMARK(BM_BulkPriceMax)->Arg(1)->Arg(10)->Arg(100)->Complexity();

}  // namespace
