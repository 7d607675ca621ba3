// The game manager: start-up order, frame loop, registries, global multipliers, currencies,
// the player level, saving and the rewards for time away.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/GameModule.h"
#include "core/MainMenu.h"
#include "core/LevelScenes.h"
#include "core/NumberFormat.h"
#include "core/OpeningChain.h"
#include "core/OwnedProfile.h"
#include "core/RewardGiver.h"
#include "core/ScreenFader.h"
#include "core/ViewFocus.h"
#include "platform/assets.h"
#include "platform/component.h"
#include "platform/curve.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace engine {
class KeyValueStore;
struct DateTime;
}  // namespace engine

namespace Morvik {

// One business's earnings while the player was away.
struct IdleEarning {
  static const engine::TypeInfo& static_type();
  std::string Business;
  double Amount = 0;
};

class GameManager : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first game manager created.
  static engine::Ref<GameManager> Instance;
  // The largest amount read back from the store: any finite one.
  static constexpr double kMaxAmount = std::numeric_limits<double>::max();

  int RewardValueSum = 0;
  double SponsorValueSum = 0;
  // The share of the current level's requirement the sponsor pays (1: all of it).
  float SponsorValue_Share = 1;
  engine::Ref<engine::Object> myObj;
  bool useStartCash = true;
  Profile::OwnedProfile* Start_Business = nullptr;
  Profile::Currencys* Start_Currency = nullptr;
  double StartCashAmountBase = 100;
  engine::ValueCurve startCashMultiplierCurve;
  std::vector<CurvePrefab> startCashCurves{{1, 1}, {100, 100}};
  std::vector<double> StartCashAmount;
  std::vector<Profile::Currencys*> currencysToUse;
  std::vector<std::shared_ptr<GameCurrency>> Currency;
  bool canuse = true;
  engine::TemplateRef currencyPanelPrefab;
  engine::Ref<engine::Object> CurrencyPrefabRoot;
  std::vector<engine::Ref<CurrencyPanelPrefab>> currencyPanelPrefabList;
  float GlobalSpeedM = 1;
  float GlobalCollectM = 1;
  bool UseGlobal_ManagersUI = true;
  bool UseGlobal_UpgradessUI = true;
  engine::Ref<engine::Object> GlobalManagerUI;
  engine::Ref<engine::Object> GlobalUpgradeUI;
  engine::TemplateRef Icon_Prefab;
  engine::Ref<engine::Object> GlobalManagers_Root;
  engine::Ref<engine::Object> GlobalUpgrades_Root;
  float Level = 0;
  float MaxLevel = 100;
  engine::Ref<engine::Text> LevelUIText;
  const engine::Text* incomeLabel_ = nullptr;  // the label and rate the income was last shown on
  double incomeShown_ = -1;
  bool incomeMoved_ = true;  // a business's automatic rate moved since the label was refreshed
  std::vector<LevelScenes> ScenesToLoadAtLevel;
  std::vector<std::shared_ptr<engine::AsyncLoad>> asyncLoad;
  double TotalAmountCollected = 0;
  double LevelAmountCollected = 0;
  engine::Ref<engine::Button> LevelUpButton;
  engine::Ref<engine::Slider> LevelProgressBar;
  engine::Ref<engine::Text> LevelProgressText;
  engine::ValueCurve AmountRequired_Multiplier;
  std::vector<CurvePrefab> amountRequiredCurves{
      {1, 1},   {9, 1},   {10, 2},  {11, 2},  {25, 5},  {39, 5},  {40, 10}, {49, 10},  {50, 20},
      {59, 20}, {60, 25}, {74, 25}, {75, 50}, {89, 50}, {90, 75}, {99, 75}, {100, 100}};
  double BaseAmountRequired = 1000;
  std::vector<double> LevelProgressRequired;
  bool UseIdleCollection = true;
  double IdleCashC = 0;
  std::vector<Profile::Currencys*> Idle_Currency;
  bool ShowWelcomeBack = true;
  int MessageID = -1;
  bool UseLevelUpReward = true;
  int LevelUpRewardID = -1;
  bool UseDailyReward = true;
  int DailyRewardID = -1;
  int MaxDays = 7;
  int Days = 0;
  int RewardDay = 1, RewardHour = 24, RewardMinutes = 1440, RewardSeconds = 86400;
  float DailyCountdownTimer = 86400;
  bool UseHourlyReward = true;
  int HourlyRewardID = -1;
  float InitialHourlyCountdownTimer = 14400;
  float HourlyCountdownTimer = 0;
  bool useSaveLoad = true;
  std::string Level_SaveName = "Level_UserLevel";
  std::string AmountCollected_Total__SaveName = "Level_AmountCollected_Total";
  std::string AmountCollected_SaveName = "Level_AmountCollected";
  std::string ProgressBar_SaveName = "Level_ProgressBar";
  bool ResetHourlyDailyOnLevelUp = false;
  bool ResetHourlyDailyOnResetAll = true;
  std::string JustLevelUp_SaveName = "HasJustLeveledUp";
  // The level a reload after a level-up arrived at, until its start has shown what it opened.
  std::string LevelArrival_SaveName = "Level_Arrival";
  std::string HourlyTimer_SaveName = "Hourly_Timer";
  std::string HourlyYear_SaveName = "LastPlayed_Year";
  std::string HourlyMonth_SaveName = "LastPlayed_Month";
  std::string HourlyDay_SaveName = "LastPlayed_Day";
  std::string HourlyHours_SaveName = "LastPlayed_Hours";
  std::string HourlyMinutes_SaveName = "LastPlayed_Minutes";
  std::string HourlySeconds_SaveName = "LastPlayed_Seconds";
  std::string DailyDaysPlayed_SaveName = "DaysPlayed";
  std::string DailyTimer_SaveName = "Daily_Timer";
  std::string DailyYear_SaveName = "LastOpened_Year";
  std::string DailyMonth_SaveName = "LastOpened_Month";
  std::string DailyDay_SaveName = "LastOpened_Day";
  std::string DailyHours_SaveName = "LastOpened_Hours";
  std::string DailyMinutes_SaveName = "LastOpened_Minutes";
  std::string DailySeconds_SaveName = "LastOpened_Seconds";
  engine::Event OnAwake, OnStart, OnGiveReward, OnLevelUp, OnLoad, OnSave, OnResetAll;
  // Invoked once StartLevelUp has raised the level (with the level-up reward: when it is
  // collected), where the scene hangs what shows the new level.
  engine::Event OnLevelUpDone;
  // The registries: upgrades (UpgradeModule) and businesses (BusinessModule), known here by what
  // the game manager asks of them; Modules holds the other managers with saved state.
  std::vector<engine::Ref<GameModule>> GlobalUpgrades;
  std::vector<engine::Ref<GameModule>> GlobalManagers;
  std::vector<engine::Ref<GameModule>> UpgradesForBusiness;
  std::vector<engine::Ref<GameModule>> Business;
  std::vector<engine::Ref<GameModule>> Upgrade;
  std::vector<engine::Ref<GameModule>> Modules;
  std::vector<std::shared_ptr<GameCurrency>> CurrencyList;
  bool HasJustLeveledUp = false;
  bool HasLoaded = false;
  bool hasLoadedAllScenes = false;
  bool hasLoadedAllBusinesses = false;
  // What the welcome-back of this start reports: the time away in seconds (-1 before it, or when
  // there is none) and the idle earnings per business, largest first, summing to IdleCashC.
  double TimeAwaySeconds = -1;
  std::vector<IdleEarning> IdleLedger;
  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> tab_Strings{"Currency", "Level",  "Rewards", "Globals",
                                       "Saving",   "Events", "Debug",   "Integrations"};

  // Host hooks.
 protected:
  void on_create() override;
  void on_start() override;
  void on_frame() override;
  void on_quit() override;

 public:
  void on_focus(bool hasFocus) override;

 protected:
  // Seconds since the last save before this start, either way round; saturates at the largest
  // 32-bit count.
  int32_t IdleTimeAwayValue();

 public:
  virtual void FadeIn();
  virtual void FadeOut();
  virtual void Start_WelcomeRewards();
  virtual void sumValueNull();
  virtual void sumValueSponsor();
  virtual void CollectSponsorValue();

 protected:
  virtual void Subscribe();

 public:
  virtual void UnSubscribe();

 protected:
  virtual void Set_StartCash();

 public:
  virtual bool CanLevelUp();
  virtual void DisplayIdleCollected();
  virtual void GiveDailyReward();
  virtual void ShowWelcomeBackMessage(bool UseIdleCollected, double IdleEarned);
  virtual void InitHourlyBonus();
  virtual void CollectHourlyReward();
  virtual void SetupStartCash();
  virtual void SetupCurrencys();
  virtual void Create_CurrencyUI();
  virtual void SetupLevelProgressRequired();
  virtual void ResetLevelUI();

 protected:
  virtual void SetupLevelUI();

 public:
  virtual void LevelUp();
  virtual void StartLevelUp();
  virtual void Update_Rewards();
  virtual void UpdateProgressUI();
  // The zoo's earnings per second from the businesses that collect on their own.
  double IncomePerSecond() const;
  // Shows IncomePerSecond on IncomeText; done in the frame after IncomeMoved.
  void UpdateIncomeUI();
  // A business's automatic earnings per second are not what they were.
  void IncomeMoved() { incomeMoved_ = true; }
  engine::Ref<engine::Text> IncomeText;
  virtual void UpdateCurrencyUI(Profile::Currencys* UpdateCurrency);
  virtual void AddUpgrade_IsBusinessUpgrade(GameModule* UpgradeToAdd);
  virtual void AddBusiness(GameModule* BusinessToAdd);
  // The first part of AddBusiness: shows the upgrade object of the business's chain link, or again
  // the one shown last when the business has none. For a business the list holds already.
  void ShowBusinessUpgrades(GameModule& business);
  virtual void AddUpgrade(GameModule* UpgradeToAdd);
  virtual void AddGlobalUpgrade(GameModule* UpgradeType, bool DisplayGlobalIcon, bool IsManager);
  virtual void OpenShopUI();
  // The menu of the scene (the UI manager), cached; null when there is none.
  MainMenu* uiManager();
  virtual void Setup_Curves_StartCash();
  virtual void Setup_Curves_AmountRequired();
  virtual void Load();
  virtual void MySave();
  virtual void Save();
  virtual void ResetEverything();
  virtual void LevelUpSave();

  static engine::Object* FindObject(const std::string& name, bool bOnlyRoot);

  // The opening chains of the data folder, checked and indexed on first use.
  const Openings& openings();

  // Registers a manager with saved state: Save, LevelUpSave and ResetEverything then reach it
  // after the businesses and upgrades, in the order of registration. Listed once however often
  // it registers.
  void AddModule(GameModule* ModuleToAdd);
  // The reward manager, found by the interface it implements; null without one.
  RewardGiver* rewardManager();
  // The idle earnings of every auto-collecting manager of the owned businesses over `seconds`
  // away: fills IdleLedger (largest first) and returns their sum.
  double IdleEarnings(int32_t seconds);

  // The scene's fader and camera, found among its components (cached while they live).
  ScreenFader* sceneFader();
  ViewFocus* viewFocus();
  // Asks the camera to bring a scene object into view; nothing without a camera.
  virtual void Show_Object(engine::Object* target);
  // Loads the main scene anew, so that the scenes of the level reached are added: first stores
  // what the reload would lose (the currencies and the level's values), marks the arrival at the
  // level for the camera and flushes. Bound with the scene (after a level-up's fade-out).
  virtual void ReloadScene();
  // Starts the scene anew on what the store holds now (a game put there from a save code),
  // saving nothing of this one on the way.
  virtual void ReloadSavedGame();

  // The record of `currency` by name, or null.
  GameCurrency* FindCurrency(const Profile::Currencys* currency) const;
  // required(L): the amount to collect at the current level.
  double RequiredForLevel() const;
  // Seconds between now and the last save time, either way round; false without one.
  bool SecondsSinceSave(double& seconds);

 private:
  engine::Ref<MainMenu> m_uiManager;
  engine::Routine StartDelay();
  // After a reload that followed a level-up: shows the object the level names to the camera.
  void ShowArrival();
  engine::Ref<ScreenFader> m_sceneFader;
  engine::Ref<ViewFocus> m_viewFocus;
  engine::Routine AsyncSceneLoader();
  void TimeReset();
  // Calls `op` of every registered business, then upgrade, then other module, in list order.
  void ForEachModule(void (GameModule::*op)());
  // The last save time and the daily anchor, each from its six keys. False when the moment is
  // not stored; also false, with an error logged, when it is stored incompletely or impossibly.
  bool LastSaveTime(engine::DateTime& out);
  bool DailyAnchorTime(engine::DateTime& out);
  bool ReadMoment(const std::string* const keys[6], const std::string& presence, const char* what,
                  engine::DateTime& out);
  // A stored countdown in seconds; false when it is missing, or (logged) not a number or negative.
  bool StoredTimer(const std::string& key, float& out);
  void UpdateDaily(float dt);
  engine::Ref<RewardGiver> m_rewardManager;
  // The last save time as this start found it, before anything saved again.
  bool startSaveKnown_ = false;
  int64_t startSaveSeconds_ = 0;
  // The whole seconds the hourly label shows, so that it is written only when they change.
  int64_t hourlyShown_ = -1;
  std::string hourlyText_;  // the countdown's text, put together in place
  // A save now would not overwrite the saved game with defaults or undo a reset.
  bool MaySave();
  bool storeRead_ = false;  // Load has read the store
  bool resetting_ = false;  // ResetEverything ran; the scene is reloading
  bool leveledUp_ = false;  // LevelUpSave ran; the next start begins the new level
  // Steps 2 to 5 of a save: the currencies, the level values, the businesses and upgrades.
  bool SaveValues(engine::KeyValueStore& store);
  const std::string& FormatProgressText();
  std::string progress_text_;
  // The label texts kept for the amounts they were made for; the currency texts by the index of
  // the record in Currency.
  NumberFormat::ShortText progress_amount_{"N2", "N3"}, progress_required_{"N2", "N3"};
  uint64_t progress_made_[2] = {0, 0};  // made() of both when progress_text_ was put together
  std::vector<NumberFormat::ShortText> currency_texts_;
  size_t progress_amount_length_ = 0;  // of the amount's text in progress_text_
  std::unique_ptr<Openings> openings_;
};

}  // namespace Morvik
