// The upgrade's levels: the level controls, level payments and the one-frame level-up.
#include <charconv>

#include "core/Currency.h"
#include "core/GameManager.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"

namespace Morvik {

namespace {

void AppendInt(std::string& out, int32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

void UpgradeModule::SetLevelControlsShown(bool shown) {
  for (engine::Object* o : {UpgradeLevelRoot.get(), UpgradeLevelImage.get()})
    if (o && o->activeSelf() != shown) o->SetActive(shown);
}

void UpgradeModule::RefreshLevelTexts(const GameCurrency& record) {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (UpgradeUpgradeButtonText) {
    const engine::Culture& culture = engine::Culture::current();
    if (!costValid_ || costOf_ != p->Upgrade_Cost || costSymbolOf_ != record.Symbol ||
        costCultureOf_ != &culture) {
      costText_.clear();
      costText_ += p->UpgradedCost_Phrase;
      costText_ += record.Symbol;
      culture.append(costText_, static_cast<double>(p->Upgrade_Cost), "G7");
      costOf_ = p->Upgrade_Cost;
      costSymbolOf_ = record.Symbol;
      costCultureOf_ = &culture;
      costValid_ = true;
    }
    UpgradeUpgradeButtonText->set_text(costText_);
  }
  if (engine::Button* b = UpgradeUpgradeButton.get()) {
    const bool affordable = record.Amount >= static_cast<double>(p->Upgrade_Cost);
    if (b->interactable != affordable) b->interactable = affordable;
  }
}

void UpgradeModule::Update_LevelUp() {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return;
  if (!p->Can_LevelUp_Upgrade) {
    SetLevelControlsShown(false);
    return;
  }
  SetLevelControlsShown(true);
  if (UpgradeLevelText) {
    if (levelTextOf_ != p->Level_Current) {
      levelText_.clear();
      AppendInt(levelText_, p->Level_Current);
      levelTextOf_ = p->Level_Current;
    }
    UpgradeLevelText->set_text(levelText_);
  }
  if (IsOwned && p->Level_Current < p->Level_Max) {
    if (UpgradeUpgradeProgressBar)
      UpgradeUpgradeProgressBar->set_value(static_cast<float>(p->LevelUp_Progress));
    if (UpgradeUpgradeProgressText) {
      if (progressOf_ != p->LevelUp_Progress || progressTotalOf_ != p->Upgrades_ToLevelUp) {
        progressText_.clear();
        progressText_ += p->UpgradedProgress_Phrase;
        AppendInt(progressText_, p->LevelUp_Progress);
        progressText_ += '/';
        AppendInt(progressText_, p->Upgrades_ToLevelUp);
        progressOf_ = p->LevelUp_Progress;
        progressTotalOf_ = p->Upgrades_ToLevelUp;
      }
      UpgradeUpgradeProgressText->set_text(progressText_);
    }
    if (GameManager* gm = gameManager())
      if (const GameCurrency* rec = levelRecord_.find(*gm, p->Upgrade_Currency))
        RefreshLevelTexts(*rec);
    return;
  }
  if (IsOwned && p->Level_Current > p->Level_Max) return;
  if (IsOwned && p->Level_Current == p->Level_Max) {
    if (engine::Slider* bar = UpgradeUpgradeProgressBar.get()) bar->set_value(bar->maxValue);
    if (UpgradeUpgradeProgressText) UpgradeUpgradeProgressText->set_text(p->UpgradedMax_Phrase);
    if (UpgradeUpgradeButtonText) UpgradeUpgradeButtonText->set_text(p->UpgradedMaxButton_Phrase);
  }
  if (UpgradeUpgradeButton && UpgradeUpgradeButton->interactable)
    UpgradeUpgradeButton->interactable = false;
}

const char* UpgradeModule::LevelPaymentRefusal() const {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return "it has no Upgrade_Profile";
  if (!GameManager::Instance) return "there is no GameManager";
  if (!p->Can_LevelUp_Upgrade) return "it has no levels";
  if (!IsOwned) return "it is not owned";
  if (p->Level_Current >= p->Level_Max) return "it is at its highest level";
  if (levelUpRoutine_ && world().scheduler().running(levelUpRoutine_))
    return "a level-up is under way";
  return nullptr;
}

void UpgradeModule::UpgradeUpgradeLevel() {
  // Decide: the level button is offered only for an owned upgrade below its highest level and
  // outside the level-up frame; a call from anywhere else is held to the same terms.
  if (const char* why = LevelPaymentRefusal()) {
    host().log.info("UpgradeModule:  -'" + object().name() + "' took no level payment: " + why);
    return;
  }
  Profile::UpgradeProfile* p = Upgrade_Profile;
  GameManager* gm = gameManager();
  const double cost = static_cast<double>(p->Upgrade_Cost);
  for (size_t i = 0; i < gm->Currency.size(); ++i) {
    GameCurrency* rec = gm->Currency[i].get();
    if (!rec || !p->Upgrade_Currency || rec->Name != p->Upgrade_Currency->Name) continue;
    if (rec->Amount >= cost) {
      rec->Amount -= cost;
      ++p->LevelUp_Progress;
      gm->UpdateCurrencyUI(p->Upgrade_Currency);
      ReportStats(p->Upgrade_Stats, cost);
      PlayRandom(p->audioFX_Upgrade);
      OnUpgrade.invoke();
    }
    // A progress past the mark (data changed under a saved game) levels up rather than sticking.
    if (p->LevelUp_Progress >= p->Upgrades_ToLevelUp &&
        !(levelUpRoutine_ && world().scheduler().running(levelUpRoutine_)))
      UpgradeLevelUp();
  }
}

void UpgradeModule::UpgradeLevelUp() {
  levelUpRoutine_ = start_routine(LevelUpRoutine());
}

engine::Routine UpgradeModule::LevelUpRoutine() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) co_return;
  ++p->Level_Current;
  if (UpgradeUpgradeButton && UpgradeUpgradeButton->interactable)
    UpgradeUpgradeButton->interactable = false;
  PlayRandom(p->audioFX_LeveledUp);
  co_await engine::next_frame();
  p->LevelUp_Progress = 0;
  if (UpgradeUpgradeButton && !UpgradeUpgradeButton->interactable)
    UpgradeUpgradeButton->interactable = true;
  OnUpgradedMax.invoke();
}

}  // namespace Morvik
