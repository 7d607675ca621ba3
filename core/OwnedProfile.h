// What the game manager reads of a business profile: the key of the stored owned count.
#pragma once

#include <string>

#include "platform/asset.h"

namespace engine {
struct TypeInfo;
}

namespace Morvik::Profile {

class OwnedProfile : public engine::Asset {
 public:
  static const engine::TypeInfo& static_type();
  // The store key of how many levels of it the player owns.
  virtual const std::string& OwnedKey() const = 0;
};

}  // namespace Morvik::Profile
