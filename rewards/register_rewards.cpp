// Registration of the reward subsystem's reflected types.
#include "rewards/register_rewards.h"

#include "platform/reflect.h"
#include "rewards/Reward.h"
#include "rewards/RewardManager.h"

namespace Morvik {

void register_reward_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(Profile::Reward::static_type());
  r.add(RewardManager::static_type());
}

}  // namespace Morvik
