// The authored records of the settings screen: one per slider, toggle, drop-down and button.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

// Pairs the widgets of a settings row with its caption, its starting value and the key it is
// stored under. Options copies the starting values into the widgets, puts stored values over them,
// and later saves from the widgets, so a record keeps the defaults and not the current state.
// Options finds a record's role by its place in its list, not by Name.
struct SliderPrefab {
  static const engine::TypeInfo& static_type();
  SliderPrefab() = default;
  // The strings and handles are taken by value and moved into the members, so a caller passing
  // temporaries avoids extra copies.
  SliderPrefab(std::string name, engine::Ref<engine::Text> title,
               engine::Ref<engine::Slider> slider, engine::Ref<engine::Text> value, bool whole,
               float min, float max, float def, bool useSaveLoad, std::string saveName)
      : Name(std::move(name)),
        Title_UIText(std::move(title)),
        Value_Slider(std::move(slider)),
        Value_UIText(std::move(value)),
        wholeNumbers(whole),
        minValue(min),
        maxValue(max),
        defaultValue(def),
        UseSaveLoad(useSaveLoad),
        SaveName(std::move(saveName)) {}

  std::string Name;
  engine::Ref<engine::Text> Title_UIText;
  engine::Ref<engine::Slider> Value_Slider;
  engine::Ref<engine::Text> Value_UIText;
  bool wholeNumbers = false;
  // These go into the slider before its value does. A stored value is also limited to the span
  // between minValue and maxValue, whichever of them is larger.
  float minValue = 0, maxValue = 0, defaultValue = 0;
  bool UseSaveLoad = true;
  // The store is addressed by this string alone, so two saved records with the same name would
  // overwrite each other.
  std::string SaveName = "SliderSave_999";
};

struct TogglePrefab {
  static const engine::TypeInfo& static_type();
  TogglePrefab() = default;
  TogglePrefab(std::string name, engine::Ref<engine::Text> title,
               engine::Ref<engine::Toggle> toggle, bool isOn, bool useSaveLoad,
               std::string saveName)
      : Name(std::move(name)),
        Title_UIText(std::move(title)),
        Value_Toggle(std::move(toggle)),
        IsOn(isOn),
        UseSaveLoad(useSaveLoad),
        SaveName(std::move(saveName)) {}

  std::string Name;
  engine::Ref<engine::Text> Title_UIText;
  engine::Ref<engine::Toggle> Value_Toggle;
  // Used when nothing is stored; flipping the toggle does not change it.
  bool IsOn = false;
  bool UseSaveLoad = true;
  std::string SaveName = "ToggleSave_999";
};

struct DropdownPrefab {
  static const engine::TypeInfo& static_type();
  DropdownPrefab() = default;
  DropdownPrefab(std::string name, engine::Ref<engine::Text> title,
                 engine::Ref<engine::Dropdown> dropdown, int def, std::vector<std::string> values,
                 bool useSaveLoad, std::string saveName)
      : Name(std::move(name)),
        Title_UIText(std::move(title)),
        Value_Dropdown(std::move(dropdown)),
        DefaultValue(def),
        OptionsValues(std::move(values)),
        UseSaveLoad(useSaveLoad),
        SaveName(std::move(saveName)) {}

  std::string Name;
  engine::Ref<engine::Text> Title_UIText;
  engine::Ref<engine::Dropdown> Value_Dropdown;
  // Zero-based, so with three entries in OptionsValues the valid choices are 0 to 2.
  int DefaultValue = 0;
  std::vector<std::string> OptionsValues;
  bool UseSaveLoad = true;
  std::string SaveName = "DropdownSave_999";
};

struct ButtonPrefab {
  static const engine::TypeInfo& static_type();
  ButtonPrefab() = default;
  ButtonPrefab(std::string name, engine::Ref<engine::Text> title,
               engine::Ref<engine::Button> button, std::vector<engine::AudioClip*> clips)
      : Name(std::move(name)),
        Title_UIText(std::move(title)),
        Value_Button(std::move(button)),
        audioFX_OnClick(std::move(clips)) {}

  std::string Name;
  engine::Ref<engine::Text> Title_UIText;
  engine::Ref<engine::Button> Value_Button;
  // One clip is drawn at random when the sounds play; an empty list adds no sound. The record does
  // not delete these pointers.
  std::vector<engine::AudioClip*> audioFX_OnClick;
};

}  // namespace Morvik
