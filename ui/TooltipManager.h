// The scene's single tooltip window: a title, a message and an icon that follow the pointer.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace Morvik {

class TooltipManager : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first tooltip manager created.
  static engine::Ref<TooltipManager> Instance;

  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::Text> MessageText;
  engine::Ref<engine::Image> IconRoot;
  std::string IconDefault;  // the picture that means no icon
  // Subtracted from the pointer position (pixels, y up) to place the window.
  engine::Vec3 Offset{-175, -50, 0};

  // The window's object is shown.
  bool IsActive() const;

  virtual void ShowTooltip(const std::string& titleText, const std::string& messageText,
                           const std::string& icon);
  virtual void HideTooltip();

  // Moves the window to the pointer, kept inside the screen.
  void Place();

 protected:
  void on_create() override;
  void on_frame() override { Place(); }
};

}  // namespace Morvik
