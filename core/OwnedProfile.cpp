// Reflection of the profile kind the game manager's start business names.
#include "core/OwnedProfile.h"

#include "platform/reflect.h"

namespace Morvik::Profile {

const engine::TypeInfo& OwnedProfile::static_type() {
  static const engine::TypeInfo t = engine::TypeBuilder<OwnedProfile>("OwnedProfile").build();
  return t;
}

}  // namespace Morvik::Profile
