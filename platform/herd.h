// Herd: a few animals of one model roaming the ground around their scene object. Each walks to a
// point of its area, rests a while and sets off again; the steps come from the frame time and a
// seed of its own, so a scripted run sees the same walks every time. The herd grows with the
// building stages shown: each shown stage adds its own number of animals. They keep out of the
// scenery listed in keepOut (houses, trees, water where they do not swim): a walk is only begun
// toward a point whose straight way there stays clear of every footprint shown.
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
  // Half a grown animal's width and how far its nose reaches ahead of its centre, before scale:
  // the berth it keeps from what it avoids and from the edge of its area.
  float girth = 0;
  float reach = 0;

  struct Member {
    static const TypeInfo& static_type();
    Vec3 at;  // in the object's space
    float yaw = 0;
    Vec3 target;
    float wait = 0;
    float stride = 0;  // phase of the walk, radians
    float size = 1;
    bool walking = false;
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
  void gather_footprints();
  bool clear_way(Vec3 from, Vec3 to, float berth) const;
  // Chooses the next point to walk to; false when no clear way was found this time.
  bool place(Member& m, bool first);
  Random random_;
  bool seeded_ = false;
  uint64_t shownKeepOuts_ = 0;  // which of the first 64 keep-outs were shown last frame
  std::vector<Member> members_;
  // The shown keep-outs in the herd's space (scenery stays put); gathered again when one is
  // shown or hidden.
  std::vector<Footprint> footprints_;
};

}  // namespace engine
