// Achievement pop-ups and rows: the shrink of a pop-up and its removal.
#include "progress/AchievementPrefab.h"

#include <algorithm>

#include "core/Yielders.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace Morvik {

// Removes a pop-up by itself: enabling the component starts a routine that waits, shrinks the
// object to nothing and destroys it. Rows, with IsPopupAchievement false, stay. The routine's id
// is kept so that enabling again during the countdown does not start a second one.
void AchievementPrefab::on_enable() {
  if (!IsPopupAchievement) return;
  if (shrink_ && world().scheduler().running(shrink_)) return;
  shrink_ = start_routine(DoShrink());
}

engine::Routine AchievementPrefab::DoShrink() {
  co_await Yielders::Get(RemoveAfterTime);
  // Read after the wait, so the shrink starts from the scale the object has by then.
  const engine::Vec3 from = object().transform.scale;
  float t = 0;
  do {
    // With a ShrinkLength of 2, t = 0.5 gives k = 0.25, three quarters of the starting scale; a
    // length of 0 goes straight to 1 and avoids dividing by zero.
    const float k = ShrinkLength > 0 ? std::min(t / ShrinkLength, 1.f) : 1.f;
    object().transform.scale = from + (engine::Vec3{0, 0, 0} - from) * k;
    t += host().clock.deltaTime;
    co_await engine::next_frame();
  } while (t <= ShrinkLength);
  RemoveObject();
}

void AchievementPrefab::RemoveObject() {
  world().destroy(&object());
}

const engine::TypeInfo& AchievementPrefab::static_type() {
  using P = AchievementPrefab;
  static const engine::TypeInfo t =
      engine::TypeBuilder<P>("AchievementPrefab", &engine::Component::static_type())
          .field("IsPopupAchievement", &P::IsPopupAchievement)
          .field("ShrinkLength", &P::ShrinkLength)
          .field("RemoveAfterTime", &P::RemoveAfterTime)
          .field("Icon_ImageBase", &P::Icon_ImageBase)
          .field("Name_UIText", &P::Name_UIText)
          .field("Info_UIText", &P::Info_UIText)
          .field("Claim_UIButton", &P::Claim_UIButton)
          .field("ClaimText_UIText", &P::ClaimText_UIText)
          .field("ShowHelp", &P::ShowHelp)
          .method("RemoveObject", &P::RemoveObject)
          .build();
  return t;
}

}  // namespace Morvik
