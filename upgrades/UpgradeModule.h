// The component behind one upgrade card: sells a manager or boost, applies it, runs its levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "business/BusinessEconomy.h"
#include "business/BusinessUpgrade.h"
#include "core/CurrencyRecord.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "upgrades/UpgradeProfile.h"

namespace engine {
class AudioClip;
class KeyValueStore;
}  // namespace engine

namespace Morvik {

class BusinessModule;
class GameManager;
class GameCurrency;
class ModuleFX;
class StatsReceiver;

class UpgradeModule : public BusinessUpgrade {
 public:
  // The most purchases of one upgrade: every start applies each of them again.
  static constexpr int32_t kMaxPurchases = 1000;

  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }
  // The upgrade an entry of the game manager's registries holds, or null.
  static UpgradeModule* Of(const engine::Ref<GameModule>& entry) {
    return dynamic_cast<UpgradeModule*>(entry.get());
  }

  Profile::UpgradeProfile* Upgrade_Profile = nullptr;
  engine::Ref<BusinessModule> business_Module;
  engine::Ref<engine::Button> UpgradePurchaseButton;
  engine::Ref<engine::Text> UpgradePurchaseButtonText;
  engine::Ref<engine::Text> UpgradeCostText;
  engine::Ref<engine::Text> UpgradeMultiText;
  engine::Ref<engine::Text> UpgradeNameText;
  engine::Ref<engine::Text> UpgradeTypeText;
  engine::Ref<engine::Text> UpgradeLevelText;
  engine::Ref<engine::Image> AutoCollectIcon;
  engine::Ref<engine::Image> IconRoot;
  engine::Ref<engine::Image> BusinessIconRoot;
  engine::Ref<engine::Image> LockedImage;
  engine::Ref<engine::Object> UpgradeLevelRoot;
  engine::Ref<engine::Object> UpgradeLevelImage;
  engine::Ref<engine::Button> UpgradeUpgradeButton;
  engine::Ref<engine::Text> UpgradeUpgradeButtonText;
  engine::Ref<engine::Slider> UpgradeUpgradeProgressBar;
  engine::Ref<engine::Text> UpgradeUpgradeProgressText;
  float Speed_Multiplier = 0;
  float Collect_Multiplier = 0;
  engine::Event OnAwake, OnStart, OnSetup, OnPurchase, OnUpgrade, OnUpgradedMax, OnLoad, OnSave,
      OnLevelUpSave, OnResetEverything;
  bool IsOwned = false;
  int32_t OwnedTotal = 0;
  bool HasLoaded = false;

  // Cached look-ups: the game manager's single instance and the effects on this object.
  GameManager* gameManager() {
    if (GameManager* gm = m_gameManager.get()) return gm;
    return FindGameManager();
  }
  ModuleFX* moduleFX();
  // The registered statistics receiver, or none.
  StatsReceiver* statsManager();

  // Host hooks.
 protected:
  void on_create() override;
  void on_start() override;

 public:
  virtual void Init();
  virtual void Subscribe();
  virtual void UnSubscribe();
  virtual void SetupUI();

 protected:
  void on_frame() override;

 public:
  virtual void DeActivate_UpgradePurchaseButton(bool IsOwned);
  virtual void Activate_UpgradePurchaseButton(bool IsOwned);
  virtual void DeActivate_LockedImage();
  virtual void Activate_LockedImage();
  virtual void Update_UI();
  virtual void Update_LevelUp();
  virtual void PurchaseUpgrade();
  virtual void SetupUpgradeSS();
  virtual void SetupUpgrade();
  virtual void Upgrade_Init();
  virtual void UpgradeLevelUp();
  virtual void UpgradeUpgradeLevel();
  virtual void Load();
  void Save() override;
  void ResetEverything() override;
  void LevelUpSave() override;
  bool ModuleLoaded() const override { return HasLoaded; }
  const std::string* Icon() const override;
  std::optional<int32_t> LevelCurrent() const override;
  void AttachIfFor(BusinessModule& business) override;
  bool CanAutoCollect() const override;

  // Effect steps of Upgrade_Init.
  void Add_Upgrade_Save();
  void Add_Global_Boost(bool AddGlobalIcon);
  void Add_Global_Manager(bool AddGlobalIcon);
  void Add_Manager_To_Business();
  void Add_Boost_To_Business();
  void Add_Business_SpeedMulti();
  void Add_Business_CollectMulti();
  void Add_Global_SpeedMulti();
  void Add_Global_CollectMulti();

  // What a purchase of the upgrade, and what one more of its levels, would make of `business`'s
  // standing: the effect steps of Upgrade_Init worked out without applying them. A business the
  // upgrade does not reach keeps its standing.
  BusinessStanding PreviewPurchase(const BusinessModule& business) const;
  BusinessStanding PreviewLevelUp(const BusinessModule& business) const;

  bool Allow_MultiplePurchases() const;
  bool Allow_AutoCollect() const;
  bool Allow_LevelProgress() const;

 private:
  engine::Routine DelayedStart();
  engine::Routine LevelUpRoutine();

  // Why a purchase cannot go ahead now, or null when it can.
  const char* PurchaseRefusal() const;
  // Why a level payment cannot go ahead now, or null when it can.
  const char* LevelPaymentRefusal() const;
  // The level-up frame: the level is raised, the progress not yet started anew.
  bool LevelingUp() const;
  bool IsBusinessUpgrade() const;
  // The business upgrade's business is set and owned.
  bool BusinessOwned() const;
  void LockPurchaseButton();
  // Before the card starts: what it sells, its level, and a purchase button that says it waits.
  void ShowWaiting();
  void FillLabels();
  void SetPurchaseButton(bool on, bool owned);
  void SetLockedImage(bool on);
  void HideCard();
  // The card's list shows its bought cards (its fold is open): a bought card stays shown.
  bool ListShowsOwned() const;
  void ApplyAutoCollect();
  // The effect steps' rules, shared by the steps and the previews.
  bool RaisesSpeed() const;
  bool RaisesCollect() const;
  float SpeedAfter(float multiplier) const { return Speed_Multiplier + multiplier; }
  float CollectAfter(float multiplier) const { return Collect_Multiplier + multiplier; }
  // A manager applied once more joins the business's managers.
  bool JoinsManagers(const BusinessModule& business) const;
  // Hands `amount` to the statistics; logs the missing statistics manager.
  void ReportStats(const std::vector<Profile::UpgradeProfile::StatType>& stats, double amount);
  void PlayRandom(const std::vector<engine::AudioClip*>& clips);
  void SetLevelControlsShown(bool shown);
  // Writes or deletes the four keys as the keep flags say; a cleared level state starts anew.
  void KeepOrClear(bool keepIsOwned, bool keepOwnedTotal, bool keepLevelProgress);
  // The level payment's price on its button, which is offered only when `offered` and affordable.
  void RefreshLevelTexts(const GameCurrency& record, bool offered, uint64_t edits);

  // What the frame last wrote to a label. The label is written again only when it, its revision
  // (someone else set it), the text written or the world's edit count (a phrase set by the
  // runner) moved; a kept text put together anew forgets its record.
  struct LabelShown {
    const engine::Text* label = nullptr;
    const std::string* text = nullptr;
    uint64_t revision = 0, edits = 0;
  };
  void Show(engine::Text& label, LabelShown& shown, const std::string& text, uint64_t edits);
  // Sets the label and records it; out of the frame's file, so the frame's checks stay lean.
  static void Write(engine::Text& label, LabelShown& shown, const std::string& text,
                    uint64_t edits);
  // The world's edit count, or 0 off a world.
  uint64_t Edits() const;

  // What Save last wrote, and to which store; none after a load or a reset.
  struct Written {
    const engine::KeyValueStore* store = nullptr;
    uint64_t edits = 0;
    int32_t owned = 0, total = 0, level = 0, progress = 0;
  };
  Written written_;

  GameManager* FindGameManager();

  engine::Ref<GameManager> m_gameManager;
  engine::Ref<ModuleFX> m_moduleFX;
  engine::Ref<StatsReceiver> m_statsManager;
  engine::RoutineId levelUpRoutine_ = 0;
  CurrencyRecord purchaseRecord_, levelRecord_;

  // Label texts, put together again only when what they show changes (the phrases are read-only
  // during play).
  std::string levelText_;
  int32_t levelTextOf_ = INT32_MIN;
  std::string progressText_;
  int32_t progressOf_ = -1, progressTotalOf_ = -1;
  std::string costText_;
  const GameCurrency* costRecordOf_ = nullptr;
  float costOf_ = 0;
  uint64_t costEditsOf_ = 0;
  const void* costCultureOf_ = nullptr;
  LabelShown buyShown_, levelShown_, progressShown_, levelButtonShown_;
};

}  // namespace Morvik
