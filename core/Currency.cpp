// Currency profiles, records, label panels and curve keys: construction and reflected fields.
#include "core/Currency.h"
#include "core/Money.h"

#include "platform/reflect.h"

namespace Morvik {

// Holds the constructor of the live currency record and the reflected descriptions of the authored
// currency, the live record, its label panel and the two kinds of curve key. The constructor
// copies its arguments into the fields one for one and checks none of them, so an amount given
// there is stored as it is. A write to the amount through reflection takes another path and passes
// through Money::Finite first. Each description is built on first use and then shared by all
// callers.
GameCurrency::GameCurrency(std::string name, double amount, std::string symbol, std::string icon,
                           engine::Color currencyUIBGColour, CurrencyPanelPrefab* currencyPrefab,
                           std::string currency_SaveName, bool save_OnLevelUp,
                           bool save_OnResetEverything)
    : Name(std::move(name)),
      Amount(amount),
      Symbol(std::move(symbol)),
      Icon(std::move(icon)),
      CurrencyUIBGColour(currencyUIBGColour),
      CurrencyPrefab(currencyPrefab),
      Currency_SaveName(std::move(currency_SaveName)),
      Save_OnLevelUp(save_OnLevelUp),
      Save_OnResetEverything(save_OnResetEverything) {}

// The authored side of a currency. Its colour field is called Currency_UI_Colour, while the live
// record has CurrencyUIBGColour, so the two descriptions cannot be matched field by field by name
// alone.
const engine::TypeInfo& Profile::Currencys::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<Currencys>("Currencys")
          .field("Name", &Currencys::Name)
          .field("Amount", &Currencys::Amount)
          .field("Symbol", &Currencys::Symbol)
          .field("Icon", &Currencys::Icon)
          .field("Currency_UI_Colour", &Currencys::Currency_UI_Colour)
          .field("Currency_SaveName", &Currencys::Currency_SaveName)
          .field("Save_OnLevelUp", &Currencys::Save_OnLevelUp)
          .field("Save_OnResetEverything", &Currencys::Save_OnResetEverything)
          .field("ShowHelp", &Currencys::ShowHelp)
          .field("currentTab", &Currencys::currentTab)
          .field("TabStrings", &Currencys::TabStrings)
          .build();
  return t;
}

// Amount is a property and not a plain field, so that a reflected write goes through Money::Finite
// together with the amount held at that moment. Code that assigns the member directly does not
// pass through this setter.
const engine::TypeInfo& GameCurrency::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<GameCurrency>("GameCurrency")
          .field("Name", &GameCurrency::Name)
          .property<double>(
              "Amount", [](GameCurrency& c) { return c.Amount; },
              [](GameCurrency& c, double v) { c.Amount = Money::Finite(v, c.Amount); })
          .field("Symbol", &GameCurrency::Symbol)
          .field("Icon", &GameCurrency::Icon)
          .field("CurrencyUIBGColour", &GameCurrency::CurrencyUIBGColour)
          .field("CurrencyPrefab", &GameCurrency::CurrencyPrefab)
          .field("Currency_SaveName", &GameCurrency::Currency_SaveName)
          .field("Save_OnLevelUp", &GameCurrency::Save_OnLevelUp)
          .field("Save_OnResetEverything", &GameCurrency::Save_OnResetEverything)
          .build();
  return t;
}

// Names the engine's component description as its base, which the plain records in this file do
// not, because the panel is a component on a scene object.
const engine::TypeInfo& CurrencyPanelPrefab::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<CurrencyPanelPrefab>("CurrencyPanelPrefab",
                                               &engine::Component::static_type())
          .field("CurrencyText", &CurrencyPanelPrefab::CurrencyText)
          .field("CurrencyAddButton", &CurrencyPanelPrefab::CurrencyAddButton)
          .field("CurrencyIcon", &CurrencyPanelPrefab::CurrencyIcon)
          .field("BackGround", &CurrencyPanelPrefab::BackGround)
          .field("ShowHelp", &CurrencyPanelPrefab::ShowHelp)
          .build();
  return t;
}

// Inside Morvik the unqualified name means the game manager's key type, not the one in Profile.
const engine::TypeInfo& CurvePrefab::static_type() {
  static const engine::TypeInfo t = engine::TypeBuilder<CurvePrefab>("CurvePrefab")
                                        .field("time", &CurvePrefab::time)
                                        .field("value", &CurvePrefab::value)
                                        .build();
  return t;
}

// The registered name carries the prefix \"Profile.\" because both key types are called
// CurvePrefab in C++ and need different names in reflection. Within this member function the bare
// name means the Profile type.
const engine::TypeInfo& Profile::CurvePrefab::static_type() {
  static const engine::TypeInfo t = engine::TypeBuilder<CurvePrefab>("Profile.CurvePrefab")
                                        .field("time", &CurvePrefab::time)
                                        .field("value", &CurvePrefab::value)
                                        .build();
  return t;
}

}  // namespace Morvik
