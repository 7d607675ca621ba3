// The host's services.
#include "platform/host.h"

#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/store.h"

namespace engine {

Host::Host() : audio(std::make_unique<AudioBackend>()) {}
Host::~Host() = default;

}  // namespace engine
