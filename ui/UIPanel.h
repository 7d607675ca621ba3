// One panel of the main menu: its title, its panel group, the button that opens it.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

struct UIPanel {
  static const engine::TypeInfo& static_type();
  UIPanel() = default;
  UIPanel(std::string name, engine::Ref<engine::PanelGroup> group, engine::Ref<engine::Button> nav,
          bool showOnStart, std::vector<engine::AudioClip*> clips)
      : Name(std::move(name)),
        canvasGroup(std::move(group)),
        NavigationButton(std::move(nav)),
        ShowOnStart(showOnStart),
        audioFX_OnClick(std::move(clips)) {}

  std::string Name;
  engine::Ref<engine::PanelGroup> canvasGroup;
  engine::Ref<engine::Button> NavigationButton;
  bool ShowOnStart = false;
  std::vector<engine::AudioClip*> audioFX_OnClick;
};

}  // namespace Morvik
