// The achievement profile's reflected fields.
#include "progress/Achievement.h"

namespace Morvik::Profile {

// Builds, on the first call, the one table that ties quoted names to an achievement's members, and
// returns that same table afterwards. The quoted names are independent of the C++ ones: renaming a
// member leaves its reflected name alone, and a new member stays unreflected until it is listed
// here.
const engine::TypeInfo& Achievement::static_type() {
  using A = Achievement;
  static const engine::TypeInfo t =
      engine::TypeBuilder<A>("Achievement")
          .field("Name", &A::Name)
          .field("Info", &A::Info)
          .field("Icon", &A::Icon)
          .field("Type", &A::Type)
          .field("RequiredValue", &A::RequiredValue)
          .field("ClaimText", &A::ClaimText)
          .field("ClaimedText", &A::ClaimedText)
          .field("Achievement_SaveName", &A::Achievement_SaveName)
          .field("AchievementHasCollect_SaveName", &A::AchievementHasCollect_SaveName)
          .field("HasTriggered", &A::HasTriggered)
          .field("HasBeenCollected", &A::HasBeenCollected)
          .field("ShowHelp", &A::ShowHelp)
          .field("currentTab", &A::currentTab)
          .field("TabStrings", &A::TabStrings)
          .build();
  return t;
}

}  // namespace Morvik::Profile
