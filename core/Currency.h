// Currencies: the authored profile, the live record and the label panel that shows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/curve.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace Morvik {

class CurrencyPanelPrefab;

namespace Profile {

// An authored currency.
class Currencys : public engine::Asset {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  std::string Name;
  double Amount = 0;
  std::string Symbol = "£";
  std::string Icon;
  engine::Color Currency_UI_Colour{0, 0, 0, 0};
  std::string Currency_SaveName = "Currency_NAME";
  bool Save_OnLevelUp = false;
  bool Save_OnResetEverything = false;
  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> TabStrings{"Main", "Saving"};
};

}  // namespace Profile

// The live record of one currency; shared by the game manager's array and working list.
class GameCurrency {
 public:
  static const engine::TypeInfo& static_type();
  GameCurrency() = default;
  GameCurrency(std::string name, double amount, std::string symbol, std::string icon,
               engine::Color currencyUIBGColour, CurrencyPanelPrefab* currencyPrefab,
               std::string currency_SaveName, bool save_OnLevelUp, bool save_OnResetEverything);

  std::string Name;
  double Amount = 0;
  std::string Symbol = "£";
  std::string Icon;
  engine::Color CurrencyUIBGColour{0, 0, 0, 0};
  engine::Ref<CurrencyPanelPrefab> CurrencyPrefab;
  std::string Currency_SaveName = "Currency_NAME";
  bool Save_OnLevelUp = false;
  bool Save_OnResetEverything = false;
};

// The component on the template of one currency label panel.
class CurrencyPanelPrefab : public engine::Component {
 public:
  CurrencyPanelPrefab() { set_no_frame_hook(); }
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  engine::Ref<engine::Text> CurrencyText;
  engine::Ref<engine::Button> CurrencyAddButton;
  engine::Ref<engine::Image> CurrencyIcon;
  engine::Ref<engine::Image> BackGround;
  bool ShowHelp = false;
};

// One key of a value curve of the game manager.
struct CurvePrefab {
  static const engine::TypeInfo& static_type();
  CurvePrefab() = default;
  CurvePrefab(float Time, float Value) : time(Time), value(Value) {}
  float time = 0;
  float value = 0;
};

namespace Profile {
// One key of a value curve of a profile; identical to the game manager's.
struct CurvePrefab {
  static const engine::TypeInfo& static_type();
  CurvePrefab() = default;
  CurvePrefab(float Time, float Value) : time(Time), value(Value) {}
  float time = 0;
  float value = 0;
};
}  // namespace Profile

// A new curve with one key per entry, in order.
template <class Keys>
engine::ValueCurve BuildCurve(const Keys& keys) {
  engine::ValueCurve c;
  for (const auto& k : keys) c.AddKey(k.time, k.value);
  return c;
}

}  // namespace Morvik
