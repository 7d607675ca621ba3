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

void Herd::gather_footprints() {
  footprints_.clear();
  const Vec3 origin = object().world_position();
  for (const KeepOut& k : keepOut) {
    const Object* o = k.object.get();
    if (!o || !o->activeInHierarchy() || (k.water && swims)) continue;
    const Vec3 at = o->world_position() - origin;
    const float hx = std::clamp(finite_or(k.size.x, 0), 0.f, 200.f) / 2;
    const float hz = std::clamp(finite_or(k.size.y, 0), 0.f, 200.f) / 2;
    if (hx > 0 && hz > 0) footprints_.push_back({at.x, at.z, hx, hz, k.round});
  }
}

namespace {

// Whether the ground point (x, z) lies within `berth` of the footprint.
template <class F>
bool covers(const F& f, float x, float z, float berth) {
  const float dx = x - f.x, dz = z - f.z, hx = f.halfX + berth, hz = f.halfZ + berth;
  if (f.round) return (dx * dx) / (hx * hx) + (dz * dz) / (hz * hz) <= 1;
  return std::fabs(dx) <= hx && std::fabs(dz) <= hz;
}

// Whether the straight way from a to b passes within `berth` of the footprint.
template <class F>
bool crosses(const F& f, Vec3 a, Vec3 b, float berth) {
  const float hx = f.halfX + berth, hz = f.halfZ + berth;
  const float ax = a.x - f.x, az = a.z - f.z, vx = b.x - a.x, vz = b.z - a.z;
  if (f.round) {  // in the space where the ellipse is the unit circle
    const float px = ax / hx, pz = az / hz, qx = vx / hx, qz = vz / hz;
    const float len = qx * qx + qz * qz;
    const float t = len > 0 ? std::clamp(-(px * qx + pz * qz) / len, 0.f, 1.f) : 0;
    const float cx = px + qx * t, cz = pz + qz * t;
    return cx * cx + cz * cz <= 1;
  }
  float lo = 0, hi = 1;  // the part of the way inside both slabs
  const float start[2] = {ax, az}, step[2] = {vx, vz}, half[2] = {hx, hz};
  for (int i = 0; i < 2; ++i) {
    if (std::fabs(step[i]) < 1e-6f) {
      if (std::fabs(start[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - start[i]) / step[i], t1 = (half[i] - start[i]) / step[i];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

}  // namespace

bool Herd::clear_way(Vec3 from, Vec3 to, float berth) const {
  for (const Footprint& f : footprints_) {
    if (covers(f, to.x, to.z, berth)) return false;
    if (!covers(f, from.x, from.z, berth)) {
      if (crosses(f, from, to, berth)) return false;
    } else if (!covers(f, from.x, from.z, 0) && crosses(f, from, to, 0)) {
      return false;  // too close to it already: it may walk along it, not through
    }
    // One it stands in (built around it) it leaves by the straight way.
  }
  return true;
}

bool Herd::place(Member& m, bool first) {
  const float ax = std::clamp(finite_or(area.x, 0), 0.f, 100.f);
  const float az = std::clamp(finite_or(area.y, 0), 0.f, 100.f);
  const float k = std::clamp(finite_or(scale, 1), 0.05f, 20.f) * m.size;
  const float berth = std::clamp(finite_or(girth, 0), 0.f, 10.f) * k;
  const float ahead = std::clamp(finite_or(reach, 0), 0.f, 10.f) * k;
  // Its centre keeps a berth from the edges, and its nose stays inside them.
  const float cx = std::max(ax - berth, 0.f), cz = std::max(az - berth, 0.f);
  // Nor does it end where another one rests or is going: they rest more than a body's width apart.
  const float apart = std::max(ahead * 0.6f, berth * 2);
  auto spaced = [&](Vec3 p) {
    for (const Member& o : members_) {
      if (&o == &m) continue;
      const float dx = o.target.x - p.x, dz = o.target.z - p.z;
      if (dx * dx + dz * dz < apart * apart) return false;
    }
    return true;
  };
  constexpr int kTries = 8;
  bool found = false;
  Vec3 t;
  for (int i = 0; i < kTries && !found; ++i) {
    t = {random_.Range(-cx, cx), 0, random_.Range(-cz, cz)};
    if (!spaced(t)) continue;
    if (first) {
      found = clear_way(t, t, berth);
      continue;
    }
    Vec3 d = t - m.at;
    d.y = 0;
    const float len = d.length();
    if (len < 1e-3f) continue;
    const Vec3 nose = t + d * (ahead / len);
    found = std::fabs(nose.x) <= ax && std::fabs(nose.z) <= az && clear_way(m.at, nose, berth) &&
            clear_way(t, t, berth);
  }
  if (!first) {
    if (found) m.target = t;
    return found;
  }
  m.target = m.at = t;  // where nothing is clear it stands anyway, and walks out later
  m.yaw = random_.Range(-180.f, 180.f);
  m.wait = random_.Range(0.f, std::max(finite_or(rest, 0), 0.f));
  m.walking = false;
  return true;
}

void Herd::on_frame() {
  if (!host().render.drawn) {
    Component::rest();  // nothing shows the scene in this session
    return;
  }
  const bool firstFrame = !seeded_;
  if (firstFrame) {
    random_.seed(hash_text(object().path()) ^ static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    seeded_ = true;
  }
  // Scenery shown or hidden since the last frame: walks it now blocks stop, to be chosen anew.
  uint64_t shown = 0;
  for (size_t i = 0; i < keepOut.size() && i < 64; ++i)
    if (const Object* o = keepOut[i].object.get(); o && o->activeInHierarchy())
      shown |= uint64_t{1} << i;
  const bool sceneryChanged = shown != shownKeepOuts_;
  shownKeepOuts_ = shown;
  if (sceneryChanged || firstFrame) gather_footprints();

  const size_t want = static_cast<size_t>(Population());
  while (members_.size() < want) {
    Member& m = members_.emplace_back();
    m.size = members_.size() % 3 == 0 ? 0.72f : random_.Range(0.92f, 1.06f);  // every third young
    place(m, true);
  }
  if (members_.size() > want) members_.resize(want);

  const float dt = std::clamp(finite_or(host().clock.deltaTime, 0), 0.f, 0.25f);
  const float pace = std::clamp(finite_or(speed, 0), 0.f, 20.f);
  const float longest = std::clamp(finite_or(rest, 0), 0.f, 60.f);
  for (Member& m : members_) {
    if (sceneryChanged) {
      if (!clear_way(m.at, m.at, 0)) {
        place(m, true);  // built over where it stood: it is found a place elsewhere
      } else if (m.walking && !clear_way(m.at, m.target, 0)) {
        m.walking = false;  // the way is blocked now: another is chosen
        m.wait = 0;
      }
    }
    if (!m.walking) {
      m.stride *= std::max(0.f, 1 - dt * 6);  // legs come to rest
      m.wait -= dt;
      if (m.wait <= 0 && pace > 0) {
        if (place(m, false))
          m.walking = true;
        else
          m.wait = random_.Range(longest * 0.25f, longest);  // boxed in: look again later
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

const TypeInfo& Herd::KeepOut::static_type() {
  static const TypeInfo t = TypeBuilder<KeepOut>("HerdKeepOut")
                                .field("object", &KeepOut::object)
                                .field("size", &KeepOut::size)
                                .field("round", &KeepOut::round)
                                .field("water", &KeepOut::water)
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
                                .field("keepOut", &Herd::keepOut)
                                .field("swims", &Herd::swims)
                                .field("girth", &Herd::girth)
                                .field("reach", &Herd::reach)
                                .method("Population", &Herd::Population)
                                .field("members", &Herd::members_)
                                .method("MemberWalking", &Herd::MemberWalking)
                                .build();
  return t;
}

}  // namespace engine
