// The list of every layer's registration of its reflected types.
#include "app/lib/register_types.h"

#include "business/register_business.h"
#include "camera/register_camera.h"
#include "core/register_core.h"
#include "platform/register.h"
#include "platform/shape.h"
#include "progress/register_progress.h"
#include "rewards/register_rewards.h"
#include "settings/register_settings.h"
#include "ui/register_ui.h"
#include "upgrades/register_upgrades.h"

namespace Morvik {

// Runs the registration functions one after another, the engine's two before the game's eight. It
// keeps no record of having run, so a second call would run them all again.
void register_all_types() {
  engine::register_engine_types();
  engine::register_shape_types();
  register_core_types();
  register_business_types();
  register_upgrade_types();
  register_ui_types();
  register_settings_types();
  register_progress_types();
  register_camera_types();
  register_reward_types();
}

}  // namespace Morvik
