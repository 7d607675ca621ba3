// The upgrade's levels: level payments and the one-frame level-up.
#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/Money.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/world.h"
#include "upgrades/UpgradeModule.h"

namespace Morvik {

const char* UpgradeModule::LevelPaymentRefusal() const {
  const Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) return "it has no Upgrade_Profile";
  if (!GameManager::Instance) return "there is no GameManager";
  if (!p->Can_LevelUp_Upgrade) return "it has no levels";
  if (!IsOwned) return "it is not owned";
  if (p->Level_Current >= p->Level_Max) return "it is at its highest level";
  if (LevelingUp()) return "a level-up is under way";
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
  bool paid = false;
  for (size_t i = 0; i < gm->Currency.size(); ++i) {
    GameCurrency* rec = gm->Currency[i].get();
    if (!rec || !p->Upgrade_Currency || rec->Name != p->Upgrade_Currency->Name) continue;
    if (rec->Amount >= cost) {
      Money::Add(rec->Amount, -cost);
      ++p->LevelUp_Progress;
      paid = true;
      gm->UpdateCurrencyUI(p->Upgrade_Currency);
      ReportStats(p->Upgrade_Stats, cost);
      PlayRandom(p->audioFX_Upgrade);
      OnUpgrade.invoke();
    }
    // A progress past the mark (data changed under a saved game) levels up rather than sticking.
    if (p->LevelUp_Progress >= p->Upgrades_ToLevelUp && !LevelingUp()) UpgradeLevelUp();
  }
  if (paid) gm->Save();  // a level payment reaches the store at once
}

bool UpgradeModule::LevelingUp() const {
  return levelUpRoutine_ && world().scheduler().running(levelUpRoutine_);
}

void UpgradeModule::UpgradeLevelUp() {
  levelUpRoutine_ = start_routine(LevelUpRoutine());
}

engine::Routine UpgradeModule::LevelUpRoutine() {
  Profile::UpgradeProfile* p = Upgrade_Profile;
  if (!p) co_return;
  ++p->Level_Current;
  LevelMoved();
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
