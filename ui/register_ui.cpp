// Registration of the menu's reflected types.
#include "ui/register_ui.h"

#include "platform/reflect.h"
#include "ui/PanelDock.h"
#include "ui/SceneFader.h"
#include "ui/ToolTip.h"
#include "ui/TooltipManager.h"
#include "ui/UIManager.h"

namespace Morvik {

// Adds the type descriptions of the menu's components and of the plain UIPanel struct to the
// shared engine registry; a new reflected menu type needs its own line here.
void register_ui_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(UIManager::static_type());
  r.add(UIPanel::static_type());
  r.add(SceneFader::static_type());
  r.add(TooltipManager::static_type());
  r.add(ToolTip::static_type());
  r.add(PanelDock::static_type());
}

}  // namespace Morvik
