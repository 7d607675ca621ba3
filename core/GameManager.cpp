// The game manager: start-up order, frame and focus hooks, registries and global multipliers.
#include "core/GameManager.h"

#include "core/NumberFormat.h"
#include "core/Money.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

// Runs the game manager's life cycle and keeps the lists in which businesses, upgrades and modules
// register themselves. Creation claims the shared instance and sets the start cash; start loads
// the saved game, prepares the UI and launches a routine that waits for scenes and businesses over
// several frames. The flags that routine sets decide what the frame hook may do. Scene helpers
// such as the fader, the view and the menu are looked up on first use and kept in handles, and
// callers do nothing when one is absent.
engine::Ref<GameManager> GameManager::Instance;

// Only a manager that finds Instance empty claims it, but a later one still sets its start cash
// and raises its own OnAwake. The cash comes first, so listeners of OnAwake run after it has been
// set.
void GameManager::on_create() {
  if (!Instance) Instance.reset(this);
  Set_StartCash();
  OnAwake.invoke();
}

// The order matters: the saved game is loaded before the level and currency displays are set up,
// so that they can show loaded values, and the routine starts last, when buttons are already
// connected.
void GameManager::on_start() {
  if (useSaveLoad) Load();
  // Cleared ahead of SetupLevelUI and the routine. Cleared any later, it could wipe out a true set
  // in between, and StartDelay would then go on waiting.
  hasLoadedAllScenes = false;
  SetupLevelUI();
  // These two lines can only hide a global panel; with the option on, the panel keeps whatever
  // state the scene gave it.
  if (!UseGlobal_ManagersUI && GlobalManagerUI) GlobalManagerUI->SetActive(false);
  if (!UseGlobal_UpgradessUI && GlobalUpgradeUI) GlobalUpgradeUI->SetActive(false);
  Subscribe();
  FadeIn();
  UpdateCurrencyUI(Start_Currency);
  start_routine(StartDelay());
}

// A coroutine that gives control back each frame while it waits. It passes three gates in order:
// all scenes loaded, at least one business registered, and each registered business loaded.
engine::Routine GameManager::StartDelay() {
  while (!hasLoadedAllScenes) co_await engine::next_frame();
  // Arrival, welcome rewards and OnStart run in this order within one step, since there is no wait
  // between them.
  ShowArrival();
  Start_WelcomeRewards();
  OnStart.invoke();
  // Set after the welcome rewards have been started, because from here on the frame hook calls
  // Update_Rewards. It does not wait for the businesses; hasLoadedAllBusinesses marks that later
  // point.
  HasLoaded = true;
  while (Business.empty()) co_await engine::next_frame();
  // Walks by index and reads the size again each round, because AddBusiness may append while the
  // routine is suspended, which would invalidate iterators. If two businesses are present and a
  // third arrives during the wait on the second, the third is waited for as well. The handle is
  // tested again after each wait, so one that has become empty is passed over.
  for (size_t i = 0; i < Business.size(); ++i) {
    while (Business[i] && !Business[i]->ModuleLoaded()) co_await engine::next_frame();
  }
  // Covers the businesses known when the loop ended; one added afterwards does not turn the flag
  // back here.
  hasLoadedAllBusinesses = true;
}

// The reward timers wait for HasLoaded, but the income display does not: it is refreshed in any
// frame that finds incomeMoved_ set, so many changes between two frames cost one refresh.
void GameManager::on_frame() {
  if (HasLoaded) Update_Rewards();
  if (incomeMoved_) UpdateIncomeUI();
}

// Saves when focus is lost and does nothing when it returns.
void GameManager::on_focus(bool hasFocus) {
  if (!hasFocus) Save();
}

void GameManager::on_quit() {
  // Closing the game, however it is closed, keeps what was played since the last save; before
  // the saved game was loaded there is nothing to keep.
  if (storeRead_) Save();
}

// Connects the hourly claim button and the add button of each currency panel. Each call adds
// handlers again, so UnSubscribe belongs between two calls. The handlers capture this manager by
// pointer and must not be called after it is gone.
void GameManager::Subscribe() {
  if (RewardGiver* rewards = rewardManager(); UseHourlyReward && rewards)
    if (engine::Button* claim = rewards->HourlyClaimButton())
      claim->onClick.add([this] { CollectHourlyReward(); });
  for (auto& rec : Currency) {
    // The list may hold empty records, and a record may have no panel or its panel no button; each
    // of these is skipped without ending the loop.
    if (!rec) continue;
    CurrencyPanelPrefab* panel = rec->CurrencyPrefab.get();
    if (panel && panel->CurrencyAddButton)
      panel->CurrencyAddButton->onClick.add([this] { OpenShopUI(); });
  }
}

// Mirrors the walk of Subscribe, but remove_all clears the whole click list of a button, including
// handlers that other code added. UseHourlyReward has to be the same as it was at Subscribe, or
// the claim button is left out.
void GameManager::UnSubscribe() {
  if (RewardGiver* rewards = rewardManager(); UseHourlyReward && rewards)
    if (engine::Button* claim = rewards->HourlyClaimButton()) claim->onClick.remove_all();
  for (auto& rec : Currency) {
    if (!rec) continue;
    CurrencyPanelPrefab* panel = rec->CurrencyPrefab.get();
    if (panel && panel->CurrencyAddButton) panel->CurrencyAddButton->onClick.remove_all();
  }
}

// The search runs while the handle is empty, so a fader that appears later is still found, and a
// scene without one is searched again at each call.
ScreenFader* GameManager::sceneFader() {
  if (!m_sceneFader) m_sceneFader.reset(world().find_component<ScreenFader>());
  return m_sceneFader.get();
}

// Asks for the ViewFocus base, which CameraController implements, so the manager can direct the
// view without knowing the camera class. The result may be null.
ViewFocus* GameManager::viewFocus() {
  if (!m_viewFocus) m_viewFocus.reset(world().find_component<ViewFocus>());
  return m_viewFocus.get();
}

// Uses the same black at full alpha as FadeOut; the two true flags are what sets the directions
// apart.
void GameManager::FadeIn() {
  if (ScreenFader* fader = sceneFader()) fader->FadeAndLoadLevel({0, 0, 0, 1}, true, true);
}

// Starts the fade and returns without waiting for its end, so a caller that changes scene has to
// arrange its own delay.
void GameManager::FadeOut() {
  if (ScreenFader* fader = sceneFader()) fader->FadeAndLoadLevel({0, 0, 0, 1}, false, false);
}

// Hands the target on as it is, null included, and does nothing in a scene without a view.
void GameManager::Show_Object(engine::Object* target) {
  if (ViewFocus* view = viewFocus()) view->Show_Object(target);
}

// Looks for a menu by visiting all of them, and only while no menu is held.
MainMenu* GameManager::uiManager() {
  if (!m_uiManager)
    world().for_each<MainMenu>([this](MainMenu& m) {
      // The visit does not stop at a hit, so this test is what keeps the first menu; without it
      // the last one visited would win.
      if (!m_uiManager) m_uiManager.reset(&m);
    });
  return m_uiManager.get();
}

void GameManager::OpenShopUI() {
  MainMenu* menu = uiManager();
  if (!menu) return;
  // An open menu only turns to the shop; toggling it would close it.
  if (!menu->MenuOpen()) menu->OpenCloseMainPanelUI();
  // Chosen after the menu has been opened if need be, so both paths end on the same panel.
  menu->OpenPanelUI(2);
}

// The upgrade object is shown before the business joins the list. The first entry also releases
// StartDelay from its wait for a non-empty list. Repeats are not filtered, so a business should be
// added once.
void GameManager::AddBusiness(GameModule* BusinessToAdd) {
  if (!BusinessToAdd) return;
  ShowBusinessUpgrades(*BusinessToAdd);
  Business.emplace_back(BusinessToAdd);
}

// The link runs over names: the business object's name finds its station, and the station's link
// names the upgrade object to switch on. Renaming a business object in the scene therefore breaks
// the match.
void GameManager::ShowBusinessUpgrades(GameModule& business) {
  // The search is not limited to root objects. When the named object is not found, myObj becomes
  // empty and nothing is activated.
  if (const Openings::Station* s = openings().Find(business.object().name());
      s && !s->link->Upgrade.empty())
    myObj.reset(FindObject(s->link->Upgrade, false));
  if (myObj) myObj->SetActive(true);
}

// Stores the pointer without a test for null or repeats, so code that walks this list must test
// each entry.
void GameManager::AddUpgrade(GameModule* UpgradeToAdd) {
  Upgrade.emplace_back(UpgradeToAdd);
}

// Keeps a list apart from AddUpgrade; an upgrade passed here does not appear in Upgrade as well.
void GameManager::AddUpgrade_IsBusinessUpgrade(GameModule* UpgradeToAdd) {
  UpgradesForBusiness.emplace_back(UpgradeToAdd);
}

// Registers the upgrade first and treats its icon as optional: any later return leaves it in
// GlobalManagers or GlobalUpgrades. IsManager picks the list, the icon's parent and the option
// that must be on.
void GameManager::AddGlobalUpgrade(GameModule* UpgradeType, bool DisplayGlobalIcon,
                                   bool IsManager) {
  if (!UpgradeType) return;
  engine::Object* root = nullptr;
  bool wanted = false;
  if (IsManager) {
    GlobalManagers.emplace_back(UpgradeType);
    root = GlobalManagers_Root.get();
    // Both the global option and the caller must want the icon. With UseGlobal_ManagersUI off, a
    // manager passed with DisplayGlobalIcon true is still listed but gets no icon.
    wanted = UseGlobal_ManagersUI && DisplayGlobalIcon;
  } else {
    GlobalUpgrades.emplace_back(UpgradeType);
    root = GlobalUpgrades_Root.get();
    wanted = DisplayGlobalIcon && UseGlobal_UpgradessUI;
  }
  // Instantiating needs a parent, a prefab name and the asset service, so all are tested before
  // anything is created.
  if (!wanted || !root || Icon_Prefab.empty() || !host().assets) return;
  engine::Object* icon = host().assets->instantiate(world(), Icon_Prefab, root);
  if (!icon) return;
  // May be null, in which case the new icon keeps the sprite its prefab came with.
  const std::string* sprite = UpgradeType->Icon();
  if (auto* image = icon->get_component_in_children<engine::Image>(); image && sprite)
    image->sprite = *sprite;
}

// Unlike the other Add methods this one refuses repeats, so a module may call it more than once.
// The search is linear, so adding n modules takes on the order of n squared comparisons.
void GameManager::AddModule(GameModule* ModuleToAdd) {
  if (!ModuleToAdd) return;
  for (const auto& m : Modules)
    if (m == ModuleToAdd) return;
  Modules.emplace_back(ModuleToAdd);
}

// Built on the first call from the opening chains the asset service lists at that moment, then
// kept; chains loaded afterwards are not taken in. The downcast relies on the service returning
// only assets of the type asked for.
const Openings& GameManager::openings() {
  if (!openings_) {
    std::vector<const Profile::OpeningChain*> chains;
    if (host().assets)
      for (engine::Asset* a : host().assets->all(Profile::OpeningChain::static_type()))
        chains.push_back(static_cast<const Profile::OpeningChain*>(a));
    // Also done with an empty chain list when there is no asset service, so callers always get an
    // object and lookups simply find nothing.
    openings_ = std::make_unique<Openings>(chains, host().log);
  }
  return *openings_;
}

// Static, so it can be called without a manager at hand, but it searches the world of Instance and
// returns null until a manager has been created.
engine::Object* GameManager::FindObject(const std::string& name, bool bOnlyRoot) {
  GameManager* gm = Instance.get();
  if (!gm) return nullptr;
  return gm->world().find_object(name, bOnlyRoot);
}

// Matches by name, not by identity, and returns the first hit, while CurrencyRecord keeps the last
// one. With the same name at 0 and 3, this returns record 0 and CurrencyRecord returns record 3,
// so names should be unique.
GameCurrency* GameManager::FindCurrency(const Profile::Currencys* currency) const {
  if (!currency) return nullptr;
  for (const auto& rec : Currency)
    if (rec && rec->Name == currency->Name) return rec.get();
  return nullptr;
}

const engine::TypeInfo& GameManager::static_type() {
  using GM = GameManager;
  // Built once, on the first call. Methods listed here can be reached by name from reflection, so
  // removing or renaming an entry affects users that the C++ compiler cannot point out.
  static const engine::TypeInfo t =
      engine::TypeBuilder<GM>("GameManager", &engine::Component::static_type())
          .field("RewardValueSum", &GM::RewardValueSum)
          .field("SponsorValueSum", &GM::SponsorValueSum)
          .field("SponsorValue_Share", &GM::SponsorValue_Share)
          .field("myObj", &GM::myObj)
          .field("useStartCash", &GM::useStartCash)
          .field("Start_Business", &GM::Start_Business)
          .field("Start_Currency", &GM::Start_Currency)
          .field("StartCashAmountBase", &GM::StartCashAmountBase)
          .field("startCashCurves", &GM::startCashCurves)
          .field("StartCashAmount", &GM::StartCashAmount)
          .field("currencysToUse", &GM::currencysToUse)
          .field("Currency", &GM::Currency)
          .field("canuse", &GM::canuse)
          .field("currencyPanelPrefab", &GM::currencyPanelPrefab)
          .field("CurrencyPrefabRoot", &GM::CurrencyPrefabRoot)
          .field("currencyPanelPrefabList", &GM::currencyPanelPrefabList)
          .field("GlobalSpeedM", &GM::GlobalSpeedM)
          .field("GlobalCollectM", &GM::GlobalCollectM)
          .field("UseGlobal_ManagersUI", &GM::UseGlobal_ManagersUI)
          .field("UseGlobal_UpgradessUI", &GM::UseGlobal_UpgradessUI)
          .field("GlobalManagerUI", &GM::GlobalManagerUI)
          .field("GlobalUpgradeUI", &GM::GlobalUpgradeUI)
          .field("Icon_Prefab", &GM::Icon_Prefab)
          .field("GlobalManagers_Root", &GM::GlobalManagers_Root)
          .field("GlobalUpgrades_Root", &GM::GlobalUpgrades_Root)
          .field("Level", &GM::Level)
          .field("MaxLevel", &GM::MaxLevel)
          .field("LevelUIText", &GM::LevelUIText)
          .field("IncomeText", &GM::IncomeText)
          .field("ScenesToLoadAtLevel", &GM::ScenesToLoadAtLevel)
          .property<double>(
              "TotalAmountCollected", [](GM& g) { return g.TotalAmountCollected; },
              [](GM& g, double v) {
                // A reflected write hands Money::Finite the new value and the present total, and
                // stores what it returns, where a plain field would take the value directly.
                g.TotalAmountCollected = Money::Finite(v, g.TotalAmountCollected);
              })
          .property<double>(
              "LevelAmountCollected", [](GM& g) { return g.LevelAmountCollected; },
              [](GM& g, double v) {
                // The level's sum gets the same treatment as the overall total; the two are stored
                // separately, and writing one does not adjust the other.
                g.LevelAmountCollected = Money::Finite(v, g.LevelAmountCollected);
              })
          .field("LevelUpButton", &GM::LevelUpButton)
          .field("LevelProgressBar", &GM::LevelProgressBar)
          .field("LevelProgressText", &GM::LevelProgressText)
          .field("amountRequiredCurves", &GM::amountRequiredCurves)
          .field("BaseAmountRequired", &GM::BaseAmountRequired)
          .field("LevelProgressRequired", &GM::LevelProgressRequired)
          .field("UseIdleCollection", &GM::UseIdleCollection)
          .field("IdleCashC", &GM::IdleCashC)
          .field("Idle_Currency", &GM::Idle_Currency)
          .field("ShowWelcomeBack", &GM::ShowWelcomeBack)
          .field("MessageID", &GM::MessageID)
          .field("UseLevelUpReward", &GM::UseLevelUpReward)
          .field("LevelUpRewardID", &GM::LevelUpRewardID)
          .field("UseDailyReward", &GM::UseDailyReward)
          .field("DailyRewardID", &GM::DailyRewardID)
          .field("MaxDays", &GM::MaxDays)
          .field("Days", &GM::Days)
          .field("RewardDay", &GM::RewardDay)
          .field("RewardHour", &GM::RewardHour)
          .field("RewardMinutes", &GM::RewardMinutes)
          .field("RewardSeconds", &GM::RewardSeconds)
          .field("DailyCountdownTimer", &GM::DailyCountdownTimer)
          .field("UseHourlyReward", &GM::UseHourlyReward)
          .field("HourlyRewardID", &GM::HourlyRewardID)
          .field("InitialHourlyCountdownTimer", &GM::InitialHourlyCountdownTimer)
          .field("HourlyCountdownTimer", &GM::HourlyCountdownTimer)
          .field("useSaveLoad", &GM::useSaveLoad)
          .field("Level_SaveName", &GM::Level_SaveName)
          .field("AmountCollected_Total__SaveName", &GM::AmountCollected_Total__SaveName)
          .field("AmountCollected_SaveName", &GM::AmountCollected_SaveName)
          .field("ProgressBar_SaveName", &GM::ProgressBar_SaveName)
          .field("ResetHourlyDailyOnLevelUp", &GM::ResetHourlyDailyOnLevelUp)
          .field("ResetHourlyDailyOnResetAll", &GM::ResetHourlyDailyOnResetAll)
          .field("JustLevelUp_SaveName", &GM::JustLevelUp_SaveName)
          .field("LevelArrival_SaveName", &GM::LevelArrival_SaveName)
          .field("HourlyTimer_SaveName", &GM::HourlyTimer_SaveName)
          .field("HourlyYear_SaveName", &GM::HourlyYear_SaveName)
          .field("HourlyMonth_SaveName", &GM::HourlyMonth_SaveName)
          .field("HourlyDay_SaveName", &GM::HourlyDay_SaveName)
          .field("HourlyHours_SaveName", &GM::HourlyHours_SaveName)
          .field("HourlyMinutes_SaveName", &GM::HourlyMinutes_SaveName)
          .field("HourlySeconds_SaveName", &GM::HourlySeconds_SaveName)
          .field("DailyDaysPlayed_SaveName", &GM::DailyDaysPlayed_SaveName)
          .field("DailyTimer_SaveName", &GM::DailyTimer_SaveName)
          .field("DailyYear_SaveName", &GM::DailyYear_SaveName)
          .field("DailyMonth_SaveName", &GM::DailyMonth_SaveName)
          .field("DailyDay_SaveName", &GM::DailyDay_SaveName)
          .field("DailyHours_SaveName", &GM::DailyHours_SaveName)
          .field("DailyMinutes_SaveName", &GM::DailyMinutes_SaveName)
          .field("DailySeconds_SaveName", &GM::DailySeconds_SaveName)
          .event("OnAwake", &GM::OnAwake)
          .event("OnStart", &GM::OnStart)
          .event("OnGiveReward", &GM::OnGiveReward)
          .event("OnLevelUp", &GM::OnLevelUp)
          .event("OnLevelUpDone", &GM::OnLevelUpDone)
          .event("OnLoad", &GM::OnLoad)
          .event("OnSave", &GM::OnSave)
          .event("OnResetAll", &GM::OnResetAll)
          .field("GlobalUpgrades", &GM::GlobalUpgrades)
          .field("GlobalManagers", &GM::GlobalManagers)
          .field("UpgradesForBusiness", &GM::UpgradesForBusiness)
          .field("Business", &GM::Business)
          .field("Upgrade", &GM::Upgrade)
          .field("Modules", &GM::Modules)
          .field("CurrencyList", &GM::CurrencyList)
          .field("HasJustLeveledUp", &GM::HasJustLeveledUp)
          .field("TimeAwaySeconds", &GM::TimeAwaySeconds)
          .field("IdleLedger", &GM::IdleLedger)
          .field("HasLoaded", &GM::HasLoaded)
          .field("hasLoadedAllScenes", &GM::hasLoadedAllScenes)
          .field("hasLoadedAllBusinesses", &GM::hasLoadedAllBusinesses)
          .field("ShowHelp", &GM::ShowHelp)
          .field("currentTab", &GM::currentTab)
          .field("tab_Strings", &GM::tab_Strings)
          .method("FadeIn", &GM::FadeIn)
          .method("FadeOut", &GM::FadeOut)
          .method("Show_Object", &GM::Show_Object)
          .method("ReloadScene", &GM::ReloadScene)
          .method("ReloadSavedGame", &GM::ReloadSavedGame)
          .method("Start_WelcomeRewards", &GM::Start_WelcomeRewards)
          .method("DisplayIdleCollected", &GM::DisplayIdleCollected)
          .method("GiveDailyReward", &GM::GiveDailyReward)
          .method("ShowWelcomeBackMessage", &GM::ShowWelcomeBackMessage)
          .method("InitHourlyBonus", &GM::InitHourlyBonus)
          .method("CollectHourlyReward", &GM::CollectHourlyReward)
          .method("IdleTimeAwayValue", &GM::IdleTimeAwayValue)
          .method("sumValueNull", &GM::sumValueNull)
          .method("sumValueSponsor", &GM::sumValueSponsor)
          .method("CollectSponsorValue", &GM::CollectSponsorValue)
          .method("UnSubscribe", &GM::UnSubscribe)
          .method("CanLevelUp", &GM::CanLevelUp)
          .method("SetupStartCash", &GM::SetupStartCash)
          .method("SetupCurrencys", &GM::SetupCurrencys)
          .method("Create_CurrencyUI", &GM::Create_CurrencyUI)
          .method("SetupLevelProgressRequired", &GM::SetupLevelProgressRequired)
          .method("ResetLevelUI", &GM::ResetLevelUI)
          .method("LevelUp", &GM::LevelUp)
          .method("StartLevelUp", &GM::StartLevelUp)
          .method("Update_Rewards", &GM::Update_Rewards)
          .method("UpdateProgressUI", &GM::UpdateProgressUI)
          .method("UpdateCurrencyUI", &GM::UpdateCurrencyUI)
          .method("IncomePerSecond", &GM::IncomePerSecond)
          .method("UpdateIncomeUI", &GM::UpdateIncomeUI)
          .method("AddBusiness", &GM::AddBusiness)
          .method("AddUpgrade", &GM::AddUpgrade)
          .method("AddUpgrade_IsBusinessUpgrade", &GM::AddUpgrade_IsBusinessUpgrade)
          .method("AddGlobalUpgrade", &GM::AddGlobalUpgrade)
          .method("AddModule", &GM::AddModule)
          .method("OpenShopUI", &GM::OpenShopUI)
          .method("Setup_Curves_StartCash", &GM::Setup_Curves_StartCash)
          .method("Setup_Curves_AmountRequired", &GM::Setup_Curves_AmountRequired)
          .method("Load", &GM::Load)
          .method("MySave", &GM::MySave)
          .method("Save", &GM::Save)
          .method("ResetEverything", &GM::ResetEverything)
          .method("LevelUpSave", &GM::LevelUpSave)
          .static_method("FindObject", &GM::FindObject)
          .build();
  return t;
}

}  // namespace Morvik
