// What the game manager asks of the reward manager. The reward manager builds on the game
// manager, so it derives from this and the game manager finds it through this type alone.
#pragma once

#include <string>

#include "core/RewardType.h"
#include "platform/component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Morvik {

class RewardGiver : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();

  // Opens the reward panel for reward `RewardID` of the type's list; a negative id picks one at
  // random.
  virtual void GiveReward(int RewardID, RewardType reward) = 0;
  // Overwrites the message of the reward at `index` of the type's list; false when there is none.
  virtual bool SetRewardMessage(RewardType reward, int index, const std::string& message) = 0;
  // The hourly bonus's claim button and countdown label, or null.
  virtual engine::Button* HourlyClaimButton() const = 0;
  virtual engine::Text* HourlyTimeText() const = 0;
};

}  // namespace Morvik
