// Where the shop and the advert offers hand prizes to the reward manager: one small place to
// reach it, so they need to know no more of it than these calls.
#pragma once

#include <string>

#include "core/RewardType.h"

namespace Morvik::PrizeDesk {

// Whether a reward of `type` can be given now: a reward manager is in the scene and the type's
// list is not empty. `why` says what is missing when not.
bool CanGive(RewardType type, std::string& why);
// Opens the reward panel for reward `RewardID` of the type's list (negative: a random one).
void Give(int RewardID, RewardType type);
// The same for a prize paid for just now: the prize is credited and saved with the payment before
// the panel spins. False when none could be given.
bool GivePaid(int RewardID, RewardType type);
// Whether the reward panel offers to credit the reward it shows a second time.
bool CanDoubleCollect(std::string& why);
// Credits the reward on the panel a second time and closes it; false without a reward manager.
bool DoubleCollect();

}  // namespace Morvik::PrizeDesk
