// The headless backend.
#include "platform/headless/headless_host.h"

#include <memory>

#include "platform/ads.h"
#include "platform/host.h"

namespace engine::headless {

// Fills the host's audio and advert slots with new services, which the host then owns.
void install(Host& host) {
  host.audio = std::make_unique<SilentAudio>();
  host.ads = std::make_unique<AdService>();
}

}  // namespace engine::headless
