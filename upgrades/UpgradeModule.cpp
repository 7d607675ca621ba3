// The upgrade card: start-up, card states, purchase, the effect steps and persistence.
#include "upgrades/UpgradeModule.h"

#include <algorithm>
#include <cstdint>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/ModuleFX.h"
#include "business/StatsReceiver.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/NumberFormat.h"
#include "core/Money.h"
#include "core/StoredValue.h"
#include "platform/audio.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/world.h"

namespace Morvik {

namespace {

// Logged by ReportStats each time it finds no receiver while the profile asks for statistics.
constexpr const char* kStatsMissing =
    "UpgradeModule:  -The Upgrade Profile has selected to 'useStats' but Stats Manager cannont be "
    "found!";

// Compares by identity, one entry after another. It is a template because it serves the lists of
// the game manager and of a business alike.
template <class List>
bool Listed(const List& list, const UpgradeModule* m) {
  for (const auto& x : list)
    if (x == m) return true;
  return false;
}

// Matches by name, so several records can stand for one currency and callers must expect more than
// one hit. A null on either side is no match, so after a true result both may be dereferenced.
bool Names(const GameCurrency* record, const Profile::Currencys* currency) {
  return record && currency && record->Name == currency->Name;
}

}  // namespace

GameManager* UpgradeModule::FindGameManager() {
  // Takes the current Instance at every call, so an earlier reference is replaced, by null if
  // there is no manager.
  m_gameManager = GameManager::Instance;
  return m_gameManager.get();
}

ModuleFX* UpgradeModule::moduleFX() {
  // A lookup that finds nothing is not remembered: it is made again at the next call, so a
  // ModuleFX added later is picked up.
  if (!m_moduleFX) m_moduleFX.reset(object().get_component<ModuleFX>());
  return m_moduleFX.get();
}

// The label write of the frame's Show.
void UpgradeModule::Write(engine::Text& label, LabelShown& shown, const std::string& text,
                          uint64_t edits) {
  label.set_text(text);
  // Recorded after set_text, so that the revision is the one this write leaves behind. Taken
  // earlier, it could differ at the next Show and cause the same text to be written again.
  shown = {&label, &text, label.revision, edits};
}

// ---- start-up ---------------------------------------------------------------------------------

void UpgradeModule::on_create() {
  // A business upgrade reports to the game manager at creation, before its start and whether or
  // not it is owned. If there is no manager yet, this step is skipped and not tried again here.
  if (Upgrade_Profile && Upgrade_Profile->Is_BusinessUpgrade)
    if (GameManager* gm = gameManager()) gm->AddUpgrade_IsBusinessUpgrade(this);
  OnAwake.invoke();
}

void UpgradeModule::on_start() {
  // Without a game manager no routine is started, so nothing here goes on to call Init.
  if (GameManager::Instance) {
    start_routine(DelayedStart());
  } else {
    host().log.info(object().name() +
                    " Cannot Find 'GameManager'. Please make sure there is a 'GameManager' "
                    "activated script in the scene.");
  }
}

engine::Routine UpgradeModule::DelayedStart() {
  // Init applies multipliers to the businesses and looks them up in the manager's list, so it has
  // to wait until all are loaded. ShowWaiting runs once, on the first pass that has to wait; if
  // everything is loaded at once it never runs.
  for (bool shown = false;;) {
    GameManager* gm = gameManager();
    if (gm && gm->hasLoadedAllBusinesses) break;
    if (!shown) ShowWaiting();
    shown = true;
    co_await engine::next_frame();
  }
  Init();
}

// The order matters: Load supplies IsOwned and OwnedTotal, the effects are applied from them, then
// the labels are filled and the buttons connected last, so no click arrives before the state is
// known. It is meant to run once: a second call would apply the effects of an owned upgrade again
// on top of the first.
void UpgradeModule::Init() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) {
    host().log.error("UpgradeModule:  -'" + object().name() +
                     "' has no Upgrade_Profile; the card stays as authored");
    return;
  }
  Load();
  if (IsOwned) {
    GameManager* gm = gameManager();
    if (gm && !Listed(gm->Upgrade, this)) gm->AddUpgrade(this);
    // Effects are not stored: each purchase is applied again on top of the freshly loaded
    // business multipliers.
    const int32_t times = p->Can_PurchaseAgain ? OwnedTotal : 1;
    // With OwnedTotal at 3, a repeatable upgrade is set up three times, each on the result of the
    // one before. One that cannot be bought again is set up once, whatever the count says.
    for (int32_t i = 0; i < times; ++i) SetupUpgrade();
  }
  SetupUI();
  Subscribe();
  OnStart.invoke();
}

void UpgradeModule::Subscribe() {
  engine::Ref<UpgradeModule> self(this);
  if (UpgradePurchaseButton)
    UpgradePurchaseButton->onClick.add([self] {
      if (self) self->PurchaseUpgrade();
    });
  // A card without levels gets no level handler, and its level controls are hidden.
  if (!Upgrade_Profile || !Upgrade_Profile->Can_LevelUp_Upgrade) {
    SetLevelControlsShown(false);
  } else if (UpgradeUpgradeButton) {
    UpgradeUpgradeButton->onClick.add([self] {
      if (self) self->UpgradeUpgradeLevel();
    });
  }
}

void UpgradeModule::UnSubscribe() {
  // Removes every listener on the button, including any added elsewhere, because Subscribe keeps
  // no handle to its own.
  if (UpgradePurchaseButton) UpgradePurchaseButton->onClick.remove_all();
  if (Upgrade_Profile && Upgrade_Profile->Can_LevelUp_Upgrade && UpgradeUpgradeButton)
    UpgradeUpgradeButton->onClick.remove_all();
  SetLevelControlsShown(false);
}

void UpgradeModule::SetupUI() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  FillLabels();
  // Only reported here: the labels are filled all the same, while Upgrade_Init gives such an
  // upgrade no effect.
  if (p->Is_BusinessUpgrade && !p->Business_Profile)
    host().log.error("Your Manager located on " + object().name() +
                     " is setup as a Business Manager, but the 'Manager's Business' is missing! "
                     "You need to select the Business this Manager is linked to!");
}

// Runs before Load as well, from ShowWaiting, so it may use only the profile, the two multipliers
// and the currency records. It writes without comparing, since it is not part of the frame.
void UpgradeModule::FillLabels() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  const engine::Culture& culture = engine::Culture::current();
  std::string text;
  if (UpgradeCostText) {
    if (GameManager* gm = gameManager()) {
      std::string amount;
      // Each record of the price's currency writes the label in turn, so the last one decides the
      // symbol. With no such record the label keeps its text.
      for (const auto& rec : gm->Currency) {
        if (!Names(rec.get(), p->Purchase_Currency)) continue;
        // When the price cannot be formatted the label is set to none instead of showing a phrase
        // without an amount.
        if (!NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(),
                                                 static_cast<double>(p->Purchase_Cost), "N0", "N3",
                                                 amount)) {
          UpgradeCostText->set_none();
          continue;
        }
        UpgradeCostText->set_text(p->Cost_Phrase + rec->Symbol + amount);
      }
    }
  }
  if (UpgradeTypeText) UpgradeTypeText->set_text(p->Bonus_Phrase);
  if (UpgradeMultiText) {
    text = p->Bonus2_Phrase;
    // For Both, the speed multiplier comes first, then the slash and the collect multiplier; with
    // None only the phrase remains.
    switch (p->bonusType) {
      case Profile::UpgradeBonusType::Speed_Bonus:
        culture.append(text, Speed_Multiplier, "F2");
        break;
      case Profile::UpgradeBonusType::Collect_Bonus:
        culture.append(text, Collect_Multiplier, "F2");
        break;
      case Profile::UpgradeBonusType::Both:
        culture.append(text, Speed_Multiplier, "F2");
        text += " / ";
        culture.append(text, Collect_Multiplier, "F2");
        break;
      case Profile::UpgradeBonusType::None:
        break;
    }
    UpgradeMultiText->set_text(text);
  }
  if (AutoCollectIcon) AutoCollectIcon->set_enabled(p->Can_AutoCollect);
  if (UpgradeNameText) UpgradeNameText->set_text("NAME: " + p->Name);
  // An empty Icon leaves the sprite that was authored.
  if (IconRoot && !p->Icon.empty()) IconRoot->sprite = p->Icon;
  if (BusinessIconRoot)
    BusinessIconRoot->sprite =
        p->Is_BusinessUpgrade && !p->Icon_Business.empty() ? p->Icon_Business : p->Icon;
}

bool UpgradeModule::IsBusinessUpgrade() const {
  return Upgrade_Profile && Upgrade_Profile->Is_BusinessUpgrade;
}

// False as well while no business is linked, so PurchaseRefusal turns down a business upgrade
// until its link is made.
bool UpgradeModule::BusinessOwned() const {
  const BusinessModule* b = business_Module.get();
  return b && b->IsOwned;
}

// ---- purchase ---------------------------------------------------------------------------------

const char* UpgradeModule::PurchaseRefusal() const {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return "it has no Upgrade_Profile";
  const GameManager* gm = GameManager::Instance.get();
  if (!gm) return "there is no GameManager";
  if (IsOwned && !p->Can_PurchaseAgain) return "it is owned already and cannot be bought again";
  // The count is limited because Init repeats the setup for each purchase of a repeatable upgrade.
  if (OwnedTotal >= kMaxPurchases) return "it has been bought as often as it can be";
  if (p->Is_BusinessUpgrade && !BusinessOwned()) return "its business is not owned";
  const double price = static_cast<double>(p->Purchase_Cost);
  // One record that can pay is enough; amounts are not added up. At a price of 100, two records of
  // 60 are refused.
  for (const auto& rec : gm->Currency)
    if (Names(rec.get(), p->Purchase_Currency) && rec->Amount >= price) return nullptr;
  return "no currency record can pay its price";
}

void UpgradeModule::PurchaseUpgrade() {
  // Decide: the card's button offers the upgrade only when it can be had and paid for; a call
  // from anywhere else is held to the same terms.
  if (const char* why = PurchaseRefusal()) {
    host().log.info("UpgradeModule:  -'" + object().name() + "' was not bought: " + why);
    return;
  }
  Profile::UpgradeProfile* p = Upgrade_Profile;
  GameManager* gm = gameManager();
  // Act: every record of the price's currency that can pay is charged once.
  const double price = static_cast<double>(p->Purchase_Cost);
  // With a price of 100 and two matching records of 500 and 300, both are charged, leaving 400 and
  // 200, and OnPurchase fires twice, yet OwnedTotal rises by one. The size is read anew on each
  // pass and records are reached by index, so a handler that adds a record does not upset the
  // loop.
  for (size_t i = 0; i < gm->Currency.size(); ++i) {
    GameCurrency* rec = gm->Currency[i].get();
    if (!Names(rec, p->Purchase_Currency) || rec->Amount < price) continue;
    Money::Add(rec->Amount, -price);
    gm->UpdateCurrencyUI(p->Purchase_Currency);
    ReportStats(p->Purchase_Stats, price);
    PlayRandom(p->audioFX_Purchase);
    // Listeners run before ownership is updated: at a first purchase they still see IsOwned false
    // and the old OwnedTotal.
    OnPurchase.invoke();
  }
  IsOwned = true;
  // Hides the card after each purchase, also when it can be bought again.
  HideCard();
  ++OwnedTotal;
  SetupUpgrade();
  // Comes last, when the charged amounts, IsOwned and OwnedTotal all have their new values, so
  // that payment and purchase are saved together.
  gm->Save();  // what was paid for is in the store before anything else can happen
}

// Only finds the business: unlike SetupUpgrade it applies no effect and fires no event. The last
// entry with the target profile wins, and with no match the present link stays.
void UpgradeModule::SetupUpgradeSS() {
  GameManager* gm = gameManager();
  if (!gm) return;
  host().log.info("UpgradeModule:  -Owned businesses: " + std::to_string(gm->Business.size()));
  const Profile::BusinessProfile* target =
      Upgrade_Profile ? Upgrade_Profile->Business_Profile : nullptr;
  for (const auto& entry : gm->Business)
    if (BusinessModule* b = BusinessModule::Of(entry); b && target && b->Business_Profile == target)
      business_Module = b;
}

// Applies the upgrade once per call, so a caller must call it once per purchase. The link to the
// business is made first because the steps under Upgrade_Init reach the business through it.
void UpgradeModule::SetupUpgrade() {
  GameManager* gm = gameManager();
  const Profile::BusinessProfile* target =
      Upgrade_Profile ? Upgrade_Profile->Business_Profile : nullptr;
  if (gm)
    for (const auto& entry : gm->Business)
      if (BusinessModule* b = BusinessModule::Of(entry);
          b && target && b->Business_Profile == target)
        business_Module = b;
  Upgrade_Init();
  OnSetup.invoke();
}

// ---- effects ----------------------------------------------------------------------------------

void UpgradeModule::Upgrade_Init() {
  // Each bonus goes either to the linked business or to the game manager's global multipliers,
  // never both. A type other than Manager is treated as a boost.
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  if (p->Is_BusinessUpgrade && !p->Business_Profile) return;
  Add_Upgrade_Save();
  const bool business = p->Is_BusinessUpgrade;
  if (RaisesSpeed()) business ? Add_Business_SpeedMulti() : Add_Global_SpeedMulti();
  if (RaisesCollect()) business ? Add_Business_CollectMulti() : Add_Global_CollectMulti();
  if (p->upgradeType == Profile::UpgradeType::Manager) {
    if (business) {
      // Comes after the multipliers, so the restarted cycle begins with the raised values, and
      // before the upgrade joins the business's managers.
      ApplyAutoCollect();
      Add_Manager_To_Business();
    } else {
      Add_Global_Manager(p->Add_GlobalIcon);
    }
  } else {
    business ? Add_Boost_To_Business() : Add_Global_Boost(p->Add_GlobalIcon);
  }
}

void UpgradeModule::ApplyAutoCollect() {
  BusinessModule* b = business_Module.get();
  // Relies on Upgrade_Init having checked the profile; it is read here without a test.
  if (!b || !Upgrade_Profile->Can_AutoCollect) return;
  // The running cycle restarts without paying into the currency; every later one collects itself.
  b->IsAutoCollecting = true;
  b->DontCollectCashOnStart = true;
  b->CollectCoins();
}

void UpgradeModule::Add_Upgrade_Save() {
  GameManager* gm = gameManager();
  // The check lets this run at every repeated setup, and after Init's own call, without listing
  // the upgrade twice.
  if (gm && !Listed(gm->Upgrade, this)) gm->AddUpgrade(this);
}

// Like RaisesCollect, it needs a profile, which its callers check. Both counts in each of the two,
// so such an upgrade raises speed and collect.
bool UpgradeModule::RaisesSpeed() const {
  const auto bonus = Upgrade_Profile->bonusType;
  return bonus == Profile::UpgradeBonusType::Speed_Bonus ||
         bonus == Profile::UpgradeBonusType::Both;
}

bool UpgradeModule::RaisesCollect() const {
  const auto bonus = Upgrade_Profile->bonusType;
  return bonus == Profile::UpgradeBonusType::Collect_Bonus ||
         bonus == Profile::UpgradeBonusType::Both;
}

// A repeatable upgrade is listed once per purchase, any other at most once. The purchase and its
// preview both ask here, so they agree on whether the manager count grows.
bool UpgradeModule::JoinsManagers(const BusinessModule& business) const {
  return Allow_MultiplePurchases() || !Listed(business.Managers, this);
}

// Works from the multiplier the business has now, so repeated purchases build on each other.
// PreviewPurchase uses the same SpeedAfter, and a change to the rule there reaches both.
void UpgradeModule::Add_Business_SpeedMulti() {
  if (BusinessModule* b = business_Module.get())
    b->Speed_Multiplier = SpeedAfter(b->Speed_Multiplier);
}

void UpgradeModule::Add_Business_CollectMulti() {
  if (BusinessModule* b = business_Module.get())
    b->Collect_Multiplier = CollectAfter(b->Collect_Multiplier);
}

// Changes the factor held by the game manager; the multipliers of the single businesses stay as
// they are.
void UpgradeModule::Add_Global_SpeedMulti() {
  if (GameManager* gm = gameManager()) gm->GlobalSpeedM = SpeedAfter(gm->GlobalSpeedM);
}

void UpgradeModule::Add_Global_CollectMulti() {
  if (GameManager* gm = gameManager()) gm->GlobalCollectM = CollectAfter(gm->GlobalCollectM);
}

void UpgradeModule::Add_Manager_To_Business() {
  BusinessModule* b = business_Module.get();
  if (b && JoinsManagers(*b)) b->AddManager(this);
}

// Works out what a purchase would make of the business without changing anything. It has to follow
// Upgrade_Init: a new effect there needs its counterpart here. It does not ask whether the
// purchase would be allowed.
BusinessStanding UpgradeModule::PreviewPurchase(const BusinessModule& b) const {
  BusinessStanding s = BusinessStanding::Of(b);
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return s;
  const GameManager* gm = GameManager::Instance.get();
  // With no game manager the global factors count as 1 and drop out of the products.
  const float globalSpeed = gm ? gm->GlobalSpeedM : 1;
  const float globalCollect = gm ? gm->GlobalCollectM : 1;
  if (!p->Is_BusinessUpgrade) {
    // Only the global factor is raised: with a global speed of 2 and a business speed of 3, the
    // total becomes SpeedAfter(2) times 3.
    if (RaisesSpeed()) s.speedTotal = SpeedAfter(globalSpeed) * b.Speed_Multiplier;
    if (RaisesCollect()) s.collectTotal = CollectAfter(globalCollect) * b.Collect_Multiplier;
    return s;
  }
  // An upgrade linked to another business, or not linked yet, leaves this one's standing as it is.
  if (!p->Business_Profile || business_Module.get() != &b) return s;
  if (RaisesSpeed()) s.speedTotal = globalSpeed * SpeedAfter(b.Speed_Multiplier);
  if (RaisesCollect()) s.collectTotal = globalCollect * CollectAfter(b.Collect_Multiplier);
  if (p->upgradeType == Profile::UpgradeType::Manager) {
    if (JoinsManagers(b)) {
      s.hasManagers = true;
      // A manager at level 2 joining a business whose manager levels add up to 4 brings them to 6.
      s.managerLevels += static_cast<float>(p->Level_Current);
    }
    if (p->Can_AutoCollect) s.autoCollecting = true;
  }
  return s;
}

BusinessStanding UpgradeModule::PreviewLevelUp(const BusinessModule& b) const {
  BusinessStanding s = BusinessStanding::Of(b);
  if (!Listed(b.Managers, this)) return s;
  // A level counts in the payout of every business that lists the upgrade as a manager.
  float sum = 0;
  // The sum is built anew because an upgrade can be listed more than once and each entry gains the
  // level. With this one at level 2 listed twice and another at level 3, 2 + 2 + 3 = 7 becomes 3 +
  // 3 + 3 = 9. Empty references and managers without a level add nothing.
  for (const auto& ref : b.Managers) {
    const BusinessUpgrade* m = ref.get();
    std::optional<int32_t> level = m ? m->LevelCurrent() : std::nullopt;
    if (level) sum += static_cast<float>(*level + (m == this ? 1 : 0));
  }
  s.managerLevels = sum;
  return s;
}

void UpgradeModule::Add_Boost_To_Business() {
  BusinessModule* b = business_Module.get();
  // A repeatable boost is added again with each purchase; any other only if the business does not
  // list it yet.
  if (b && (Allow_MultiplePurchases() || !Listed(b->Upgrades, this))) b->AddUpgrade(this);
}

void UpgradeModule::Add_Global_Manager(bool AddGlobalIcon) {
  GameManager* gm = gameManager();
  // The check looks in GlobalManagers, in line with the true passed last; Add_Global_Boost pairs
  // GlobalUpgrades with false. The two must stay matched, or an upgrade could be looked for in the
  // wrong list.
  if (gm && (Allow_MultiplePurchases() || !Listed(gm->GlobalManagers, this)))
    gm->AddGlobalUpgrade(this, AddGlobalIcon, true);
}

void UpgradeModule::Add_Global_Boost(bool AddGlobalIcon) {
  GameManager* gm = gameManager();
  if (gm && (Allow_MultiplePurchases() || !Listed(gm->GlobalUpgrades, this)))
    gm->AddGlobalUpgrade(this, AddGlobalIcon, false);
}

// Without a profile the answer is false, as in the two methods below, so such an upgrade counts as
// one that is bought once.
bool UpgradeModule::Allow_MultiplePurchases() const {
  return Upgrade_Profile && Upgrade_Profile->Can_PurchaseAgain;
}
bool UpgradeModule::Allow_AutoCollect() const {
  return Upgrade_Profile && Upgrade_Profile->Can_AutoCollect;
}
bool UpgradeModule::Allow_LevelProgress() const {
  return Upgrade_Profile && Upgrade_Profile->Can_LevelUp_Upgrade;
}

// A receiver is kept once found. While there is none, Registered is asked at each call, so one
// that registers late is still used.
StatsReceiver* UpgradeModule::statsManager() {
  if (StatsReceiver* s = m_statsManager.get()) return s;
  StatsReceiver* s = StatsReceiver::Registered.get();
  if (s) m_statsManager.reset(s);
  return s;
}

void UpgradeModule::ReportStats(const std::vector<Profile::UpgradeProfile::StatType>& stats,
                                double amount) {
  if (!Upgrade_Profile || !Upgrade_Profile->useStats) return;
  StatsReceiver* receiver = statsManager();
  if (!receiver) {
    // The action goes ahead without the statistics.
    host().log.error(kStatsMissing);
    return;
  }
  // Each statistic gets the whole amount, not a share: a price of 100 with two statistics passes
  // 100 to both.
  for (size_t i = 0; i < stats.size(); ++i) receiver->Increase_Stat(stats[i], amount);
}

void UpgradeModule::PlayRandom(const std::vector<engine::AudioClip*>& clips) {
  if (clips.empty()) return;
  ModuleFX* fx = moduleFX();
  if (!fx) return;
  // The pick is used directly as an index, so Range must leave out its upper bound: with 3 clips,
  // 0 to 2. The empty list has been turned away above, so the range is never empty.
  const int pick = host().random.Range(0, static_cast<int>(clips.size()));
  fx->Play_SFX(clips[static_cast<size_t>(pick)], 0.75f, false);
}

// ---- persistence ------------------------------------------------------------------------------

void UpgradeModule::Load() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  // A profile that does not use saving returns before HasLoaded is touched, and OnLoad does not
  // fire.
  if (!p || !p->useSaveLoad) return;
  HasLoaded = false;
  // Forgets what was last written, so the next Save writes all four values.
  written_ = {};
  const engine::KeyValueStore* store = host().store.get();
  engine::Log& log = host().log;
  if (store) {
    // Starts from the present IsOwned, which stays as it is unless a value is read. Any number
    // other than 0 counts as owned.
    int32_t owned = IsOwned ? 1 : 0;
    if (StoredValue::read(*store, p->IsOwned_SaveName, owned, INT32_MIN, INT32_MAX, "UpgradeModule",
                          log))
      IsOwned = owned != 0;
    // Each purchase is applied again at every start: a count past what can be bought would take
    // the start's time and memory.
    StoredValue::read(*store, p->OwnedTotal_SaveName, OwnedTotal, 0, kMaxPurchases, "UpgradeModule",
                      log);
  }
  Speed_Multiplier = p->Speed_Multiplier;
  Collect_Multiplier = p->Collect_Multiplier;
  if (store) {
    // The level is read into the profile itself, not into the card, so whatever shares the profile
    // sees it. The max with 1 keeps the range valid when Level_Max is below 1.
    StoredValue::read(*store, p->Level_SaveName, p->Level_Current, 1, std::max(1, p->Level_Max),
                      "UpgradeModule", log);
    // Follows the change of Level_Current, as it does in LevelUpRoutine and KeepOrClear; code that
    // changes the level elsewhere should do the same.
    LevelMoved();
    StoredValue::read(*store, p->LevelProgress_SameName, p->LevelUp_Progress, 0,
                      std::max(0, p->Upgrades_ToLevelUp), "UpgradeModule", log);
  }
  // Set even when there is no store: the card then runs on its authored values. It precedes
  // OnLoad, so listeners see a loaded card.
  HasLoaded = true;
  OnLoad.invoke();
}

// Points into the profile, not to a copy, so the result must not be used after the profile is
// gone. Null means there is no profile.
const std::string* UpgradeModule::Icon() const {
  return Upgrade_Profile ? &Upgrade_Profile->Icon : nullptr;
}

std::optional<int32_t> UpgradeModule::LevelCurrent() const {
  if (!Upgrade_Profile) return std::nullopt;
  return Upgrade_Profile->Level_Current;
}

bool UpgradeModule::CanAutoCollect() const {
  return Upgrade_Profile && Upgrade_Profile->Can_AutoCollect;
}

// Makes the link from the business's side, by identity of the profile; SetupUpgrade makes the same
// link by searching the manager's list.
void UpgradeModule::AttachIfFor(BusinessModule& business) {
  if (Upgrade_Profile && Upgrade_Profile->Business_Profile == business.Business_Profile)
    business_Module = &business;
}

void UpgradeModule::Save() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p || !p->useSaveLoad) return;
  if (engine::KeyValueStore* store = host().store.get()) {
    // In the level-up frame the level is raised already and the progress about to start anew.
    const Written now{store,      Edits(),          IsOwned ? 1 : 0,
                      OwnedTotal, p->Level_Current, LevelingUp() ? 0 : p->LevelUp_Progress};
    // A value is written again only when it moved since the last write to this store; a world
    // edit (the runner's set, call or store command) may have changed the store or a key's name.
    const bool all = written_.store != store || written_.edits != now.edits;
    if (all || written_.owned != now.owned) store->set_int(p->IsOwned_SaveName, now.owned);
    if (all || written_.total != now.total) store->set_int(p->OwnedTotal_SaveName, now.total);
    if (all || written_.level != now.level) store->set_int(p->Level_SaveName, now.level);
    if (all || written_.progress != now.progress)
      store->set_int(p->LevelProgress_SameName, now.progress);
    written_ = now;
  }
  // Fires also when there is no store to write to.
  OnSave.invoke();
}

// Needs a profile, which both callers have checked. For each group, keeping writes the present
// value to the store and clearing deletes the key.
void UpgradeModule::KeepOrClear(bool keepIsOwned, bool keepOwnedTotal, bool keepLevelProgress) {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  // The store is changed here without going through Save. If the old record stayed, a later Save
  // could find its values unchanged and skip a key that has just been deleted.
  written_ = {};
  engine::KeyValueStore* store = host().store.get();
  auto drop = [store](const std::string& key) {
    if (store && store->has(key)) store->delete_key(key);
  };
  if (keepIsOwned) {
    if (store) store->set_int(p->IsOwned_SaveName, IsOwned ? 1 : 0);
  } else {
    // Only the key goes: IsOwned keeps its value in memory, and so does OwnedTotal below. The
    // level group differs, as its values are reset too.
    drop(p->IsOwned_SaveName);
  }
  if (keepOwnedTotal) {
    if (store) store->set_int(p->OwnedTotal_SaveName, OwnedTotal);
  } else {
    drop(p->OwnedTotal_SaveName);
  }
  if (keepLevelProgress) {
    if (store) {
      store->set_int(p->Level_SaveName, p->Level_Current);
      store->set_int(p->LevelProgress_SameName, p->LevelUp_Progress);
    }
  } else {
    drop(p->Level_SaveName);
    drop(p->LevelProgress_SameName);
    // Done with or without a store, so the card returns to level 1 and no progress in the running
    // game as well.
    p->Level_Current = 1;
    LevelMoved();
    p->LevelUp_Progress = 0;
  }
}

// Does not ask for useSaveLoad, unlike LevelUpSave, so the keys are handled for a profile that
// does not save too.
void UpgradeModule::ResetEverything() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  KeepOrClear(p->Save_IsOwned_OnResetEverything, p->Save_OwnedTotal_OnResetEverything,
              p->Save_LevelProgress_OnResetEverything);
  OnResetEverything.invoke();
}

void UpgradeModule::LevelUpSave() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p || !p->useSaveLoad) return;
  // The same work as ResetEverything, but governed by the profile's OnLevelUp switches, so each
  // occasion can keep different values.
  KeepOrClear(p->Save_IsOwned_OnLevelUp, p->Save_OwnedTotal_OnLevelUp,
              p->Save_LevelProgress_OnLevelUp);
  OnLevelUpSave.invoke();
}

// ---- reflection -------------------------------------------------------------------------------

const engine::TypeInfo& UpgradeModule::static_type() {
  using U = UpgradeModule;
  // Built once, at the first call, and then shared. The quoted names are plain strings that do not
  // follow a renamed member, so code that finds members by name depends on them staying the same.
  // A member missing from this list cannot be reached through it.
  static const engine::TypeInfo t =
      engine::TypeBuilder<U>("UpgradeModule", &BusinessUpgrade::static_type())
          .field("Upgrade_Profile", &U::Upgrade_Profile)
          .field("business_Module", &U::business_Module)
          .field("UpgradePurchaseButton", &U::UpgradePurchaseButton)
          .field("UpgradePurchaseButtonText", &U::UpgradePurchaseButtonText)
          .field("UpgradeCostText", &U::UpgradeCostText)
          .field("UpgradeMultiText", &U::UpgradeMultiText)
          .field("UpgradeNameText", &U::UpgradeNameText)
          .field("UpgradeTypeText", &U::UpgradeTypeText)
          .field("UpgradeLevelText", &U::UpgradeLevelText)
          .field("AutoCollectIcon", &U::AutoCollectIcon)
          .field("IconRoot", &U::IconRoot)
          .field("BusinessIconRoot", &U::BusinessIconRoot)
          .field("LockedImage", &U::LockedImage)
          .field("UpgradeLevelRoot", &U::UpgradeLevelRoot)
          .field("UpgradeLevelImage", &U::UpgradeLevelImage)
          .field("UpgradeUpgradeButton", &U::UpgradeUpgradeButton)
          .field("UpgradeUpgradeButtonText", &U::UpgradeUpgradeButtonText)
          .field("UpgradeUpgradeProgressBar", &U::UpgradeUpgradeProgressBar)
          .field("UpgradeUpgradeProgressText", &U::UpgradeUpgradeProgressText)
          .field("Speed_Multiplier", &U::Speed_Multiplier)
          .field("Collect_Multiplier", &U::Collect_Multiplier)
          .event("OnAwake", &U::OnAwake)
          .event("OnStart", &U::OnStart)
          .event("OnSetup", &U::OnSetup)
          .event("OnPurchase", &U::OnPurchase)
          .event("OnUpgrade", &U::OnUpgrade)
          .event("OnUpgradedMax", &U::OnUpgradedMax)
          .event("OnLoad", &U::OnLoad)
          .event("OnSave", &U::OnSave)
          .event("OnLevelUpSave", &U::OnLevelUpSave)
          .event("OnResetEverything", &U::OnResetEverything)
          .field("IsOwned", &U::IsOwned)
          .field("OwnedTotal", &U::OwnedTotal)
          .field("HasLoaded", &U::HasLoaded)
          .method("Init", &U::Init)
          .method("Subscribe", &U::Subscribe)
          .method("UnSubscribe", &U::UnSubscribe)
          .method("SetupUI", &U::SetupUI)
          .method("DeActivate_UpgradePurchaseButton", &U::DeActivate_UpgradePurchaseButton)
          .method("Activate_UpgradePurchaseButton", &U::Activate_UpgradePurchaseButton)
          .method("DeActivate_LockedImage", &U::DeActivate_LockedImage)
          .method("Activate_LockedImage", &U::Activate_LockedImage)
          .method("Update_UI", &U::Update_UI)
          .method("Update_LevelUp", &U::Update_LevelUp)
          .method("PurchaseUpgrade", &U::PurchaseUpgrade)
          .method("SetupUpgradeSS", &U::SetupUpgradeSS)
          .method("SetupUpgrade", &U::SetupUpgrade)
          .method("Upgrade_Init", &U::Upgrade_Init)
          .method("UpgradeLevelUp", &U::UpgradeLevelUp)
          .method("UpgradeUpgradeLevel", &U::UpgradeUpgradeLevel)
          .method("Load", &U::Load)
          .method("Save", &U::Save)
          .method("ResetEverything", &U::ResetEverything)
          .method("LevelUpSave", &U::LevelUpSave)
          .method("Add_Upgrade_Save", &U::Add_Upgrade_Save)
          .method("Add_Global_Boost", &U::Add_Global_Boost)
          .method("Add_Global_Manager", &U::Add_Global_Manager)
          .method("Add_Manager_To_Business", &U::Add_Manager_To_Business)
          .method("Add_Boost_To_Business", &U::Add_Boost_To_Business)
          .method("Add_Business_SpeedMulti", &U::Add_Business_SpeedMulti)
          .method("Add_Business_CollectMulti", &U::Add_Business_CollectMulti)
          .method("Add_Global_SpeedMulti", &U::Add_Global_SpeedMulti)
          .method("Add_Global_CollectMulti", &U::Add_Global_CollectMulti)
          .method("Allow_MultiplePurchases", &U::Allow_MultiplePurchases)
          .method("Allow_AutoCollect", &U::Allow_AutoCollect)
          .method("Allow_LevelProgress", &U::Allow_LevelProgress)
          .build();
  return t;
}

}  // namespace Morvik
