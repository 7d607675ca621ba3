// Brings a session to the full zoo: every business owned and every upgrade bought, by the keys
// a player's save would hold, then a restart so everything loads as it would for that player.
#pragma once

#include <string>

#include "app/lib/session.h"
#include "business/BusinessProfile.h"
#include "platform/assets.h"
#include "platform/store.h"
#include "upgrades/UpgradeProfile.h"

namespace bench_support {

inline bool own_full_zoo(app::Session& s, int business_level = 60) {
  engine::Host& h = s.host();
  engine::KeyValueStore& store = *h.store;
  store.set_float("Level_UserLevel", 2);  // both animal chains
  for (engine::Asset* a : h.assets->all(Morvik::Profile::BusinessProfile::static_type()))
    store.set_int(static_cast<Morvik::Profile::BusinessProfile*>(a)->OwnedTotal_SaveName,
                  business_level);
  for (engine::Asset* a : h.assets->all(Morvik::Profile::UpgradeProfile::static_type())) {
    auto* u = static_cast<Morvik::Profile::UpgradeProfile*>(a);
    store.set_int(u->IsOwned_SaveName, 1);
    store.set_int(u->OwnedTotal_SaveName, 1);
  }
  store.set_text("Currency_Cash", "1e30");
  if (s.restart() != 0) return false;
  for (int i = 0; i < 240; ++i) s.frame(1.f / 60);  // level scenes, businesses and upgrades load
  return true;
}

}  // namespace bench_support
