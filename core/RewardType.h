// The kinds of reward the reward manager hands out, each with its own list of profiles.
#pragma once

#include "platform/reflect.h"

namespace Morvik {

enum class RewardType {
  Custom = 0,
  MessageItem = 1,
  Achievement = 2,
  LevelUp = 3,
  Hourly = 4,
  Daily = 5,
  BronzeLoot = 6,
  SilverLoot = 7,
  GoldLoot = 8,
};

}  // namespace Morvik

ENGINE_ENUM(Morvik::RewardType, "RewardType",
            {{"Custom", 0},
             {"MessageItem", 1},
             {"Achievement", 2},
             {"LevelUp", 3},
             {"Hourly", 4},
             {"Daily", 5},
             {"BronzeLoot", 6},
             {"SilverLoot", 7},
             {"GoldLoot", 8}});
