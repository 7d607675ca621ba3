// The crowd's walks along the paths, and its reflected fields.
#include "platform/crowd.h"

#include <algorithm>
#include <cmath>

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace engine {

namespace {

// Walks visitors along links between nodes, a step each frame. on_frame seeds the random numbers
// once, rebuilds the neighbour lists when the node or link count changes, fits the number of
// visitors to Shown, then moves them, with next_link choosing the way on at a node. The lists must
// be built before start or next_link, which index them by node. Positions are kept in the object's
// space, and VisitorPosition converts them to the world's.
constexpr float kPi = 3.14159265358979f;

float finite_or(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

int Crowd::Shown() const {
  const int n = std::clamp(population, 0, kMaxVisitors);
  // Quality 0 shows about a third, 1 two thirds, 2 and above everyone.
  const int q = world_if_any() ? host().render.quality : 2;
  const float share = q <= 0 ? 0.35f : q == 1 ? 0.65f : 1.f;
  // Rounding up keeps a small crowd visible: 10 visitors at quality 0 give 3.5 and show 4. The
  // small subtraction stops a float error just above a whole number from adding one more.
  return static_cast<int>(std::ceil(static_cast<float>(n) * share - 1e-4f));
}

Vec3 Crowd::VisitorPosition(int i) const {
  if (i < 0 || i >= static_cast<int>(visitors_.size())) return {};
  return object().transform_point(visitors_[static_cast<size_t>(i)].at);
}

// links is a flat list of pairs: {0, 1, 1, 2} joins 0 to 1 and 1 to 2, and an odd last entry is
// ignored. Each valid link is stored at both ends, so it can be walked both ways.
void Crowd::build_links() {
  next_.assign(nodes.size(), {});
  for (size_t i = 0; i + 1 < links.size(); i += 2) {
    const int a = links[i], b = links[i + 1];
    const int n = static_cast<int>(nodes.size());
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) continue;  // a link to nowhere is left out
    next_[static_cast<size_t>(a)].push_back(b);
    next_[static_cast<size_t>(b)].push_back(a);
  }
  built_nodes_ = nodes.size();
  built_links_ = links.size();
}

void Crowd::next_link(Visitor& v) {
  const auto& out = next_[static_cast<size_t>(v.to)];
  const int back = v.from;
  v.from = v.to;
  if (out.empty()) {
    // With no way on, both ends are the same node, so the visitor stands there.
    v.to = v.from;
    return;
  }
  // Anywhere but back, unless the path ends here.
  int pick = out[static_cast<size_t>(random_.Range(0, static_cast<int>(out.size())))];
  if (pick == back && out.size() > 1)
    pick = out[static_cast<size_t>(random_.Range(0, static_cast<int>(out.size())))];
  v.to = pick;
  v.along = 0;
}

// Needs at least one node. The random place, pace and side keep visitors from walking in step.
void Crowd::start(Visitor& v) {
  const int n = static_cast<int>(nodes.size());
  v.from = random_.Range(0, n);
  const auto& out = next_[static_cast<size_t>(v.from)];
  v.to = out.empty() ? v.from
                     : out[static_cast<size_t>(random_.Range(0, static_cast<int>(out.size())))];
  v.along = random_.Range(0.f, 1.f);
  v.pace = random_.Range(0.75f, 1.2f);
  const float l = std::clamp(finite_or(lane, 0), 0.f, 5.f);
  v.side = random_.Range(-l, l);
  v.size = random_.Range(0.85f, 1.08f);
  v.color = static_cast<int>(visitors_.size());
  v.pause = 0;
}

void Crowd::on_frame() {
  if (!host().render.drawn) {
    Component::rest();  // nothing shows the scene in this session
    return;
  }
  if (!seeded_) {
    // The cast through 32 bits keeps a negative seed from setting the upper half.
    random_.seed(0x5eedc0deull ^ static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    seeded_ = true;
  }
  if (built_nodes_ != nodes.size() || built_links_ != links.size() || next_.size() != nodes.size())
    build_links();
  // Must return before start, which picks a node at random.
  if (nodes.empty()) {
    visitors_.clear();
    return;
  }
  const size_t want = static_cast<size_t>(Shown());
  while (visitors_.size() < want) {
    visitors_.emplace_back();
    start(visitors_.back());
  }
  // The last visitors are dropped; the others walk on undisturbed.
  if (visitors_.size() > want) visitors_.resize(want);

  // A long frame counts as a quarter second at most, and a non-finite one as 0, so nobody leaps
  // ahead.
  const float dt = std::clamp(finite_or(host().clock.deltaTime, 0), 0.f, 0.25f);
  const float pace = std::clamp(finite_or(speed, 0), 0.f, 20.f);
  const int n = static_cast<int>(nodes.size());
  for (Visitor& v : visitors_) {
    if (v.from >= n || v.to >= n) start(v);  // the nodes changed under it
    const Vec3 a = nodes[static_cast<size_t>(v.from)], b = nodes[static_cast<size_t>(v.to)];
    Vec3 d = b - a;
    d.y = 0;
    const float len = d.length();
    if (v.pause > 0) {
      v.pause -= dt;
      // Fades the stride while standing: at dt 0.05 it keeps 0.7 of itself each frame. The max
      // stops it from changing sign on long frames.
      v.stride *= std::max(0.f, 1 - dt * 6);
    } else if (len < 1e-3f) {
      // The ends share a spot, so moving on here avoids dividing by a zero len.
      next_link(v);
    } else {
      const float step = pace * v.pace * dt;
      // along is a share of the link: 0.5 units on a 10 unit link add 0.05.
      v.along += step / len;
      v.stride = std::fmod(v.stride + step * 4.5f, 2 * kPi);
      if (v.along >= 1) {
        v.along = 0;
        next_link(v);
        // Now and then a visitor stops at a corner to look around.
        if (random_.Range(0, 7) == 0) v.pause = random_.Range(1.f, 3.5f);
      }
    }
    // Read again, because next_link or the restart may have changed both ends.
    const Vec3 p = nodes[static_cast<size_t>(v.from)], q = nodes[static_cast<size_t>(v.to)];
    Vec3 dir = q - p;
    dir.y = 0;
    const float dl = dir.length();
    // The heading turned a quarter on the ground: walking along +z gives +x. Walkers in opposite
    // directions with the same side value therefore pass on opposite sides of the link.
    const Vec3 side = dl > 1e-3f ? Vec3{dir.z / dl, 0, -dir.x / dl} : Vec3{};
    v.at = p + dir * v.along + side * v.side;
    // 0 faces +z and 90 faces +x. Without a direction the last yaw is kept.
    if (dl > 1e-3f) v.yaw = std::atan2(dir.x, dir.z) * 180.f / kPi;
  }
}

const TypeInfo& Crowd::Visitor::static_type() {
  static const TypeInfo t = TypeBuilder<Visitor>("CrowdVisitor")
                                .field("at", &Visitor::at)
                                .field("yaw", &Visitor::yaw)
                                .field("from", &Visitor::from)
                                .field("to", &Visitor::to)
                                .build();
  return t;
}

const TypeInfo& Crowd::static_type() {
  static const TypeInfo t = TypeBuilder<Crowd>("Crowd", &Component::static_type())
                                .field("model", &Crowd::model)
                                .field("nodes", &Crowd::nodes)
                                .field("links", &Crowd::links)
                                .field("population", &Crowd::population)
                                .field("speed", &Crowd::speed)
                                .field("lane", &Crowd::lane)
                                .field("colors", &Crowd::colors)
                                .field("seed", &Crowd::seed)
                                .method("Shown", &Crowd::Shown)
                                .field("visitors", &Crowd::visitors_)
                                .build();
  return t;
}

}  // namespace engine
