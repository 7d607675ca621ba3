// The visitors' number, from the game manager's registry of owned businesses.
#include "business/VisitorFlow.h"

#include <algorithm>

#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "platform/host.h"
#include "platform/reflect.h"

namespace Morvik {

// Sizes the visitor crowd from the businesses owned. on_frame recounts the game manager's registry
// on each drawn frame, so purchases need not notify it, and rests when nothing is drawn. Without a
// game manager the count comes from Base alone.
int VisitorFlow::Wanted() const {
  long owned = 0, levels = 0;
  if (const GameManager* gm = GameManager::Instance.get())
    for (const auto& entry : gm->Business)
      if (const BusinessModule* b = BusinessModule::Of(entry); b && b->OwnedTotal > 0) {
        ++owned;
        levels += b->OwnedTotal;
      }
  // Levels are pooled before the division, so two businesses at level 5 make one ten. With the
  // defaults, 3 businesses and 25 levels give 6 + 12 + 2 = 20. Negative settings count as zero.
  const long n = static_cast<long>(std::max(Base, 0)) + owned * std::max(PerBusiness, 0) +
                 levels / 10 * std::max(PerTenLevels, 0);
  return static_cast<int>(std::clamp<long>(n, 0, std::max(Max, 0)));
}

void VisitorFlow::on_frame() {
  if (!host().render.drawn) {
    rest();  // the crowd it sizes is not shown in this session
    return;
  }
  if (engine::Crowd* c = Visitors.get()) c->population = Wanted();
}

const engine::TypeInfo& VisitorFlow::static_type() {
  using V = VisitorFlow;
  static const engine::TypeInfo t =
      engine::TypeBuilder<V>("VisitorFlow", &engine::Component::static_type())
          .field("Visitors", &V::Visitors)
          .field("Base", &V::Base)
          .field("PerBusiness", &V::PerBusiness)
          .field("PerTenLevels", &V::PerTenLevels)
          .field("Max", &V::Max)
          .method("Wanted", &V::Wanted)
          .build();
  return t;
}

}  // namespace Morvik
