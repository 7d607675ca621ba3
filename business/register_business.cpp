// Registration of the business subsystem's reflected types and the calculator's operations.
#include "business/register_business.h"

#include "business/BulkBuy.h"
#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/BusinessUpgrade.h"
#include "business/Calculator.h"
#include "business/CloseOpenController.h"
#include "business/LockedPlotSign.h"
#include "business/ModuleFX.h"
#include "business/ModuleModel.h"
#include "business/VisitorFlow.h"
#include "platform/reflect.h"

namespace Morvik {

namespace {
// Puts the business subsystem's types into the reflection registry. calculator_type describes
// Calculator as a static type whose methods are small wrappers, and register_business_types adds
// it after the components and profiles.
const engine::TypeInfo& calculator_type() {
  using B = BusinessModule;
  // The Calculator functions taking a business want a reference, while these wrappers accept a
  // pointer and answer zero for null. The unary plus turns each captureless lambda into a plain
  // function pointer.
  static const engine::TypeInfo t =
      engine::TypeBuilder<Calculator>("Calculator")
          .static_method(
              "Level", +[] { return Calculator::Level(); })
          .static_method(
              "SpeedMultiTotal", +[](B* b) { return b ? Calculator::SpeedMultiTotal(*b) : 0.f; })
          .static_method(
              "CollectMultiTotal",
              +[](B* b) { return b ? Calculator::CollectMultiTotal(*b) : 0.f; })
          .static_method(
              "TurnTime", +[](B* b) { return b ? Calculator::TurnTime(*b) : 0.f; })
          .static_method(
              "CashToPurchase", +[](B* b) { return b ? Calculator::CashToPurchase(*b) : 0.0; })
          .static_method(
              "CashToUpgrade", +[](B* b) { return b ? Calculator::CashToUpgrade(*b) : 0.0; })
          .static_method(
              "CashToCollect", +[](B* b) { return b ? Calculator::CashToCollect(*b) : 0.0; })
          .make_static()
          .build();
  return t;
}
}  // namespace

// Each static_type() is built on its first call and then reused, so the registry is handed the
// same description that the class itself reports. A type added to this subsystem needs its own
// line here to be registered with the rest.
void register_business_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(Profile::BusinessProfile::static_type());
  r.add(BusinessModule::static_type());
  r.add(ModuleFX::static_type());
  r.add(ModuleModel::static_type());
  r.add(BusinessUpgrade::static_type());
  r.add(BulkBuy::static_type());
  r.add(LockedPlotSign::static_type());
  r.add(VisitorFlow::static_type());
  r.add(CloseOpenController::static_type());
  // calculator_type is local to this file, so this call is its only way into the registry.
  r.add(calculator_type());
}

}  // namespace Morvik
