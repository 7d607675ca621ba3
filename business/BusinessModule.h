// The component that makes one business live: purchase, production cycle, collection, saves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "business/BusinessEconomy.h"
#include "business/BusinessProfile.h"
#include "business/BusinessUpgrade.h"
#include "business/Calculator.h"
#include "core/CurrencyRecord.h"
#include "core/GameModule.h"
#include "platform/assets.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

class GameManager;
class GameCurrency;
class ModuleFX;
class ModuleModel;
class StatsReceiver;

class BusinessModule : public GameModule {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }
  // The business an entry of the game manager's registries holds, or null.
  static BusinessModule* Of(const engine::Ref<GameModule>& entry) {
    return dynamic_cast<BusinessModule*>(entry.get());
  }

  Profile::BusinessProfile* Business_Profile = nullptr;
  float Speed_Multiplier = 1;
  float Collect_Multiplier = 1;
  int32_t OwnedTotal = 0;
  bool IsOwned = false;
  bool IsAutoCollecting = false;
  bool DontCollectCashOnStart = false;
  bool IsInTurn = false;
  bool CanUpdateTimePerTurnProgress = false;
  bool HasLoaded = false;
  std::vector<engine::Ref<BusinessUpgrade>> Managers;

 private:
  // What the labels were last brought up to date with: they are left alone while the figures, the
  // payout state, the price shown and the culture are as they were and each label is the one
  // written then (by address), unwritten since (by revisions). The addresses are compared again
  // only when the world's edits moved.
  static constexpr size_t kLabels = 6;
  struct LabelsSeen {
    uint64_t figures = ~uint64_t{0};
    uint64_t edits = 0;  // WorldEdits() when the label addresses were last found current
    const void* culture = nullptr;
    uint32_t state = 0;     // the payout state, and whether priced and paid
    int32_t count = 1;      // levels the price is for
    double priceValue = 0;  // the price shown
    std::array<const uint64_t*, kLabels> revision{};  // each label's, by LabelRevisions()
    uint64_t revisions = 0;
  };
  // Over the labels the frame keeps up to date, in this order: price, payout, level, speed,
  // collect factor, income.
  bool LabelsCurrent(uint32_t state, const void* culture, int32_t count, double price);
  // Where each label counts its writes: its revision, or a constant zero without the label.
  std::array<const uint64_t*, kLabels> LabelRevisions() const;
  // The revisions added up: as each only goes up, the sum moves with any write.
  static uint64_t Sum(const std::array<const uint64_t*, kLabels>& revision);
  // The world's edits and hierarchy edits together: unmoved, no field was written from outside,
  // no object was made or destroyed.
  uint64_t WorldEdits() const;
  void NoteLabels(uint32_t state, const void* culture, int32_t count, double price);
  LabelsSeen labelsSeen_;
  CurrencyRecord priceRecord_;
  mutable BusinessEconomy economy_;  // IncomePerSecond reads it
  CurrencyRecord payoutRecord_;      // needed only when the payout's currency is not the price's

 public:
  engine::Ref<engine::Button> CollectButton;
  engine::Ref<engine::Button> PurchaseButton;
  engine::Ref<engine::Image> TimerSlider;
  engine::Ref<engine::Text> CollectText;
  engine::Ref<engine::Text> PurchaseText;

 public:
  engine::Ref<engine::Text> TotalBusinessOwnedText;
  engine::Ref<engine::Text> Speed_MultiplierText;
  engine::Ref<engine::Text> Collect_MultiplierText;
  engine::Ref<engine::Text> IncomeText;  // earnings per second, empty while not owned
  std::vector<engine::Ref<BusinessUpgrade>> Upgrades;
  engine::TemplateRef IconImageRootPrefab;
  engine::Ref<engine::Object> ManagerUIRoot;
  engine::Ref<engine::Object> UpgradeUIRoot;
  engine::Ref<engine::Image> BusinessImageHolder;
  engine::Event OnAwake, OnStart, OnSetup, OnPurchase, OnUpgrade, OnCollect, OnLoad, OnSave,
      OnLevelUpSave, OnResetEverything;

  // Cached look-ups: the game manager's single instance and the effects and building models on
  // this object.
  GameManager* gameManager() {
    if (GameManager* gm = m_gameManager.get()) return gm;
    return findGameManager();
  }
  ModuleFX* moduleFX() {
    if (ModuleFX* fx = m_moduleFX.get()) return fx;
    return findModuleFX();
  }
  ModuleModel* moduleModel();
  // The registered statistics receiver, or none.
  StatsReceiver* statsManager();

 protected:
  void on_create() override;
  void on_start() override;

 public:
  virtual void Init();
  virtual void Subscribe();
  virtual void UnSubscribe();
  virtual void Setup_Business();
  virtual void UpgradeBusiness();
  virtual void CollectCoins();
  virtual void UpdateFiller();

 protected:
  void on_frame() override;

 public:
  virtual void AddManager(BusinessUpgrade* Manager);
  virtual void AddUpgrade(BusinessUpgrade* Upgrade);
  virtual void Setup_UpgradeBusiness();
  virtual void Load();
  void Save() override;
  void ResetEverything() override;
  void LevelUpSave() override;
  bool EarnsWhileAway(IdleIncome& out) const override;
  // What an owned business earns per second when every cycle is collected as it ends: one
  // collection's payout, with managers, boosts and multipliers, over the cycle's length at its
  // speed. 0 while not owned.
  double IncomePerSecond() const;
  // The rate while it collects on its own, 0 otherwise.
  double AutoIncomePerSecond() const override { return IsAutoCollecting ? IncomePerSecond() : 0; }
  bool ModuleLoaded() const override { return HasLoaded; }

  // Opens the next enclosure or stand of this business's chain once it is owned.
  void SSS();
  static engine::Object* FindObject(const std::string& name, bool bOnlyRoot);
  int32_t getLevelBusiness() const { return OwnedTotal; }

  // The cycle progress: the timer image's fill amount, or 0 without one.
  float Progress() const;
  // What UpgradeBusiness would make of the business's standing: one level more, owned.
  BusinessStanding PreviewPurchase() const;

 private:
  friend class Calculator;

  engine::Routine DelayedStart();
  // How many levels one press buys now: the selector's amount as far as the money and the level
  // cap allow, or none when a fixed amount is not paid for in full.
  int32_t LevelsToBuy(GameManager& gm) const;
  // One single purchase, paid from every record of its currency that pays it as before; saves and
  // plays the effects only for the `last` level of a press. False when nothing was bought.
  bool BuyLevel(GameManager& gm, bool last);
  GameManager* findGameManager();
  // Joins the game manager's list of owned businesses; one the list holds already (as the scene
  // gave it) has its upgrade cards shown as joining would.
  void JoinOwned(GameManager& gm);
  // The profile is set and can price the business; logs its fault once otherwise.
  bool Usable();
  // Raises every statistic of `stats` by `amount`; logs the missing statistics manager once.
  void ReportStats(const std::vector<Profile::BusinessProfile::StatType>& stats, double amount);
  void PlayRandom(const std::vector<engine::AudioClip*>& clips);
  void AddIcon(engine::Object* root, const std::string& sprite);
  // UpdateFiller with this frame's figures and collect button.
  void Fill(const BusinessFigures& figures, engine::Button* collect);
  void RefreshLabels(const void* culture, double price, int32_t count, double payout, bool priced,
                     bool paid);
  // The bulk purchase for the selector's amount, worked out again only when the figures, the
  // amount or the money moved.
  const Calculator::Bulk& BulkFor(uint64_t figures, int32_t amount, double money);
  struct BulkSeen {
    bool valid = false;
    uint64_t figures = 0;
    int32_t amount = 1;
    double money = 0;
    Calculator::Bulk bulk;
  };
  BulkSeen bulk_;
  int32_t priceCount_ = 1;
  void RefreshCounters(const void* culture, const BusinessFigures& figures);
  void ShowUnusable();

  engine::Ref<ModuleFX> m_moduleFX;
  engine::Ref<engine::Object> openedPlot_;  // the plot SSS last opened in the world
  engine::Ref<ModuleModel> m_moduleModel;
  engine::Ref<GameManager> m_gameManager;
  engine::Ref<StatsReceiver> m_statsManager;

  // What each label shows, so that it is formatted again only when that changes. A label set by
  // anyone else (its revision moved on) or a different label is formatted again too.
  enum class PayoutState : uint8_t { Auto, Working, Ready, Preview };
  PayoutState CurrentPayoutState() const;
  struct LabelMark {
    const engine::Text* label = nullptr;
    uint64_t revision = 0;
    const void* culture = nullptr;
    bool current(const engine::Text* t, const void* c) const {
      return label == t && revision == t->revision && culture == c;
    }
    void set(engine::Text* t, const void* c) {
      label = t;
      revision = t->revision;
      culture = c;
    }
  };
  LabelMark priceMark_, payoutMark_, levelMark_, speedMark_, collectMark_, incomeMark_;
  double incomeShown_ = -1;
  double incomeReported_ = 0;  // the automatic rate last told to the game manager
  bool priceOwned_ = false;
  double priceShown_ = 0;
  PayoutState payoutState_ = PayoutState::Ready;
  double previewSeconds_ = 0;  // the cycle shown while not owned
  double payoutShown_ = 0;
  int32_t levelShown_ = 0;
  float speedShown_ = 0, collectShown_ = 0;
  std::string label_;
  std::string number_;

  ModuleFX* findModuleFX();
};

}  // namespace Morvik
