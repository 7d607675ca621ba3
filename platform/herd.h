// Herd: a few animals of one model roaming the ground around their scene object. Each walks to a
// point of its area, rests a while and sets off again; the steps come from the frame time and a
// seed of its own, so a scripted run sees the same walks every time. The herd grows with the
// building stages shown: each shown stage adds its own number of animals. They keep out of the
// scenery listed in keepOut (houses, trees, water where they do not swim) and out of each other's
// way: a walk is only begun when the whole body, nose to tail, stays clear of every footprint shown
// and of the others while it turns and walks there. Swimmers sit lower in the water.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/random.h"

namespace engine {

class Object;

class Herd : public Component {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  std::string model;                // models/NAME.json
  int count = 1;                    // animals while no stage adds any
  std::vector<Ref<Object>> stages;  // building stages; each one shown adds its entry of perStage
  std::vector<int> perStage;
  Vec2 area{3, 3};  // half the width and depth of the ground they roam, around the object
  float speed = 1;  // walking pace, world units per second
  float scale = 1;  // of every animal; the young ones are smaller
  float rest = 4;   // longest pause between two walks, seconds
  float bob = 0;    // height of a hop or of a swimmer's rise and fall while it moves
  bool shadow = true;
  int seed = 0;

  // A piece of scenery the animals walk around; it counts while its object is shown. Footprints
  // lie in the herd's space, taken as unturned (as the plots are).
  struct KeepOut {
    static const TypeInfo& static_type();
    Ref<Object> object;  // what stands there; the footprint is centred on it
    Vec2 size{1, 1};     // full width (x) and depth (z) of the footprint
    bool round = false;  // an ellipse (a pond, a tree, a rock) rather than a block
    bool water = false;  // a herd that swims may go in
  };
  std::vector<KeepOut> keepOut;
  bool swims = false;
  // A grown animal's body before scale: half its width, and how far its nose reaches ahead of its
  // centre and its tail behind. The body keeps this berth from what it avoids, from the edge of
  // its area and, with some room to spare, from the others.
  float girth = 0;
  float reach = 0;
  float tail = 0;
  float sink = 0;  // how deep a swimmer sits in the water, before scale

  struct Member {
    static const TypeInfo& static_type();
    Vec3 at;  // in the object's space
    float yaw = 0;
    Vec3 target;
    float wait = 0;
    float stride = 0;  // phase of the walk, radians
    float size = 1;
    bool walking = false;
    float depth = 0;  // how far it sits in the water now
    // Not reflected: the heading it walks at, and its body where it stands and where it is going.
    float targetYaw = 0;
    float turning = 0;  // degrees still to turn before it walks, the sign saying which way
    struct Body {
      float ax = 0, az = 0, bx = 0, bz = 0;  // tail and nose ends of its length
      float r = 0, half = 0;                 // half its width and half its length
    };
    Body now, goal;
  };
  const std::vector<Member>& members() const { return members_; }

  // Animals the herd has now: count plus what the shown stages add, at most kMaxMembers.
  int Population() const;
  // Where animal `i` stands, in the world; the origin for a member the herd does not have.
  Vec3 MemberPosition(int i) const;
  bool MemberWalking(int i) const;

  static constexpr int kMaxMembers = 64;

  void on_frame() override;

 private:
  struct Footprint {
    float x, z, halfX, halfZ;
    bool round;
  };
  using Body = Member::Body;
  struct Dimensions {
    float berth, front, back;  // half width; length ahead of and behind the centre, ends rounded
  };
  void gather_footprints();
  Dimensions dimensions(const Member& m) const;
  Body body_at(const Dimensions& d, Vec3 at, float yaw) const;
  bool in_area(const Body& b) const;
  float turn_round(const Member& m) const;  // the reach of its body as it turns where it stands
  // Whether it could turn right round at `at`, clear of the scenery, the others and the edge.
  bool room_to_turn(const Member& m, Vec3 at) const;
  bool clear_of_scenery(const Body& b) const;
  // Whether b keeps clear of every other member where it stands and where it is going: by the
  // herd's spacing when `spaced`, else only not touching.
  bool clear_of_others(const Member& m, const Body& b, bool spaced) const;
  // Chooses the next point to walk to; false when no clear way was found this time.
  bool place(Member& m, bool first);
  void settle(Member& m);  // its bodies after a move
  bool in_water(const Member& m) const;
  Random random_;
  bool seeded_ = false;
  uint64_t shownKeepOuts_ = 0;  // which of the first 64 keep-outs were shown last frame
  std::vector<Member> members_;
  // The shown keep-outs in the herd's space (scenery stays put); gathered again when one is
  // shown or hidden.
  std::vector<Footprint> footprints_;
  std::vector<Footprint> pools_;  // water a swimming herd goes in
};

}  // namespace engine
