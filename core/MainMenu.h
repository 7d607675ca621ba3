// What the game manager asks of the menu: the UI manager is one, and the shop shortcut of the
// currency panels opens it on the shop panel.
#pragma once

#include "platform/component.h"

namespace Morvik {

class MainMenu : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  virtual void OpenCloseMainPanelUI() = 0;
  virtual void OpenPanelUI(int PanelID) = 0;
  // The menu shows.
  virtual bool MenuOpen() const = 0;
};

}  // namespace Morvik
