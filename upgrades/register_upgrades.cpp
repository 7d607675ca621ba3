// Registration of the upgrade subsystem's reflected types.
#include "upgrades/register_upgrades.h"

#include "platform/reflect.h"
#include "upgrades/CardList.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace Morvik {

void register_upgrade_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(Profile::UpgradeProfile::static_type());
  r.add(UpgradeModule::static_type());
  r.add(CardList::static_type());
}

}  // namespace Morvik
