// Registration of the engine's reflected types.
#include "platform/register.h"

#include "platform/ads.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/event.h"
#include "platform/path_follower.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace engine {

// Passes the static type record of each widget, layout, camera, audio, animation, path and ad type
// listed here to the one shared TypeRegistry. The records are added in the order written, from
// Widget to AdService. A new engine type needs its own entry in the list for this function to add
// it.
void register_engine_types() {
  auto& r = TypeRegistry::instance();
  for (const TypeInfo* t :
       {&Widget::static_type(), &Canvas::static_type(), &Text::static_type(), &Image::static_type(),
        &Selectable::static_type(), &Button::static_type(), &Slider::static_type(),
        &Toggle::static_type(), &Dropdown::static_type(), &PanelGroup::static_type(),
        &FormLayout::static_type(), &FormColumns::static_type(), &Camera::static_type(),
        &AudioSource::static_type(), &AudioClip::static_type(), &Animator::static_type(),
        &PathFollower::static_type(), &AdService::static_type()})
    r.add(*t);
}

}  // namespace engine
