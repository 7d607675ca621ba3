// Registration of the reward subsystem's reflected types.
#pragma once

namespace Morvik {

void register_reward_types();

}  // namespace Morvik
