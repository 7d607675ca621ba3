// Registration of the statistics and achievements' reflected types.
#include "progress/register_progress.h"

#include "platform/reflect.h"
#include "progress/Achievement.h"
#include "progress/AchievementManager.h"
#include "progress/AchievementPrefab.h"
#include "progress/PanelFit.h"
#include "progress/StatsManager.h"
#include "progress/StatsPanel.h"

namespace Morvik {

// Adds the reflected types of the statistics and achievements to the single type registry. Each
// description comes from the class's own static_type(), so a new reflected class here needs its
// own line in this list.
void register_progress_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(Profile::Achievement::static_type());
  r.add(StatsManager::static_type());
  r.add(AchievementManager::static_type());
  r.add(AchievementPrefab::static_type());
  r.add(PanelFit::static_type());
  r.add(StatsPanel::static_type());
}

}  // namespace Morvik
