// The registered statistics receiver.
#include "business/StatsReceiver.h"

namespace Morvik {

engine::Ref<StatsReceiver> StatsReceiver::Registered;

}  // namespace Morvik
