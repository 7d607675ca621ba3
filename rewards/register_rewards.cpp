// Registration of the reward subsystem's reflected types.
#include "rewards/register_rewards.h"

#include "platform/reflect.h"
#include "rewards/AdvertOffers.h"
#include "rewards/AdvertSlot.h"
#include "rewards/BonusBoost.h"
#include "rewards/Reward.h"
#include "rewards/RewardManager.h"
#include "rewards/ScriptAnimSPNSRbtn.h"
#include "rewards/Shop.h"

namespace Morvik {

// Adds the reward subsystem's type descriptions to the engine's shared registry, so that they can
// be found there. Asking for each description builds it on first use; a new reflected type in this
// subsystem has to join the list to be registered here.
void register_reward_types() {
  auto& r = engine::TypeRegistry::instance();
  for (const engine::TypeInfo* t :
       {&Profile::Reward::static_type(), &RewardManager::static_type(), &AdvertSlot::static_type(),
        &BonusBoost::static_type(), &Shop::static_type(), &StateSlide::static_type(),
        &::Rewardedx2::static_type(), &::RewardedSponsor::static_type(),
        &::RewardLVL::static_type(), &::ScriptAnimSPNSRbtn::static_type()})
    r.add(*t);
}

}  // namespace Morvik
