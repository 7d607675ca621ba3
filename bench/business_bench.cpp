// Speed of the economy formulas and of one zoo frame, with the heap allocations it makes.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/Calculator.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "progress/StatsManager.h"
#include "app/lib/register_types.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/host.h"
#include "platform/memory_store.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "settings/AudioManager.h"

namespace {

using Morvik::BusinessModule;
using Morvik::Calculator;

// The zoo as the game runs it: the shipped profiles and level scenes, a game manager whose cash
// label and level bar are shown, a statistics manager, an audio manager, every business owned at
// level 25 and collected by a manager. Nothing draws it, so the scenery rests and a frame is the
// businesses'.
class Zoo {
 public:
  Zoo() {
    Morvik::register_all_types();
    host.log.set_echo(false);
    host.render.drawn = false;
    engine::Event::set_log(&host.log);
    host.store = std::make_unique<engine::MemoryStore>();
    host.assets = std::make_unique<engine::Assets>(host, MENAGERIE_SOURCE_DIR "/data");
    host.assets->load_all();
    world = std::make_unique<engine::World>(host);
    for (auto* a : host.assets->all(Morvik::Profile::BusinessProfile::static_type()))
      host.store->set_int(static_cast<Morvik::Profile::BusinessProfile*>(a)->OwnedTotal_SaveName,
                          25);

    world->begin_batch("Bench");
    engine::Object* hud = world->create_object("HUD");
    auto* panel =
        world->create_object("Cash Panel", hud)->add_component<Morvik::CurrencyPanelPrefab>();
    panel->CurrencyText = world->create_object("Amount", hud)->add_component<engine::Text>();
    gm = world->create_object("GameManager")->add_component<Morvik::GameManager>();
    gm->Level = 1;
    gm->useStartCash = false;
    gm->UseHourlyReward = gm->UseDailyReward = gm->UseIdleCollection = gm->ShowWelcomeBack = false;
    gm->Currency = {
        std::make_shared<Morvik::GameCurrency>("Cash", 0, "$", "coin", engine::Color{}, panel,
                                               "Currency_Cash", false, false),
        std::make_shared<Morvik::GameCurrency>("Tokens", 0, "T", "token", engine::Color{}, nullptr,
                                               "Currency_Tokens", false, false)};
    gm->LevelProgressBar = world->create_object("LevelBar", hud)->add_component<engine::Slider>();
    gm->LevelProgressText = world->create_object("LevelText", hud)->add_component<engine::Text>();
    world->create_object("StatsManager")->add_component<Morvik::StatsManager>();
    auto* audio = world->create_object("AudioManager")->add_component<Morvik::AudioManager>();
    for (int i = 0; i < 8; ++i)
      audio->SFX_Sources.emplace_back(world->create_object("SFX", audio->object().parent())
                                          ->add_component<engine::AudioSource>());
    world->end_batch();
    for (const char* scene : {"Zoo_AnimalsA", "Zoo_AnimalsB", "Zoo_Stands"})
      host.assets->add_scene(*world, scene);
    world->step(kFrame);
    world->for_each<BusinessModule>([this](BusinessModule& b) {
      b.IsAutoCollecting = true;
      businesses.push_back(&b);
    });
    // Into the steady state: every label has been written once at its longest.
    for (int i = 0; i < 2000; ++i) world->step(kFrame);
  }

  static constexpr float kFrame = 1.f / 60;
  engine::Host host;
  std::unique_ptr<engine::World> world;
  Morvik::GameManager* gm = nullptr;
  std::vector<BusinessModule*> businesses;
};

Zoo& zoo() {
  static Zoo z;
  return z;
}

void BM_CashToCollect(benchmark::State& state) {
  Zoo& z = zoo();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Calculator::CashToCollect(*z.businesses[i]));
    i = (i + 1) % z.businesses.size();
  }
}
BENCHMARK(BM_CashToCollect);

void BM_CashToUpgrade(benchmark::State& state) {
  Zoo& z = zoo();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Calculator::CashToUpgrade(*z.businesses[i]));
    i = (i + 1) % z.businesses.size();
  }
}
BENCHMARK(BM_CashToUpgrade);

// One frame of the whole world: thirty businesses refreshing their cards and advancing their
// cycles, collecting whenever one ends.
void BM_ZooFrame(benchmark::State& state) {
  Zoo& z = zoo();
  const size_t allocations = bench_support::allocations();
  const double collected = z.gm->TotalAmountCollected;
  for (auto _ : state) z.world->step(Zoo::kFrame);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] =
      static_cast<double>(bench_support::allocations() - allocations) / frames;
  state.counters["businesses"] = static_cast<double>(z.businesses.size());
  state.counters["components"] = static_cast<double>(z.world->components().size());
  state.counters["collecting"] = z.gm->TotalAmountCollected > collected ? 1 : 0;
}
BENCHMARK(BM_ZooFrame);

// The thirty businesses' own frame hooks alone, without the rest of the world.
void BM_BusinessFrames(benchmark::State& state) {
  Zoo& z = zoo();
  const size_t allocations = bench_support::allocations();
  for (auto _ : state)
    for (BusinessModule* b : z.businesses) static_cast<engine::Component*>(b)->on_frame();
  state.counters["allocs/frame"] = static_cast<double>(bench_support::allocations() - allocations) /
                                   static_cast<double>(state.iterations());
}
BENCHMARK(BM_BusinessFrames);

// The same arithmetic with nothing around it: one pow per business.
void BM_BareLoop(benchmark::State& state) {
  std::vector<double> base(30), growth(30), progress(30);
  for (int i = 0; i < 30; ++i) {
    base[i] = 10 * std::pow(5.0, i);
    growth[i] = 1.3 + i * 1e-3;
  }
  int level = 25;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 30; ++i) {
      sum += base[i] * std::pow(growth[i], static_cast<double>(level));
      progress[i] += 1.f / 60;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(progress.data());
    level = level == 25 ? 26 : 25;
  }
}
BENCHMARK(BM_BareLoop);

}  // namespace
