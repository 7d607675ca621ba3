// The tooltip window: filled and shown on request, hidden at creation, placed by the pointer.
#include "ui/TooltipManager.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

engine::Ref<TooltipManager> TooltipManager::Instance;

void TooltipManager::on_create() {
  if (!Instance) Instance.reset(this);
  HideTooltip();
}

namespace {

// Sets a line's text and shows its object exactly while the text is not empty.
void Fill(engine::Text* label, const std::string& text) {
  if (!label) return;
  label->set_text(text);
  label->object().SetActive(!label->text.empty());
}

}  // namespace

void TooltipManager::ShowTooltip(const std::string& titleText, const std::string& messageText,
                                 const std::string& icon) {
  Fill(TitleText.get(), titleText);
  Fill(MessageText.get(), messageText);
  if (engine::Image* image = IconRoot.get()) {
    image->sprite = icon;
    image->object().SetActive(image->sprite != IconDefault);
  }
  object().SetActive(true);
}

bool TooltipManager::IsActive() const {
  return object().activeSelf();
}

void TooltipManager::HideTooltip() {
  object().SetActive(false);
}

void TooltipManager::Place() {
  auto* window = object().get_component<engine::Widget>();
  if (!window) return;
  const engine::Host& h = host();
  const engine::Input& in = h.input;
  engine::Vec2 pointer = in.touchCount() > 0 ? in.GetTouch(0).position : in.mousePosition;
  // Pixels with y up, as the input has them, turned to pixels from the top-left.
  const float w = static_cast<float>(h.screen.width), ht = static_cast<float>(h.screen.height);
  float x = pointer.x - Offset.x;
  float top = ht - (pointer.y - Offset.y);
  // The window's bottom-left corner goes there; the whole window stays on the screen.
  const float s = window->screen_scale > 0 ? window->screen_scale : 1;
  const float pw = window->rect.w * s, ph = window->rect.h * s;
  x = std::clamp(x, 0.f, std::max(0.f, w - pw));
  top = std::clamp(top, std::min(ph, ht), ht);
  // Back to canvas units from the parent's top-left.
  engine::Vec2 origin{0, 0};
  float ps = s;
  if (engine::Object* parent = object().parent())
    if (auto* pw_ = parent->get_component<engine::Widget>()) {
      origin = {pw_->screen_rect.x, pw_->screen_rect.y};
      if (pw_->screen_scale > 0) ps = pw_->screen_scale;
    }
  window->pivot = {0, 1};
  window->anchor = {0, 0};
  const float nx = (x - origin.x) / ps, ny = (top - origin.y) / ps;
  if (window->rect.x != nx || window->rect.y != ny) {
    window->rect.x = nx;
    window->rect.y = ny;
  }
}

const engine::TypeInfo& TooltipManager::static_type() {
  using M = TooltipManager;
  static const engine::TypeInfo t =
      engine::TypeBuilder<M>("TooltipManager", &engine::Component::static_type())
          .field("TitleText", &M::TitleText)
          .field("MessageText", &M::MessageText)
          .field("IconRoot", &M::IconRoot)
          .field("IconDefault", &M::IconDefault)
          .field("Offset", &M::Offset)
          .method("ShowTooltip", &M::ShowTooltip)
          .method("HideTooltip", &M::HideTooltip)
          .method("IsActive", &M::IsActive)
          .method("Place", &M::Place)
          .build();
  return t;
}

}  // namespace Morvik
