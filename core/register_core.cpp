// Registration of the game's reflected types.
#include "core/register_core.h"

#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/MainMenu.h"
#include "core/ScreenFader.h"
#include "core/ViewFocus.h"
#include "core/LevelScenes.h"
#include "core/NumberFormat.h"
#include "core/OpeningChain.h"
#include "core/SaveTransfer.h"
#include "platform/reflect.h"

namespace Morvik {

namespace {
// Fills the shared type registry with the game's reflected types, so that they can be found by
// name. The other types bring their own static_type(), while the number format's type is built
// here, once, with a single static method.
const engine::TypeInfo& number_format_type() {
  static const engine::TypeInfo t = [] {
    engine::TypeInfo i = engine::TypeBuilder<NumberFormat>("NumberFormat")
                             .static_method(
                                 "FormatEveryThirdPower",
                                 +[](double target, std::string low, std::string high) {
                                   auto r = NumberFormat::FormatEveryThirdPower(
                                       NumberFormat::shortNotation(), target, low, high);
                                   // A call that gives no text becomes an empty value instead of
                                   // an empty text.
                                   return r ? engine::Value::of_text(*r) : engine::Value::none();
                                 })
                             .make_static()
                             .build();
    return i;
  }();
  return t;
}
}  // namespace

// The asset loader looks up component and profile types by name, so a type named in the data must
// be registered before that data loads; otherwise its entry is logged as unknown and skipped.
void register_core_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(GameModule::static_type());
  r.add(MainMenu::static_type());
  r.add(ScreenFader::static_type());
  r.add(ViewFocus::static_type());
  r.add(GameManager::static_type());
  r.add(SaveTransfer::static_type());
  r.add(Profile::OwnedProfile::static_type());
  r.add(CurrencyPanelPrefab::static_type());
  r.add(Profile::Currencys::static_type());
  r.add(Profile::OpeningChain::static_type());
  r.add(number_format_type());
}

}  // namespace Morvik
