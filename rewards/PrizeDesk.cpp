// The hand-over to the reward manager.
#include "rewards/PrizeDesk.h"

#include "platform/object.h"
#include "rewards/RewardManager.h"

namespace Morvik::PrizeDesk {

namespace {
// Forwards prize requests to the RewardManager instance, which each call looks up afresh through
// this helper; it fills `why` and returns null when there is none. Functions that give or double a
// prize drop that text, so a caller wanting the reason runs the matching check first.
RewardManager* Manager(std::string& why) {
  RewardManager* m = RewardManager::Instance.get();
  if (!m) why = "There is no RewardManager in the scene!";
  return m;
}
}  // namespace

bool CanGive(RewardType type, std::string& why) {
  RewardManager* m = Manager(why);
  if (!m) return false;
  // Items gives null for a type outside the enum, refused here like an empty list.
  const std::vector<Profile::Reward*>* items = m->Items(type);
  if (!items || items->empty()) {
    why = std::string("The RewardManager has no ") +
          engine::EnumTraits<RewardType>::info().name_of(static_cast<int>(type)) + " rewards!";
    return false;
  }
  return true;
}

void Give(int RewardID, RewardType type) {
  std::string why;
  if (RewardManager* m = Manager(why)) m->GiveReward(RewardID, type);
}

bool GivePaid(int RewardID, RewardType type) {
  std::string why;
  RewardManager* m = Manager(why);
  return m && m->GivePaidReward(RewardID, type);
}

bool CanDoubleCollect(std::string& why) {
  // With a manager present, a false result leaves `why` untouched.
  RewardManager* m = Manager(why);
  // The panel offers it by showing its x2 button with a reward chosen.
  return m && m->RewardChosen && m->CollectX2 && m->CollectX2->object().activeInHierarchy();
}

bool DoubleCollect() {
  std::string why;
  RewardManager* m = Manager(why);
  if (!m) return false;
  m->DoubleCollect();
  return true;
}

}  // namespace Morvik::PrizeDesk
