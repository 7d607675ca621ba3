// A small zoo for upgrade tests: a game manager with Cash and Tokens, one business, upgrade cards.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/ModuleModel.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/OpeningChain.h"
#include "app/lib/register_types.h"
#include "platform/assets.h"
#include "platform/host.h"
#include "platform/memory_store.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace upgrades_test {

using Morvik::BusinessModule;
using Morvik::GameManager;
using Morvik::UpgradeModule;
using Morvik::Profile::UpgradeBonusType;
using Morvik::Profile::UpgradeProfile;
using Morvik::Profile::UpgradeType;

// One upgrade card and the widgets it drives.
struct Card {
  // The pointers lead into the world, which owns the objects. A copy taken before Restart is stale
  // after it and has to be read again from `cards`.
  engine::Object* object = nullptr;
  UpgradeModule* module = nullptr;
  engine::Button* buy = nullptr;
  engine::Text* buyText = nullptr;
  engine::Text* levelText = nullptr;
  engine::Button* levelButton = nullptr;
  engine::Text* levelButtonText = nullptr;
  engine::Slider* levelBar = nullptr;
  engine::Text* levelProgressText = nullptr;
  engine::Object* levelRoot = nullptr;
};

// Profiles are rebuilt on every start, as a restart reads the data again; the store stays.
class UpgradeFixture {
 public:
  UpgradeFixture() {
    Morvik::register_all_types();
    host.log.set_echo(false);
    // The store belongs to the host, not the world, so what the game saved survives Restart.
    host.store = std::make_unique<engine::MemoryStore>();
    // The business's purchase shows the first upgrade card, as the zoo's chains say of it.
    host.assets = std::make_unique<engine::Assets>(host, "");
    auto chain = std::make_unique<Morvik::Profile::OpeningChain>();
    // The link ties the business object's name to the first card's object name, so MakeCard must
    // keep using UpgradeModule for index 0.
    chain->Links.push_back({"TIGER", "", "", "", "UpgradeModule"});
    host.assets->add(std::move(chain));
  }
  // Members go in reverse order of declaration, which would destroy profiles and currencies before
  // the world whose components point at them, so the world goes first.
  ~UpgradeFixture() { world.reset(); }

  // A business upgrade of the fixture's business (a manager unless `type` says otherwise).
  UpgradeProfile& BusinessUpgrade(const std::string& key, UpgradeType type = UpgradeType::Manager) {
    UpgradeProfile& p = Upgrade(key, type);
    p.Is_BusinessUpgrade = true;
    p.Business_Profile = business_profile.get();
    return p;
  }
  // Call before Build, which makes one card per profile. The reference stays good as more are
  // added, since the vector holds pointers and the profiles do not move. The save names come from
  // `key`, so two upgrades with one key would share their saved state.
  UpgradeProfile& Upgrade(const std::string& key, UpgradeType type = UpgradeType::Boost) {
    auto p = std::make_unique<UpgradeProfile>();
    p->asset_name = key;
    p->Name = key;
    p->upgradeType = type;
    p->Purchase_Cost = 10;
    p->Purchase_Currency = cash.get();
    p->Upgrade_Currency = cash.get();
    p->useStats = false;
    p->IsOwned_SaveName = key + "_IsOwned";
    p->OwnedTotal_SaveName = key + "_OwnedTotal";
    p->Level_SaveName = key + "_Level";
    p->LevelProgress_SameName = key + "_Progress";
    profiles.push_back(std::move(p));
    return *profiles.back();
  }

  // Builds the world: currencies, the game manager, the business (owned at `businessLevel` when
  // above 0) and one card per upgrade profile made so far, in order. Business upgrade cards
  // start hidden, like the zoo's manager cards that the business's purchase shows.
  void Build(int businessLevel = 1, double cashAmount = 1000) {
    // try_emplace keeps the first entry, so a Build called by Restart does not overwrite the
    // authored levels. Levels a test sets on a profile before its first Build count as authored.
    for (auto& p : profiles)
      authored_levels.try_emplace(p.get(), p->Level_Current, p->LevelUp_Progress);
    // A level of 0 writes nothing, and ownership already in the store remains; Restart relies on
    // that. Build(3) saves 3 as the owned total.
    if (businessLevel > 0)
      host.store->set_int(business_profile->OwnedTotal_SaveName, businessLevel);
    world = std::make_unique<engine::World>(host);
    world->begin_batch("test");

    engine::Object* gmObject = world->create_object("GameManager");
    engine::Object* panelObject = world->create_object("Cash Panel", gmObject);
    cashLabel = panelObject->add_component<engine::Text>();
    auto* panel = panelObject->add_component<Morvik::CurrencyPanelPrefab>();
    panel->CurrencyText.reset(cashLabel);
    gm = gmObject->add_component<GameManager>();
    // Off, so the game begins with the `cashAmount` given below, and the rewards and idle pay
    // switched off next do not add to it.
    gm->useStartCash = false;
    gm->UseHourlyReward = gm->UseDailyReward = gm->UseIdleCollection = false;
    gm->ShowWelcomeBack = gm->UseLevelUpReward = false;
    gm->Start_Currency = cash.get();
    gm->currencysToUse = {cash.get(), tokens.get()};
    // Same order as currencysToUse: index 0 is Cash, which CashAmount and SetCash rely on, and
    // index 1 is Tokens, which has no panel.
    gm->Currency = {
        std::make_shared<Morvik::GameCurrency>("Cash", cashAmount, "$", "coin", engine::Color{},
                                               panel, "Currency_Cash", false, false),
        std::make_shared<Morvik::GameCurrency>("Tokens", 0, "T", "token", engine::Color{}, nullptr,
                                               "Currency_Tokens", false, false)};

    engine::Object* b = world->create_object("TIGER");
    business = b->add_component<BusinessModule>();
    business->Business_Profile = business_profile.get();
    b->add_component<Morvik::ModuleModel>();
    engine::Object* timer = world->create_object("Timer", b);
    business->TimerSlider.reset(timer->add_component<engine::Image>());
    business->TimerSlider->set_fillAmount(0);  // a fresh cycle, as a new game's timer starts
    engine::Object* collect = world->create_object("Collect", b);
    business->CollectButton.reset(collect->add_component<engine::Button>());
    engine::Object* payout = world->create_object("Payout", b);
    business->CollectText.reset(payout->add_component<engine::Text>());

    cards.clear();
    for (size_t i = 0; i < profiles.size(); ++i) cards.push_back(MakeCard(*profiles[i], i));
    world->end_batch();
  }

  // Ends the game (the store stays) and starts it again on freshly read profiles: the level
  // state that the profiles carry goes back to what was authored.
  void Restart(int frames = 4) {
    // Read before the world goes, since the game manager lives in it.
    const double cashAmount = CashAmount();
    // Destroyed before Build, so the old and the new world never stand side by side; the
    // assignment in Build alone would construct the new one first and drop the old one after.
    world.reset();
    gm = nullptr;
    business = nullptr;
    for (auto& p : profiles) {
      // Each profile must have been through Build by now; operator[] would give 0 and 0 for one
      // without an entry.
      p->Level_Current = authored_levels[p.get()].first;
      p->LevelUp_Progress = authored_levels[p.get()].second;
    }
    Build(0, cashAmount);
    Frames(frames);
  }

  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  // Runs frames until every card has initialised.
  void Start() { Frames(4); }

  // Before Build there is no game manager, and 1000 is Build's own default.
  double CashAmount() const { return gm ? gm->Currency[0]->Amount : 1000; }
  void SetCash(double v) { gm->Currency[0]->Amount = v; }

  // Declared before the world, which is made on it, so it is destroyed later than the world.
  engine::Host host;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<Morvik::Profile::Currencys> cash = MakeCurrency("Cash", "$");
  std::unique_ptr<Morvik::Profile::Currencys> tokens = MakeCurrency("Tokens", "T");
  // Declared after `cash`, because MakeBusinessProfile reads cash.get() while the members are
  // initialised in order.
  std::unique_ptr<Morvik::Profile::BusinessProfile> business_profile = MakeBusinessProfile();
  std::vector<std::unique_ptr<UpgradeProfile>> profiles;
  // First is Level_Current, second LevelUp_Progress, as they were at the first Build after the
  // profile was made.
  std::map<const UpgradeProfile*, std::pair<int32_t, int32_t>> authored_levels;
  GameManager* gm = nullptr;
  BusinessModule* business = nullptr;
  engine::Text* cashLabel = nullptr;
  std::vector<Card> cards;

 private:
  static std::unique_ptr<Morvik::Profile::Currencys> MakeCurrency(const std::string& name,
                                                                  const std::string& symbol) {
    auto c = std::make_unique<Morvik::Profile::Currencys>();
    c->asset_name = name;
    c->Name = name;
    c->Symbol = symbol;
    c->Currency_SaveName = "Currency_" + name;
    return c;
  }

  std::unique_ptr<Morvik::Profile::BusinessProfile> MakeBusinessProfile() {
    auto p = std::make_unique<Morvik::Profile::BusinessProfile>();
    p->asset_name = "Tiger";
    p->Name = "TIGER";
    p->Purchase_Currency = p->Upgrade_Currency = p->Collect_Currency = cash.get();
    p->useStats = false;
    p->OwnedTotal_SaveName = "Business_OwnedTotal_TIGER";
    p->ProgressValue_SaveName = "Business_Progress_TIGER";
    // Called by hand once the fields are set, as this profile is built in code and not read by a
    // loader.
    p->on_loaded();
    return p;
  }

  Card MakeCard(UpgradeProfile& profile, size_t index) {
    Card c;
    // The first card carries the name that the business's registration shows.
    const std::string name = index == 0 ? "UpgradeModule" : "Card " + std::to_string(index);
    c.object = world->create_object(name);
    c.module = c.object->add_component<UpgradeModule>();
    c.module->Upgrade_Profile = &profile;
    // The second argument is a null pointer used for its type alone: passing a Button* makes
    // remove_pointer_t yield Button, the component to add.
    auto widget = [&](const char* childName, auto* type) {
      engine::Object* o = world->create_object(childName, c.object);
      return o->add_component<std::remove_pointer_t<decltype(type)>>();
    };
    c.buy = widget("Buy", static_cast<engine::Button*>(nullptr));
    c.buyText = widget("BuyText", static_cast<engine::Text*>(nullptr));
    c.levelRoot = world->create_object("Levels", c.object);
    // These widgets hang under levelRoot, so switching that one object off hides the whole level
    // block.
    auto levelWidget = [&](const char* childName, auto* type) {
      engine::Object* o = world->create_object(childName, c.levelRoot);
      return o->add_component<std::remove_pointer_t<decltype(type)>>();
    };
    c.levelText = levelWidget("Level", static_cast<engine::Text*>(nullptr));
    c.levelButton = levelWidget("LevelButton", static_cast<engine::Button*>(nullptr));
    c.levelButtonText = levelWidget("LevelButtonText", static_cast<engine::Text*>(nullptr));
    c.levelBar = levelWidget("LevelBar", static_cast<engine::Slider*>(nullptr));
    // Upgrades_ToLevelUp is read here once, so a test has to set it before Build for the bar's
    // range to match.
    c.levelBar->set_range(0, static_cast<float>(profile.Upgrades_ToLevelUp));
    c.levelProgressText = levelWidget("LevelProgress", static_cast<engine::Text*>(nullptr));
    c.module->UpgradePurchaseButton.reset(c.buy);
    c.module->UpgradePurchaseButtonText.reset(c.buyText);
    c.module->UpgradeLevelRoot.reset(c.levelRoot);
    c.module->UpgradeLevelText.reset(c.levelText);
    c.module->UpgradeUpgradeButton.reset(c.levelButton);
    c.module->UpgradeUpgradeButtonText.reset(c.levelButtonText);
    c.module->UpgradeUpgradeProgressBar.reset(c.levelBar);
    c.module->UpgradeUpgradeProgressText.reset(c.levelProgressText);
    // Only the first card can start hidden, and only for a business upgrade: its name is the one
    // the chain shows on purchase. Later business upgrade cards stay active.
    if (index == 0 && profile.Is_BusinessUpgrade) c.object->SetActive(false);
    return c;
  }
};

}  // namespace upgrades_test
