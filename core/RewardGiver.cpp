// Reflection of the reward manager as the game manager sees it.
#include "core/RewardGiver.h"

#include "platform/reflect.h"

namespace Morvik {

const engine::TypeInfo& RewardGiver::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<RewardGiver>("RewardGiver", &engine::Component::static_type()).build();
  return t;
}

}  // namespace Morvik
