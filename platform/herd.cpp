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
  pools_.clear();
  const Vec3 origin = object().world_position();
  for (const KeepOut& k : keepOut) {
    const Object* o = k.object.get();
    if (!o || !o->activeInHierarchy()) continue;
    const Vec3 at = o->world_position() - origin;
    const float hx = std::clamp(finite_or(k.size.x, 0), 0.f, 200.f) / 2;
    const float hz = std::clamp(finite_or(k.size.y, 0), 0.f, 200.f) / 2;
    if (hx <= 0 || hz <= 0) continue;
    (k.water && swims ? pools_ : footprints_).push_back({at.x, at.z, hx, hz, k.round});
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

// Whether the straight line from (ax, az) to (bx, bz) passes within `berth` of the footprint.
template <class F>
bool crosses(const F& f, float ax, float az, float bx, float bz, float berth) {
  const float hx = f.halfX + berth, hz = f.halfZ + berth;
  const float sx = ax - f.x, sz = az - f.z, vx = bx - ax, vz = bz - az;
  if (f.round) {  // in the space where the ellipse is the unit circle
    const float px = sx / hx, pz = sz / hz, qx = vx / hx, qz = vz / hz;
    const float len = qx * qx + qz * qz;
    const float t = len > 0 ? std::clamp(-(px * qx + pz * qz) / len, 0.f, 1.f) : 0;
    const float cx = px + qx * t, cz = pz + qz * t;
    return cx * cx + cz * cz <= 1;
  }
  float lo = 0, hi = 1;  // the part of the line inside both slabs
  const float start[2] = {sx, sz}, step[2] = {vx, vz}, half[2] = {hx, hz};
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

// Squared distance from the point (px, pz) to the line from (ax, az) to (bx, bz).
float point_gap2(float px, float pz, float ax, float az, float bx, float bz) {
  const float vx = bx - ax, vz = bz - az, len = vx * vx + vz * vz;
  const float t = len > 0 ? std::clamp(((px - ax) * vx + (pz - az) * vz) / len, 0.f, 1.f) : 0;
  const float dx = px - (ax + vx * t), dz = pz - (az + vz * t);
  return dx * dx + dz * dz;
}

// Squared distance between the lengths of two bodies.
template <class B>
float body_gap2(const B& p, const B& q) {
  auto side = [](float ax, float az, float bx, float bz, float cx, float cz) {
    return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
  };
  const float d1 = side(p.ax, p.az, p.bx, p.bz, q.ax, q.az),
              d2 = side(p.ax, p.az, p.bx, p.bz, q.bx, q.bz),
              d3 = side(q.ax, q.az, q.bx, q.bz, p.ax, p.az),
              d4 = side(q.ax, q.az, q.bx, q.bz, p.bx, p.bz);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return 0;  // they cross
  return std::min({point_gap2(q.ax, q.az, p.ax, p.az, p.bx, p.bz),
                   point_gap2(q.bx, q.bz, p.ax, p.az, p.bx, p.bz),
                   point_gap2(p.ax, p.az, q.ax, q.az, q.bx, q.bz),
                   point_gap2(p.bx, p.bz, q.ax, q.az, q.bx, q.bz)});
}

// Whether the lengths of two bodies come within `apart` of each other; bodies far apart are told
// by their middles alone.
template <class B>
bool within(const B& p, const B& q, float apart) {
  const float dx = (p.ax + p.bx - q.ax - q.bx) * 0.5f, dz = (p.az + p.bz - q.az - q.bz) * 0.5f;
  const float reach = p.half + q.half + apart;
  if (dx * dx + dz * dz > reach * reach) return false;
  return body_gap2(p, q) < apart * apart;
}

// Whether the point (px, pz) comes within `apart` of a body's length.
template <class B>
bool within(float px, float pz, const B& b, float apart) {
  const float dx = px - (b.ax + b.bx) * 0.5f, dz = pz - (b.az + b.bz) * 0.5f;
  const float reach = b.half + apart;
  if (dx * dx + dz * dz > reach * reach) return false;
  return point_gap2(px, pz, b.ax, b.az, b.bx, b.bz) < apart * apart;
}

// Room kept between two bodies, as a share of their widths: daylight between them in the view.
constexpr float kSpacing = 1.25f;
// Turns are checked this many degrees apart; an animal turns where it stands, then walks. While it
// turns, its flanks may brush what it passes: its length keeps this share of its berth.
constexpr float kTurnCheck = 10;
constexpr float kTurnBerth = 0.5f;

}  // namespace

Herd::Dimensions Herd::dimensions(const Member& m) const {
  const float k = std::clamp(finite_or(scale, 1), 0.05f, 20.f) * m.size;
  const float berth = std::clamp(finite_or(girth, 0), 0.f, 10.f) * k;
  const float ahead = std::clamp(finite_or(reach, 0), 0.f, 10.f) * k;
  const float behind = std::clamp(finite_or(tail, 0), 0.f, 10.f) * k;
  return {berth, std::max(ahead - berth, 0.f), std::max(behind - berth, 0.f)};
}

Herd::Body Herd::body_at(const Dimensions& d, Vec3 at, float yaw) const {
  const float hx = std::sin(yaw * kPi / 180), hz = std::cos(yaw * kPi / 180);
  return {
      at.x - hx * d.back,    at.z - hz * d.back, at.x + hx * d.front, at.z + hz * d.front, d.berth,
      (d.front + d.back) / 2};
}

bool Herd::in_area(const Body& b) const {
  const float ax = std::clamp(finite_or(area.x, 0), 0.f, 100.f) - b.r;
  const float az = std::clamp(finite_or(area.y, 0), 0.f, 100.f) - b.r;
  return std::fabs(b.ax) <= ax && std::fabs(b.bx) <= ax && std::fabs(b.az) <= az &&
         std::fabs(b.bz) <= az;
}

bool Herd::clear_of_scenery(const Body& b) const {
  for (const Footprint& f : footprints_)
    if (crosses(f, b.ax, b.az, b.bx, b.bz, b.r)) return false;
  return true;
}

bool Herd::clear_of_others(const Member& m, const Body& b, bool spaced) const {
  const float share = spaced ? kSpacing : 1.f;
  for (const Member& o : members_) {
    if (&o == &m) continue;
    const float apart = (b.r + o.now.r) * share;
    if (within(b, o.now, apart)) return false;
    if (!o.walking) continue;
    if (within(b, o.goal, apart)) return false;
    // The round it sweeps as it turns.
    if (o.turning != 0 && within(o.at.x, o.at.z, b, turn_round(o) + b.r)) return false;
  }
  return true;
}

float Herd::turn_round(const Member& m) const {
  const Dimensions d = dimensions(m);
  return std::max(d.front, d.back) + d.berth * kTurnBerth;
}

bool Herd::room_to_turn(const Member& m, Vec3 at) const {
  const float reach_round = turn_round(m);
  if (std::fabs(at.x) > std::clamp(finite_or(area.x, 0), 0.f, 100.f) - reach_round ||
      std::fabs(at.z) > std::clamp(finite_or(area.y, 0), 0.f, 100.f) - reach_round)
    return false;
  for (const Footprint& f : footprints_)
    if (covers(f, at.x, at.z, reach_round)) return false;
  for (const Member& o : members_) {
    if (&o == &m) continue;
    if (within(at.x, at.z, o.now, reach_round + o.now.r)) return false;
  }
  return true;
}

void Herd::settle(Member& m) {
  const Dimensions d = dimensions(m);
  m.now = body_at(d, m.at, m.yaw);
  m.goal = m.walking ? body_at(d, m.target, m.targetYaw) : m.now;
}

bool Herd::in_water(const Member& m) const {
  for (const Footprint& f : pools_)
    if (covers(f, m.at.x, m.at.z, 0)) return true;
  return false;
}

bool Herd::place(Member& m, bool first) {
  const Dimensions dim = dimensions(m);
  const float cx = std::max(std::clamp(finite_or(area.x, 0), 0.f, 100.f) - dim.berth, 0.f);
  const float cz = std::max(std::clamp(finite_or(area.y, 0), 0.f, 100.f) - dim.berth, 0.f);
  if (first) {
    // A new animal stands where its whole body is clear of the scenery and of the others; where
    // nothing is, it stands anyway and walks out later.
    constexpr int kTries = 64;
    bool clear = false;
    Vec3 fallback = {random_.Range(-cx, cx), 0, random_.Range(-cz, cz)};
    float fallbackYaw = random_.Range(-180.f, 180.f);
    for (int i = 0; i < kTries && !clear; ++i) {
      const Vec3 at{random_.Range(-cx, cx), 0, random_.Range(-cz, cz)};
      const float yaw = random_.Range(-180.f, 180.f);
      const Body b = body_at(dim, at, yaw);
      if (!in_area(b) || !clear_of_scenery(b)) continue;
      clear = clear_of_others(m, b, true) && (i >= kTries / 2 || room_to_turn(m, at));
      fallback = at;  // clear of the scenery at least, if nothing better is found
      fallbackYaw = yaw;
    }
    m.at = fallback;
    m.yaw = fallbackYaw;
    m.target = m.at;
    m.targetYaw = m.yaw;
    m.wait = random_.Range(0.f, std::max(finite_or(rest, 0), 0.f));
    m.walking = false;
    m.turning = 0;
    settle(m);
    return true;
  }
  // One that stands clear turns and walks only where its body stays clear all the way. One that
  // does not (built around, or set down where nothing was clear) may leave by any way out of
  // what it stands in. Others' turns may have brushed it: it counts as clear of them while half
  // its berth is.
  auto brushed = [](Body b) {
    b.r *= kTurnBerth;
    return b;
  };
  const bool sceneryClear = clear_of_scenery(m.now) && in_area(m.now);
  const bool othersClear = clear_of_others(m, brushed(m.now), false);
  auto passes = [&](const Body& b, const Body& near) {
    return (!sceneryClear || (in_area(b) && clear_of_scenery(b))) &&
           (!othersClear || clear_of_others(m, near, false));
  };
  const float ex = std::clamp(finite_or(area.x, 0), 0.f, 100.f) - dim.berth;
  const float ez = std::clamp(finite_or(area.y, 0), 0.f, 100.f) - dim.berth;
  const float length = std::max(dim.front + dim.back + 2 * dim.berth, 0.2f);
  constexpr int kTries = 16;
  for (int i = 0; i < kTries; ++i) {
    // Every other try leads on about the way it faces, which a long body in a crowded pen can
    // more often take than a turn; the others set off any way.
    const float yaw = std::remainder(
        i % 2 == 0 ? m.yaw + random_.Range(-50.f, 50.f) : random_.Range(-180.f, 180.f), 360.f);
    const float ux = std::sin(yaw * kPi / 180), uz = std::cos(yaw * kPi / 180);
    // The short way round, or the long way where the short one is blocked.
    float turn = std::remainder(yaw - m.yaw, 360.f);
    if (i % 4 == 1) turn -= std::copysign(360.f, turn);
    const int checks = static_cast<int>(std::fabs(turn) / kTurnCheck) + 1;
    bool turns = true;
    for (int c = 1; c <= checks && turns; ++c) {
      const Body b = brushed(
          body_at(dim, m.at, m.yaw + turn * static_cast<float>(c) / static_cast<float>(checks)));
      turns = passes(b, b);
    }
    if (!turns) continue;
    // As far as it would go, but its nose stays inside the area; a walk blocked on the way is
    // tried again shorter.
    float far = random_.Range(0.5f, 2.f) * length;
    const float nx = m.at.x + ux * dim.front, nz = m.at.z + uz * dim.front;
    if (ux > 1e-4f) far = std::min(far, (ex - nx) / ux);
    if (ux < -1e-4f) far = std::min(far, (-ex - nx) / ux);
    if (uz > 1e-4f) far = std::min(far, (ez - nz) / uz);
    if (uz < -1e-4f) far = std::min(far, (-ez - nz) / uz);
    for (int cut = 0; cut < 3 && far >= std::max(0.25f * length, 0.2f); ++cut, far *= 0.5f) {
      const Vec3 t{m.at.x + ux * far, 0, m.at.z + uz * far};
      const Body there = body_at(dim, t, yaw);
      if (!in_area(there) || !clear_of_scenery(there) || !clear_of_others(m, there, true)) continue;
      // It rests where it can turn round again, unless no such place is found.
      if (i < kTries / 2 && !room_to_turn(m, t)) continue;
      // The way there: its tail where it sets off to its nose where it stops.
      const Body way{
          m.at.x - ux * dim.back,          m.at.z - uz * dim.back, there.bx, there.bz, dim.berth,
          (dim.back + far + dim.front) / 2};
      if (!passes(way, brushed(way))) continue;
      m.target = t;
      m.targetYaw = yaw;
      m.turning = turn;
      return true;
    }
  }
  return false;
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
  const float deep = swims ? std::clamp(finite_or(sink, 0), 0.f, 10.f) : 0.f;
  for (Member& m : members_) {
    if (sceneryChanged) {
      if (!clear_of_scenery(m.now)) {
        place(m, true);  // built over where it stood: it is found a place elsewhere
      } else if (m.walking) {
        const Dimensions dim = dimensions(m);
        const float hx = std::sin(m.targetYaw * kPi / 180), hz = std::cos(m.targetYaw * kPi / 180);
        const Body way{m.at.x - hx * dim.back, m.at.z - hz * dim.back, m.target.x + hx * dim.front,
                       m.target.z + hz * dim.front, dim.berth};
        if (!clear_of_scenery(way)) {
          m.walking = false;  // the way is blocked now: another is chosen
          m.wait = 0;
          settle(m);
        }
      }
    }
    if (deep > 0) {
      // It sinks in as it enters the water and climbs out as it leaves.
      const float k = std::clamp(finite_or(scale, 1), 0.05f, 20.f) * m.size;
      const float want_depth = in_water(m) ? deep * k : 0.f;
      const float most = deep * k * 2 * dt;
      m.depth += std::clamp(want_depth - m.depth, -most, most);
    }
    if (!m.walking) {
      m.stride *= std::max(0.f, 1 - dt * 6);  // legs come to rest
      m.wait -= dt;
      if (m.wait <= 0 && pace > 0) {
        if (place(m, false)) {
          m.walking = true;
          settle(m);
        } else {
          m.wait = random_.Range(0.3f, 1.f) * std::min(longest, 2.f);  // boxed in: look again soon
        }
      }
      continue;
    }
    // First it turns where it stands, at most two thirds of a turn a second, then walks straight.
    const float most = 240.f * dt;
    Vec3 at = m.at;
    float yaw = m.yaw, moved = 0;
    const bool turned = m.turning != 0;
    if (turned) {
      const float step = std::clamp(m.turning, -most, most);
      m.turning = std::fabs(m.turning - step) < 1e-3f ? 0 : m.turning - step;
      yaw = m.turning == 0 ? m.targetYaw : std::remainder(m.yaw + step, 360.f);
      moved = std::fabs(step) * kPi / 180 * 0.5f;
    } else {
      Vec3 d = m.target - m.at;
      d.y = 0;
      const float left = d.length();
      const float step = pace * m.size * dt;
      if (left <= step || left < 1e-3f) {
        m.at = m.target;
        m.walking = false;
        m.wait = random_.Range(longest * 0.25f, longest);
        settle(m);
        continue;
      }
      at = m.at + d * (step / left);
      moved = step;
    }
    // Another one in the way since it set off: one walking stops and chooses again a moment
    // later. A turn goes on: it was checked against where the others stand and are going, and
    // none sets off across it.
    const Body next = body_at(dimensions(m), at, yaw);
    bool blocked = false;
    for (const Member& o : members_) {
      if (&o == &m || turned) continue;
      if (within(next, o.now, next.r + o.now.r) && body_gap2(next, o.now) < body_gap2(m.now, o.now))
        blocked = true;
      if (o.walking && o.turning != 0 && within(o.at.x, o.at.z, next, turn_round(o) + next.r))
        blocked = true;
    }
    if (blocked) {
      m.walking = false;
      m.wait = random_.Range(0.3f, 1.f);
      settle(m);
      continue;
    }
    m.at = at;
    m.yaw = yaw;
    m.now = next;
    m.stride = std::fmod(m.stride + moved * 5.f / std::max(m.size, 0.1f), 2 * kPi);
  }
}

const TypeInfo& Herd::Member::static_type() {
  static const TypeInfo t = TypeBuilder<Member>("HerdMember")
                                .field("at", &Member::at)
                                .field("yaw", &Member::yaw)
                                .field("walking", &Member::walking)
                                .field("size", &Member::size)
                                .field("depth", &Member::depth)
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
                                .field("tail", &Herd::tail)
                                .field("sink", &Herd::sink)
                                .method("Population", &Herd::Population)
                                .field("members", &Herd::members_)
                                .method("MemberWalking", &Herd::MemberWalking)
                                .build();
  return t;
}

}  // namespace engine
