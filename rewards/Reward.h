// The reward profile: the texts, colours, icon, currency and value rule of one prize.
#pragma once

#include <string>
#include <vector>

#include "core/Currency.h"
#include "platform/asset.h"
#include "platform/math.h"

namespace Morvik::Profile {

class Reward : public engine::Asset {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  std::string RewardTitle = "CLAIM REWARD!";
  engine::Color RewardTitleColour{0, 0, 0, 1};
  std::string RewardMessage = "YOU WON! ";
  engine::Color RewardMessageColour{0, 0, 0, 1};
  engine::Color RewardValueColour{0, 0, 0, 1};
  std::string RewardIcon;  // a sprite name; empty: none
  std::string RewardText = "Claim ";
  std::string RewardText2 = " Bonus!";
  bool IsMessageItem = false;
  Currencys* Reward_Currency = nullptr;
  bool UseRandomRewardValue = true;
  double RewardMinValue = 10;
  double RewardMaxValue = 100;
  double RewardValue = 50;
  float RewardValueMulti = 1;
  bool UseLevelMulti = true;
  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> TabStrings{"Info", "Reward"};
};

}  // namespace Morvik::Profile
