// Rewards for time away. The reward manager they pay through is not part of this build yet, so
// the welcome rewards only clear the level-up mark and the timers count down.
#include "core/GameManager.h"

#include "platform/host.h"
#include "platform/store.h"

namespace Morvik {

void GameManager::Start_WelcomeRewards() {
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  if (store->has(JustLevelUp_SaveName))
    HasJustLeveledUp = store->get_int(JustLevelUp_SaveName) != 0;
  if (HasJustLeveledUp) store->set_int(JustLevelUp_SaveName, 0);
  InitHourlyBonus();
}

void GameManager::InitHourlyBonus() {
  engine::KeyValueStore* store = host().store.get();
  HourlyCountdownTimer = store && store->has(HourlyTimer_SaveName)
                             ? store->get_float(HourlyTimer_SaveName)
                             : InitialHourlyCountdownTimer;
}

void GameManager::Update_Rewards() {
  float dt = host().clock.deltaTime;
  if (UseHourlyReward && HourlyCountdownTimer > 0)
    HourlyCountdownTimer = std::max(0.f, HourlyCountdownTimer - dt);
  if (UseDailyReward && DailyCountdownTimer > 0)
    DailyCountdownTimer = std::max(0.f, DailyCountdownTimer - dt);
}

void GameManager::sumValueNull() {
  RewardValueSum = 0;
}
void GameManager::sumValueSponsor() {}
void GameManager::CollectSponsorValue() {}
void GameManager::DisplayIdleCollected() {}
void GameManager::GiveDailyReward() {}
void GameManager::ShowWelcomeBackMessage() {}
void GameManager::CollectHourlyReward() {}

}  // namespace Morvik
