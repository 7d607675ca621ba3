// A small zoo for business tests: a manager with two currencies and businesses with cards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/ModuleFX.h"
#include "business/ModuleModel.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "app/lib/register_types.h"
#include "platform/assets.h"
#include "platform/host.h"
#include "platform/memory_store.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace business_testing {

// The widgets of one business's card and the components on its object.
struct Card {
  engine::Object* object = nullptr;
  Morvik::BusinessModule* module = nullptr;
  // fx and model stay null when CardOptions leaves the component out. The pointers own nothing;
  // the objects belong to the fixture's world.
  Morvik::ModuleFX* fx = nullptr;
  Morvik::ModuleModel* model = nullptr;
  engine::Button* buy = nullptr;
  engine::Button* collect = nullptr;
  engine::Image* timer = nullptr;
  engine::Text* price = nullptr;
  engine::Text* payout = nullptr;
  engine::Text* level = nullptr;
  engine::Text* speed = nullptr;
  engine::Text* multi = nullptr;
  engine::Image* icon = nullptr;
};

// Switching one off shows what depends on it: without effects a collection by hand does not save,
// and without models the business cannot be bought.
struct CardOptions {
  bool fx = true;     // an effects component on the object
  bool model = true;  // building models on the object
};

// The usual order is MakeProfile, saved values into store(), MakeManager, MakeBusiness, then
// start(). Saved values must be in the store before start(), whose first frame loads them. The
// store is in memory, so no fixture sees another's saves.
class BusinessFixture {
 public:
  BusinessFixture() {
    // The types are registered before the world makes its first component. Each fixture calls this
    // again, so it has to bear repetition.
    Morvik::register_all_types();
    // Several tests provoke errors on purpose. They are still kept in the log, where errors()
    // counts them.
    host.log.set_echo(false);
    host.store = std::make_unique<engine::MemoryStore>();
    world = std::make_unique<engine::World>(host);
    cash.Name = "Cash";
    cash.Icon = "coin";
    cash.Currency_SaveName = "Currency_Cash";
    tokens.Name = "Tokens";
    tokens.Icon = "token";
    tokens.Currency_SaveName = "Currency_Tokens";
  }

  // A profile paid in Cash, with the given key suffix and the default economy, curves built.
  std::unique_ptr<Morvik::Profile::BusinessProfile> MakeProfile(const std::string& key) {
    auto p = std::make_unique<Morvik::Profile::BusinessProfile>();
    p->asset_name = key;
    // These point at the fixture's own currency, so the profile must not be used once the fixture
    // is gone.
    p->Purchase_Currency = p->Upgrade_Currency = p->Collect_Currency = &cash;
    p->OwnedTotal_SaveName = "Business_OwnedTotal_" + key;
    p->ProgressValue_SaveName = "Business_Progress_" + key;
    p->useStats = false;
    // Builds the curves from the profile's lists. A test that empties those lists afterwards has
    // to call on_loaded again.
    p->on_loaded();
    return p;
  }

  // The game manager, created at once with Cash and Tokens records.
  Morvik::GameManager* MakeManager(double startCash, float level = 1) {
    // The fields are filled in while the batch is open, so the manager is complete when end_batch
    // closes it.
    world->begin_batch("Test");
    engine::Object* o = world->create_object("GameManager");
    gm = o->add_component<Morvik::GameManager>();
    gm->Level = level;
    // Start cash, rewards and idle collection would all add money of their own. With them off, the
    // balance is startCash plus what the test itself does.
    gm->useStartCash = false;
    gm->UseHourlyReward = gm->UseDailyReward = gm->UseIdleCollection = false;
    gm->ShowWelcomeBack = false;
    gm->Currency = {
        std::make_shared<Morvik::GameCurrency>("Cash", startCash, "$", "coin", engine::Color{},
                                               nullptr, "Currency_Cash", false, false),
        std::make_shared<Morvik::GameCurrency>("Tokens", 0, "T", "token", engine::Color{}, nullptr,
                                               "Currency_Tokens", false, false)};
    // Both lists hold the same shared records, so an amount changed through one is seen through
    // the other.
    gm->CurrencyList = gm->Currency;
    world->end_batch();
    return gm;
  }

  // A business object named `name` with a full card; components are created at once.
  Card MakeBusiness(const std::string& name, Morvik::Profile::BusinessProfile* profile,
                    CardOptions options = {}) {
    world->begin_batch("Test");
    Card c;
    c.object = world->create_object(name);
    c.module = c.object->add_component<Morvik::BusinessModule>();
    c.module->Business_Profile = profile;
    if (options.fx) c.fx = c.object->add_component<Morvik::ModuleFX>();
    if (options.model) {
      c.model = c.object->add_component<Morvik::ModuleModel>();
      // Emptied first so that the list holds exactly the five stages made here.
      c.model->BuildingModels.clear();
      for (int i = 0; i < 5; ++i)
        c.model->BuildingModels.emplace_back(
            world->create_object("Stage" + std::to_string(i), c.object));
    }
    engine::Object* card = world->create_object(name + " Card");
    // The second argument is a null pointer that is never read. Its type alone tells the lambda
    // which widget to add.
    auto widget = [&](const char* n, auto* dummy) {
      using W = std::remove_pointer_t<decltype(dummy)>;
      return world->create_object(n, card)->add_component<W>();
    };
    c.buy = widget("Buy", static_cast<engine::Button*>(nullptr));
    c.collect = widget("Collect", static_cast<engine::Button*>(nullptr));
    c.timer = widget("Timer", static_cast<engine::Image*>(nullptr));
    // The bar starts empty, so progress in the tests counts up from 0.
    c.timer->set_fillAmount(0);
    c.price = widget("Price", static_cast<engine::Text*>(nullptr));
    c.payout = widget("Payout", static_cast<engine::Text*>(nullptr));
    c.level = widget("Level", static_cast<engine::Text*>(nullptr));
    c.speed = widget("Speed", static_cast<engine::Text*>(nullptr));
    c.multi = widget("Multi", static_cast<engine::Text*>(nullptr));
    c.icon = widget("Icon", static_cast<engine::Image*>(nullptr));
    c.module->PurchaseButton = c.buy;
    c.module->CollectButton = c.collect;
    c.module->TimerSlider = c.timer;
    c.module->PurchaseText = c.price;
    c.module->CollectText = c.payout;
    c.module->TotalBusinessOwnedText = c.level;
    c.module->Speed_MultiplierText = c.speed;
    c.module->Collect_MultiplierText = c.multi;
    c.module->BusinessImageHolder = c.icon;
    world->end_batch();
    return c;
  }

  // With the default cycle of 2 seconds, a step of 0.5 moves the bar by a quarter.
  void frames(int n, float dt = 0.5f) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  // Runs the first frame: the manager loads and every business initialises.
  void start() { frames(1); }

  // The data folder's profiles, among them the chains in which businesses open one another.
  void UseShippedData() {
    host.assets = std::make_unique<engine::Assets>(host, MENAGERIE_SOURCE_DIR "/data");
    host.assets->load_all();
  }

  // MakeManager puts Cash first in the list. It must have run before this is called, since gm is
  // null until then.
  Morvik::GameCurrency& Cash() { return *gm->Currency[0]; }
  engine::KeyValueStore& store() { return *host.store; }
  size_t errors() const { return host.log.count(engine::LogLevel::Error); }

  // Declared before the world, which is built on it. Members are destroyed in reverse order, so
  // the world goes first.
  engine::Host host;
  std::unique_ptr<engine::World> world;
  Morvik::Profile::Currencys cash, tokens;
  Morvik::GameManager* gm = nullptr;
};

}  // namespace business_testing
