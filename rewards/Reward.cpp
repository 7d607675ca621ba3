// Reflected fields of the reward profile.
#include "rewards/Reward.h"

#include "platform/reflect.h"

namespace Morvik::Profile {

// Builds the reflection table through which the reward profile's fields can be reached by name,
// pairing each name with its member. The table is made on the first call and shared by all later
// ones.
const engine::TypeInfo& Reward::static_type() {
  // A local static is built on first use, so it does not depend on the order in which globals of
  // other files are initialised. A field added to the class stays out of reflection until it is
  // listed here.
  static const engine::TypeInfo t =
      engine::TypeBuilder<Reward>("Reward")
          .field("RewardTitle", &Reward::RewardTitle)
          .field("RewardTitleColour", &Reward::RewardTitleColour)
          .field("RewardMessage", &Reward::RewardMessage)
          .field("RewardMessageColour", &Reward::RewardMessageColour)
          .field("RewardValueColour", &Reward::RewardValueColour)
          .field("RewardIcon", &Reward::RewardIcon)
          .field("RewardText", &Reward::RewardText)
          .field("RewardText2", &Reward::RewardText2)
          .field("IsMessageItem", &Reward::IsMessageItem)
          .field("Reward_Currency", &Reward::Reward_Currency)
          .field("UseRandomRewardValue", &Reward::UseRandomRewardValue)
          .field("RewardMinValue", &Reward::RewardMinValue)
          .field("RewardMaxValue", &Reward::RewardMaxValue)
          .field("RewardValue", &Reward::RewardValue)
          .field("RewardValueMulti", &Reward::RewardValueMulti)
          .field("UseLevelMulti", &Reward::UseLevelMulti)
          .field("ShowHelp", &Reward::ShowHelp)
          .field("currentTab", &Reward::currentTab)
          .field("TabStrings", &Reward::TabStrings)
          .build();
  return t;
}

}  // namespace Morvik::Profile
