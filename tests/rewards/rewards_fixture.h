// A small zoo for the boost, offer and shop tests: a game manager with Cash and Tokens, the x2
// badge, and whatever reward components a test adds before Build().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/GameManager.h"
#include "app/lib/register_types.h"
#include "platform/ads.h"
#include "platform/host.h"
#include "platform/memory_store.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "rewards/Reward.h"
#include "rewards/RewardManager.h"

namespace rewards_test {

// Builds a bare world from code, with no session, script or shipped data, so that a test controls
// each component in it. The constructor prepares the host and the two currencies, Build() creates
// the world and the game manager, and Frames() or Wait() then move time on. Until Build() has run,
// the world and gm are null, so Add(), Cash() and the stepping methods must not be called before
// it.
class RewardsFixture {
 public:
  RewardsFixture() {
    Morvik::register_all_types();
    host.log.set_echo(false);
    host.store = std::make_unique<engine::MemoryStore>();
    host.ads = std::make_unique<engine::AdService>();
    cash = MakeCurrency("Cash", "$");
    tokens = MakeCurrency("Tokens", "★");
  }
  // The world has to go first. Left to the default order, the currencies and reward profiles,
  // declared after it, would be destroyed while its components still hold plain pointers to them.
  ~RewardsFixture() { world.reset(); }

  // Builds the world; `extra` adds the components under test inside the same batch.
  void Build(const std::function<void()>& extra = {}) {
    world = std::make_unique<engine::World>(host);
    // Everything up to end_batch() belongs to one batch, so the fields below are filled in while
    // it is still open.
    world->begin_batch("test");
    engine::Object* gmObject = world->create_object("GameManager");
    engine::Object* cashPanel = world->create_object("Cash Panel", gmObject);
    cashLabel = cashPanel->add_component<engine::Text>();
    auto* panel = cashPanel->add_component<Morvik::CurrencyPanelPrefab>();
    panel->CurrencyText.reset(cashLabel);
    engine::Object* tokensPanel = world->create_object("Tokens Panel", gmObject);
    tokensLabel = tokensPanel->add_component<engine::Text>();
    auto* tpanel = tokensPanel->add_component<Morvik::CurrencyPanelPrefab>();
    tpanel->CurrencyText.reset(tokensLabel);
    gm = gmObject->add_component<Morvik::GameManager>();
    gm->useStartCash = false;
    // Switches off whatever could pay out or open a panel on its own, so a change in the balances
    // comes from the code under test.
    gm->UseHourlyReward = gm->UseDailyReward = gm->UseIdleCollection = false;
    gm->ShowWelcomeBack = gm->UseLevelUpReward = false;
    gm->useSaveLoad = false;
    gm->Start_Currency = cash.get();
    gm->currencysToUse = {cash.get(), tokens.get()};
    // The order is relied upon: Cash() reads index 0 and Tokens() index 1, and currencysToUse
    // lists the two in the same order. The zoo starts with 1000 Cash and no Tokens.
    gm->Currency = {
        std::make_shared<Morvik::GameCurrency>("Cash", 1000, "$", "coin", engine::Color{}, panel,
                                               "Currency_Cash", false, false),
        std::make_shared<Morvik::GameCurrency>("Tokens", 0, "★", "token", engine::Color{}, tpanel,
                                               "Currency_Tokens", false, false)};
    // Carries the same object name as the shipped badge. It starts hidden, so a test can see when
    // a boost shows it.
    badge = world->create_object("X2CollectImg");
    badge->add_component<engine::Image>();
    badge->SetActive(false);
    // Runs after the game manager and the badge exist but before the batch ends, so the callback
    // may use gm and Add().
    if (extra) extra();
    world->end_batch();
  }

  // A reward worth exactly `value` of `currency`, whatever the level.
  Morvik::Profile::Reward* MakeReward(const std::string& name, double value,
                                      Morvik::Profile::Currencys* currency) {
    // The fixture owns the profile and returns a plain pointer, which stays valid for the reward
    // lists until the fixture is destroyed.
    auto r = std::make_unique<Morvik::Profile::Reward>();
    r->asset_name = name;
    r->Reward_Currency = currency;
    r->UseRandomRewardValue = false;
    r->UseLevelMulti = false;
    r->RewardMaxValue = value;
    rewards.push_back(std::move(r));
    return rewards.back().get();
  }
  // A reward manager with its panel and collect button, a 1 s spin and no lists yet; inside
  // Build(). With `x2` it finds the double-value button, made first.
  Morvik::RewardManager* AddRewardManager(bool x2 = false) {
    if (x2) AddButton("COLLECT X2 BUTTON");
    auto* rm = Add<Morvik::RewardManager>("RewardManager");
    // Keeps tests short: waiting a little over a second is enough to reach the reveal.
    rm->SpinTime = 1;
    rm->RewardPanelMain.reset(Add<engine::PanelGroup>("RewardPanel"));
    rm->CollectButton.reset(AddButton("COLLECT BUTTON"));
    return rm;
  }

  template <class T>
  T* Add(const std::string& name) {
    return world->create_object(name)->add_component<T>();
  }
  engine::Button* AddButton(const std::string& name) { return Add<engine::Button>(name); }

  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  // Runs frames of `dt` until `seconds` of game time have passed.
  void Wait(float seconds, float dt = 1.f / 60) {
    // Aims half a frame early, so rounding in the summed time cannot add a frame. For 1 s at 1/60
    // the target is about 0.992: 59 frames reach 0.983, the 60th passes it and the loop stops.
    const double end = host.clock.time + seconds - dt / 2;
    while (host.clock.time < end) world->step(dt);
  }

  // Returns a reference, so a test can set the balance as well as read it.
  double& Cash() { return gm->Currency[0]->Amount; }
  double& Tokens() { return gm->Currency[1]->Amount; }
  // Returns a count, not a yes or no, so a test can also check that an error was logged just once.
  // Lines of other levels are ignored.
  size_t Errors(const std::string& part) const {
    size_t n = 0;
    for (const auto& l : host.log.lines())
      if (l.level == engine::LogLevel::Error && l.text.find(part) != std::string::npos) ++n;
    return n;
  }

  engine::Host host;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<Morvik::Profile::Currencys> cash, tokens;
  std::vector<std::unique_ptr<Morvik::Profile::Reward>> rewards;
  Morvik::GameManager* gm = nullptr;
  engine::Text* cashLabel = nullptr;
  engine::Text* tokensLabel = nullptr;
  engine::Object* badge = nullptr;

 private:
  static std::unique_ptr<Morvik::Profile::Currencys> MakeCurrency(const std::string& name,
                                                                  const std::string& symbol) {
    auto c = std::make_unique<Morvik::Profile::Currencys>();
    c->asset_name = name;
    c->Name = name;
    c->Symbol = symbol;
    // Must give the same keys that Build() passes to the GameCurrency records, such as
    // "Currency_Cash" for Cash.
    c->Currency_SaveName = "Currency_" + name;
    return c;
  }
};

}  // namespace rewards_test
