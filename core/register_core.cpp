// Registration of the game's reflected types.
#include "core/register_core.h"

#include "business/register_business.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/LevelScenes.h"
#include "core/NumberFormat.h"
#include "platform/reflect.h"
#include "platform/register.h"
#include "platform/shape.h"
#include "upgrades/register_upgrades.h"

namespace Morvik {

namespace {
const engine::TypeInfo& number_format_type() {
  static const engine::TypeInfo t = [] {
    engine::TypeInfo i = engine::TypeBuilder<NumberFormat>("NumberFormat")
                             .static_method(
                                 "FormatEveryThirdPower",
                                 +[](double target, std::string low, std::string high) {
                                   auto r = NumberFormat::FormatEveryThirdPower(
                                       NumberFormat::shortNotation(), target, low, high);
                                   return r ? engine::Value::of_text(*r) : engine::Value::none();
                                 })
                             .make_static()
                             .build();
    return i;
  }();
  return t;
}
}  // namespace

void register_core_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(GameManager::static_type());
  r.add(CurrencyPanelPrefab::static_type());
  r.add(Profile::Currencys::static_type());
  r.add(number_format_type());
}

void register_all_types() {
  engine::register_engine_types();
  engine::register_shape_types();
  register_core_types();
  register_business_types();
  register_upgrade_types();
}

}  // namespace Morvik
