// The effect pool's instance and reflected fields.
#include "business/EffectPool.h"

#include "platform/reflect.h"

namespace Morvik {

engine::Ref<EffectPool> EffectPool::Instance;

const engine::TypeInfo& EffectPool::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<EffectPool>("EffectPool", &engine::Component::static_type())
          .field("SFX_Sources", &EffectPool::SFX_Sources)
          .build();
  return t;
}

}  // namespace Morvik
