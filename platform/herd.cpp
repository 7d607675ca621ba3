// The herd's walks and rests, and its reflected fields.
#include "platform/herd.h"

#include <algorithm>
#include <cmath>

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// FNV-1a of a text: each herd's seed also depends on where it stands in the scene.
uint64_t hash_text(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

float finite_or(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

int Herd::Population() const {
  long n = std::max(count, 0);
  for (size_t i = 0; i < stages.size() && i < perStage.size(); ++i)
    if (const Object* s = stages[i].get(); s && s->activeSelf()) n += std::max(perStage[i], 0);
  return static_cast<int>(std::min<long>(n, kMaxMembers));
}

Vec3 Herd::MemberPosition(int i) const {
  if (i < 0 || i >= static_cast<int>(members_.size())) return {};
  return object().transform_point(members_[static_cast<size_t>(i)].at);
}

bool Herd::MemberWalking(int i) const {
  return i >= 0 && i < static_cast<int>(members_.size()) &&
         members_[static_cast<size_t>(i)].walking;
}

void Herd::place(Member& m, bool first) {
  const float ax = std::clamp(finite_or(area.x, 0), 0.f, 100.f);
  const float az = std::clamp(finite_or(area.y, 0), 0.f, 100.f);
  m.target = {random_.Range(-ax, ax), 0, random_.Range(-az, az)};
  if (first) {
    m.at = m.target;
    m.yaw = random_.Range(-180.f, 180.f);
    m.wait = random_.Range(0.f, std::max(finite_or(rest, 0), 0.f));
    m.walking = false;
    // Every third one is a young one.
    m.size = members_.size() % 3 == 2 ? 0.72f : random_.Range(0.92f, 1.06f);
  }
}

void Herd::on_frame() {
  if (!host().render.drawn) {
    Component::rest();  // nothing shows the scene in this session
    return;
  }
  if (!seeded_) {
    random_.seed(hash_text(object().path()) ^ static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    seeded_ = true;
  }
  const size_t want = static_cast<size_t>(Population());
  while (members_.size() < want) {
    members_.emplace_back();
    place(members_.back(), true);
  }
  if (members_.size() > want) members_.resize(want);

  const float dt = std::clamp(finite_or(host().clock.deltaTime, 0), 0.f, 0.25f);
  const float pace = std::clamp(finite_or(speed, 0), 0.f, 20.f);
  const float longest = std::clamp(finite_or(rest, 0), 0.f, 60.f);
  for (Member& m : members_) {
    if (!m.walking) {
      m.stride *= std::max(0.f, 1 - dt * 6);  // legs come to rest
      m.wait -= dt;
      if (m.wait <= 0 && pace > 0) {
        place(m, false);
        m.walking = true;
      }
      continue;
    }
    Vec3 d = m.target - m.at;
    d.y = 0;
    const float left = d.length();
    const float step = pace * m.size * dt;
    if (left <= step || left < 1e-3f) {
      m.at = m.target;
      m.walking = false;
      m.wait = random_.Range(longest * 0.25f, longest);
      continue;
    }
    m.at = m.at + d * (step / left);
    // Turn toward the way ahead, at most half a turn a second.
    const float want_yaw = std::atan2(d.x, d.z) * 180.f / kPi;
    float turn = std::remainder(want_yaw - m.yaw, 360.f);
    const float most = 240.f * dt;
    m.yaw += std::clamp(turn, -most, most);
    m.yaw = std::remainder(m.yaw, 360.f);
    m.stride = std::fmod(m.stride + step * 5.f / std::max(m.size, 0.1f), 2 * kPi);
  }
}

const TypeInfo& Herd::Member::static_type() {
  static const TypeInfo t = TypeBuilder<Member>("HerdMember")
                                .field("at", &Member::at)
                                .field("yaw", &Member::yaw)
                                .field("walking", &Member::walking)
                                .field("size", &Member::size)
                                .build();
  return t;
}

const TypeInfo& Herd::static_type() {
  static const TypeInfo t = TypeBuilder<Herd>("Herd", &Component::static_type())
                                .field("model", &Herd::model)
                                .field("count", &Herd::count)
                                .field("stages", &Herd::stages)
                                .field("perStage", &Herd::perStage)
                                .field("area", &Herd::area)
                                .field("speed", &Herd::speed)
                                .field("scale", &Herd::scale)
                                .field("rest", &Herd::rest)
                                .field("bob", &Herd::bob)
                                .field("shadow", &Herd::shadow)
                                .field("seed", &Herd::seed)
                                .method("Population", &Herd::Population)
                                .field("members", &Herd::members_)
                                .method("MemberWalking", &Herd::MemberWalking)
                                .build();
  return t;
}

}  // namespace engine
