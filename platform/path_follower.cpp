// The path-following animation's step.
#include "platform/path_follower.h"

#include <cmath>

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace engine {

// Moves the object round a closed loop: each frame adds the distance covered to distance_, wraps
// it to the loop's length, and walks the segments to the one that holds it.
void PathFollower::on_frame() {
  const size_t n = points.size();
  if (n < 2) return;
  float total = 0;
  for (size_t i = 0; i < n; ++i) total += (points[(i + 1) % n] - points[i]).length();
  // Written this way round so that a NaN length stops here too.
  if (!(total > 0)) return;
  float bias = std::isfinite(speedBias) ? speedBias : 0;
  distance_ = std::fmod(distance_ + speed * (1 + bias) * host().clock.deltaTime, total);
  // fmod keeps the sign, so moving backwards gives -1 on a loop of 10, which becomes 9.
  if (distance_ < 0) distance_ += total;
  float left = distance_;
  for (size_t i = 0; i < n; ++i) {
    const Vec3 a = points[i], b = points[(i + 1) % n];
    const float len = (b - a).length();
    // The last segment is taken even if rounding leaves `left` past its end; fmin below then holds
    // the object at that end.
    if (left > len && i + 1 < n) {
      left -= len;
      continue;
    }
    const float k = len > 0 ? std::fmin(left / len, 1.f) : 0;
    object().transform.position = a + (b - a) * k;
    if (faceAhead && len > 0) {
      const Vec3 d = b - a;
      object().transform.rotation.y = std::atan2(d.x, d.z) * 180.f / 3.14159265358979f;
    }
    return;
  }
}

const TypeInfo& PathFollower::static_type() {
  static const TypeInfo t = TypeBuilder<PathFollower>("PathFollower", &Component::static_type())
                                .field("points", &PathFollower::points)
                                .field("speed", &PathFollower::speed)
                                .field("speedBias", &PathFollower::speedBias)
                                .field("faceAhead", &PathFollower::faceAhead)
                                .build();
  return t;
}

}  // namespace engine
