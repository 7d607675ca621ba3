// Reflected fields of the settings screen's records.
#include "settings/OptionRecords.h"

#include "platform/reflect.h"

namespace Morvik {

// Builds the reflection tables for the four kinds of settings record, pairing a name with a
// pointer to each member. Each static_type keeps its table in a function-local static, so it is
// built on the first call and the same object is returned by reference from then on. The tables
// share no state, and the order in which they are first asked for does not matter. A member added
// to a record is not reflected until it gets a line here.
const engine::TypeInfo& SliderPrefab::static_type() {
  using R = SliderPrefab;
  // The name strings are independent of the C++ identifiers: renaming a member changes the pointer
  // expression but leaves the reflected name as written.
  static const engine::TypeInfo t = engine::TypeBuilder<R>("SliderPrefab")
                                        .field("Name", &R::Name)
                                        .field("Title_UIText", &R::Title_UIText)
                                        .field("Value_Slider", &R::Value_Slider)
                                        .field("Value_UIText", &R::Value_UIText)
                                        .field("wholeNumbers", &R::wholeNumbers)
                                        .field("minValue", &R::minValue)
                                        .field("maxValue", &R::maxValue)
                                        .field("defaultValue", &R::defaultValue)
                                        .field("UseSaveLoad", &R::UseSaveLoad)
                                        .field("SaveName", &R::SaveName)
                                        .build();
  return t;
}

const engine::TypeInfo& TogglePrefab::static_type() {
  using R = TogglePrefab;
  // IsOn is reflected as the starting state; the current state is held by the toggle behind
  // Value_Toggle.
  static const engine::TypeInfo t = engine::TypeBuilder<R>("TogglePrefab")
                                        .field("Name", &R::Name)
                                        .field("Title_UIText", &R::Title_UIText)
                                        .field("Value_Toggle", &R::Value_Toggle)
                                        .field("IsOn", &R::IsOn)
                                        .field("UseSaveLoad", &R::UseSaveLoad)
                                        .field("SaveName", &R::SaveName)
                                        .build();
  return t;
}

const engine::TypeInfo& DropdownPrefab::static_type() {
  using R = DropdownPrefab;
  // DefaultValue is an index into OptionsValues, so the two fields have to be edited together.
  static const engine::TypeInfo t = engine::TypeBuilder<R>("DropdownPrefab")
                                        .field("Name", &R::Name)
                                        .field("Title_UIText", &R::Title_UIText)
                                        .field("Value_Dropdown", &R::Value_Dropdown)
                                        .field("DefaultValue", &R::DefaultValue)
                                        .field("OptionsValues", &R::OptionsValues)
                                        .field("UseSaveLoad", &R::UseSaveLoad)
                                        .field("SaveName", &R::SaveName)
                                        .build();
  return t;
}

const engine::TypeInfo& ButtonPrefab::static_type() {
  using R = ButtonPrefab;
  // A button holds no value between runs, so unlike the other three records it has no UseSaveLoad
  // or SaveName.
  static const engine::TypeInfo t = engine::TypeBuilder<R>("ButtonPrefab")
                                        .field("Name", &R::Name)
                                        .field("Title_UIText", &R::Title_UIText)
                                        .field("Value_Button", &R::Value_Button)
                                        .field("audioFX_OnClick", &R::audioFX_OnClick)
                                        .build();
  return t;
}

}  // namespace Morvik
