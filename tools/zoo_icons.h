// The zoo's business and keeper icons: each animal's head (or figure) and each stand's wares on
// a pale badge of the business's colour, drawn from a few flat shapes so they read at 24 px.
#pragma once

#include <string>
#include <vector>

#include "tools/icon_shapes.h"

namespace icons {

// One shape in one flat colour. A figure is a list of layers painted in order, so a later layer
// covers an earlier one, and moving an entry in a list changes what is hidden. Coordinates run
// from 0 to 1 across the icon with y pointing down, so a smaller y is higher up.
struct Layer {
  Shape shape;
  Rgb color;
};

// A shape is a test that tells whether a point lies inside it. The offsets are divided by the
// radii, which turns the ellipse into a unit circle; neither radius may be 0. The numbers are
// captured by value, so the shape outlives this call.
inline Shape ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  };
}
// An ellipse turned by `deg` degrees (clockwise on the screen).
inline Shape tilted(double cx, double cy, double rx, double ry, double deg) {
  // The point is turned back into the ellipse's own axes instead of turning the ellipse. At 90
  // degrees u becomes (y - cy) / rx, so rx then reaches up and down. The sine and cosine are
  // worked out once here, not for each point tested.
  const double a = deg * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  return [=](double x, double y) {
    const double u = ((x - cx) * c + (y - cy) * s) / rx, v = (-(x - cx) * s + (y - cy) * c) / ry;
    return u * u + v * v <= 1;
  };
}
// A stroke of width `w` with round ends through the points.
inline Shape stroke(std::vector<std::pair<double, double>> pts, double w) {
  return [pts, w](double x, double y) {
    // Written as i + 1 < size so that an empty list does not wrap below zero. A list of one point
    // has no segment and draws nothing.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const auto [ax, ay] = pts[i];
      const auto [bx, by] = pts[i + 1];
      // Here len is the squared length of the segment, which is what the projection below divides
      // by.
      const double vx = bx - ax, vy = by - ay, len = vx * vx + vy * vy;
      // How far along the segment the nearest point lies, 0 at one end and 1 at the other. Two
      // equal points would divide by zero, so they take t = 0 and give a round dot. The clamp is
      // what makes the ends and the joints round.
      double t = len > 0 ? ((x - ax) * vx + (y - ay) * vy) / len : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double dx = x - ax - t * vx, dy = y - ay - t * vy;
      // Compares squares to save a root. For a width of 0.02 the limit is 0.0001: a point 0.005
      // off the line gives 0.000025 and is inside.
      if (dx * dx + dy * dy <= w * w / 4) return true;
    }
    return false;
  };
}
inline Shape mirrored(Shape s) {
  // Tests the point and its reflection about x = 0.5, so figures give only their left half: a
  // circle at 0.3 appears at 0.7 too. A shape that crosses the middle merges with its copy, as the
  // muzzles of the tiger and the beaver do.
  return [s](double x, double y) { return s(x, y) || s(1 - x, y); };
}
inline Shape any(std::vector<Shape> parts) {
  // The list is copied into the shape, so callers may build it in a local vector, as the peacock
  // does with its feathers. An empty list contains no point.
  return [parts](double x, double y) {
    for (const Shape& p : parts)
      if (p(x, y)) return true;
    return false;
  };
}
// The part of `s` inside `clip`.
inline Shape both_in(Shape s, Shape clip) {
  // The cheap clip test comes first, so points outside it never reach the figure's own shape.
  return [=](double x, double y) { return clip(x, y) && s(x, y); };
}
// Darkens by scaling the channels: 0.8 keeps 80% of the colour and 1 leaves it as it is. Values
// over 1 could push a channel past its range of 0 to 1.
inline Rgb shade(Rgb c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}
// At 0 the colour stays and at 1 it is white. The wolf's red of 0.55 tinted by 0.6 becomes 0.55 +
// 0.45 * 0.6 = 0.82.
inline Rgb tint(Rgb c, double k) {  // towards white by k
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k};
}

// Dark and light tones shared by the figures. They stop a little short of pure black and white,
// and a change here shows on nearly the whole set.
const Rgb kInk{0.13, 0.12, 0.12}, kSnow{0.98, 0.97, 0.95}, kPink{0.95, 0.55, 0.6};

// Two eyes, mirrored about the middle.
inline Layer eyes(double x, double y, double r = 0.035) {
  // The x given is that of the left eye. Call it after the head in the list, or the head covers
  // the eyes.
  return {mirrored(circle(x, y, r)), kInk};
}

// ---- the animals -------------------------------------------------------------------------------

inline std::vector<Layer> tiger() {
  // The ears come before the head, which hides their lower edge, and the stripes come after it.
  // The cheek stripes start at x = 0.22, where the head ellipse ends (0.5 - 0.28), so they seem to
  // wrap round the side.
  const Rgb fur{0.96, 0.55, 0.16};
  return {
      {mirrored(circle(0.3, 0.3, 0.1)), fur},
      {mirrored(circle(0.3, 0.3, 0.05)), kInk},
      {ellipse(0.5, 0.54, 0.28, 0.25), fur},
      {any({polygon({{0.44, 0.3}, {0.56, 0.3}, {0.5, 0.42}}),
            mirrored(polygon({{0.22, 0.5}, {0.33, 0.52}, {0.23, 0.56}})),
            mirrored(polygon({{0.24, 0.62}, {0.34, 0.6}, {0.27, 0.67}})),
            mirrored(polygon({{0.36, 0.32}, {0.4, 0.31}, {0.41, 0.4}}))}),
       kInk},
      {mirrored(ellipse(0.44, 0.64, 0.08, 0.07)), kSnow},
      eyes(0.4, 0.48),
      {polygon({{0.45, 0.58}, {0.55, 0.58}, {0.5, 0.63}}), kPink},
  };
}

inline std::vector<Layer> wolf() {
  // The pale snout ends in the same chin point as the face, (0.5, 0.8). Move both together, or a
  // rim of darker fur shows under the chin.
  const Rgb fur{0.55, 0.57, 0.62};
  return {
      {mirrored(polygon({{0.24, 0.42}, {0.28, 0.16}, {0.42, 0.34}})), fur},
      {mirrored(polygon({{0.28, 0.38}, {0.29, 0.23}, {0.37, 0.34}})), kPink},
      {polygon({{0.24, 0.42}, {0.5, 0.3}, {0.76, 0.42}, {0.66, 0.66}, {0.5, 0.8}, {0.34, 0.66}}),
       fur},
      {polygon({{0.4, 0.56}, {0.6, 0.56}, {0.56, 0.74}, {0.5, 0.8}, {0.44, 0.74}}), tint(fur, 0.6)},
      eyes(0.4, 0.5),
      {ellipse(0.5, 0.74, 0.05, 0.035), kInk},
  };
}

inline std::vector<Layer> kangaroo() {
  // A turn of -15 degrees leans the tops of the tall ears outwards. The pink insides use the same
  // angle, so they stay parallel to the ears around them.
  const Rgb fur{0.78, 0.55, 0.34};
  return {
      {mirrored(tilted(0.36, 0.24, 0.06, 0.16, -15)), fur},
      {mirrored(tilted(0.36, 0.25, 0.03, 0.1, -15)), kPink},
      {ellipse(0.5, 0.52, 0.2, 0.2), fur},
      {ellipse(0.5, 0.67, 0.13, 0.12), tint(fur, 0.5)},
      eyes(0.42, 0.48),
      {ellipse(0.5, 0.63, 0.045, 0.03), kInk},
  };
}

inline std::vector<Layer> beaver() {
  // The two teeth leave a gap from x = 0.495 to 0.505, which reads as the line between them. They
  // are last in the list, as they lie over the muzzle.
  const Rgb fur{0.55, 0.35, 0.2};
  return {
      {mirrored(circle(0.28, 0.32, 0.07)), shade(fur, 0.8)},
      {ellipse(0.5, 0.52, 0.27, 0.26), fur},
      {mirrored(ellipse(0.44, 0.64, 0.09, 0.08)), tint(fur, 0.45)},
      eyes(0.39, 0.46),
      {ellipse(0.5, 0.58, 0.06, 0.04), kInk},
      {both(rect(0.45, 0.67, 0.495, 0.77), rect(0.505, 0.67, 0.55, 0.77)), kSnow},
  };
}

inline std::vector<Layer> turtle() {
  const Rgb shell{0.35, 0.6, 0.3}, skin{0.6, 0.78, 0.4};
  // The shell is the upper part of an ellipse, cut off at y = 0.62. The darker band from 0.6 to
  // 0.64 is painted across that cut, and the legs and head come earlier so that the shell overlaps
  // them.
  Shape dome = minus(ellipse(0.48, 0.6, 0.3, 0.26), rect(0, 0.62, 1, 1));
  return {
      {any({ellipse(0.3, 0.66, 0.06, 0.07), ellipse(0.64, 0.66, 0.06, 0.07)}), skin},
      {ellipse(0.8, 0.52, 0.09, 0.08), skin},
      {ellipse(0.84, 0.5, 0.018, 0.018), kInk},
      {dome, shell},
      {both(rect(0.16, 0.6, 0.8, 0.64), rect(0, 0, 0, 0)), shade(shell, 0.7)},
      {any({circle(0.48, 0.46, 0.06), circle(0.34, 0.53, 0.045), circle(0.62, 0.53, 0.045)}),
       shade(shell, 0.72)},
  };
}

// Built from the back forwards: dark body, white belly, white face patches, eyes and beak. The
// patches join the belly into one white front, and the eyes need them, since ink would barely show
// on the dark body.
inline std::vector<Layer> penguin() {
  return {
      {ellipse(0.5, 0.54, 0.24, 0.32), {0.16, 0.17, 0.22}},
      {ellipse(0.5, 0.62, 0.16, 0.23), kSnow},
      {mirrored(circle(0.42, 0.36, 0.07)), kSnow},
      eyes(0.43, 0.37, 0.028),
      {polygon({{0.44, 0.44}, {0.56, 0.44}, {0.5, 0.52}}), {0.98, 0.62, 0.15}},
  };
}

inline std::vector<Layer> peacock() {
  const Rgb body{0.15, 0.35, 0.75};
  std::vector<Shape> feathers, spots;
  // Seven circles on an arc of radius 0.28 around (0.5, 0.62). With y pointing down, angles from
  // 200 to about 340 degrees lie above the centre: the first feather is at the lower left, the
  // fourth straight up and the last at the lower right. Neighbours are about 0.11 apart with a
  // radius of 0.1, so they overlap into one fan.
  for (int i = 0; i < 7; ++i) {
    const double a = (200 + i * 23.3) * 3.14159265358979323846 / 180;
    const double x = 0.5 + std::cos(a) * 0.28, y = 0.62 + std::sin(a) * 0.28;
    feathers.push_back(circle(x, y, 0.1));
    // The spots share the centres of the feathers but are kept in their own list, because a layer
    // has a single colour and the spots must lie over the whole fan.
    spots.push_back(circle(x, y, 0.04));
  }
  return {
      {any(feathers), {0.2, 0.62, 0.45}},
      {any(spots), {0.15, 0.3, 0.7}},
      {ellipse(0.5, 0.66, 0.1, 0.14), body},
      {circle(0.5, 0.44, 0.07), body},
      {stroke({{0.5, 0.37}, {0.5, 0.3}}, 0.02), body},
      {circle(0.5, 0.29, 0.025), body},
      {circle(0.52, 0.43, 0.018), kSnow},
      {polygon({{0.56, 0.44}, {0.62, 0.46}, {0.56, 0.48}}), {0.9, 0.75, 0.3}},
  };
}

inline std::vector<Layer> gorilla() {
  // The lighter face is laid over the fur, then the brow as a flat dark ellipse above the eyes.
  // The eyes share the centre of the face circles at (0.42, 0.47), so the two need to move
  // together.
  const Rgb fur{0.25, 0.24, 0.26}, face{0.5, 0.45, 0.45};
  return {
      {mirrored(circle(0.26, 0.5, 0.06)), fur},
      {ellipse(0.5, 0.5, 0.26, 0.28), fur},
      {both(mirrored(circle(0.42, 0.47, 0.09)), ellipse(0.5, 0.62, 0.16, 0.13)), face},
      {ellipse(0.5, 0.4, 0.17, 0.04), shade(fur, 0.8)},
      eyes(0.42, 0.47, 0.03),
      {mirrored(ellipse(0.46, 0.6, 0.025, 0.018)), kInk},
      {stroke({{0.44, 0.68}, {0.56, 0.68}}, 0.02), kInk},
  };
}

inline std::vector<Layer> bison() {
  // The horns are strokes that begin inside the head, at (0.34, 0.4), and are painted first, so
  // the head hides their roots. The three tufts follow the head and break up its smooth top.
  const Rgb fur{0.42, 0.27, 0.16};
  return {
      {mirrored(stroke({{0.34, 0.4}, {0.2, 0.36}, {0.17, 0.25}}, 0.06)), {0.92, 0.88, 0.78}},
      {ellipse(0.5, 0.54, 0.22, 0.26), fur},
      {any({circle(0.4, 0.33, 0.08), circle(0.5, 0.3, 0.09), circle(0.6, 0.33, 0.08)}),
       tint(fur, 0.2)},
      {ellipse(0.5, 0.7, 0.12, 0.09), shade(fur, 0.55)},
      eyes(0.41, 0.5),
      {mirrored(circle(0.46, 0.7, 0.018)), kInk},
  };
}

inline std::vector<Layer> lizard() {
  // Seen from above. The tail and legs start inside the body's outline and come before it, so the
  // joints are hidden. The body reaches up to y = 0.32 and the head down to 0.37, which leaves no
  // gap at the neck.
  const Rgb skin{0.45, 0.72, 0.25};
  return {
      {stroke({{0.5, 0.6}, {0.52, 0.74}, {0.62, 0.82}, {0.74, 0.78}}, 0.07), skin},
      {any({stroke({{0.45, 0.4}, {0.32, 0.34}, {0.28, 0.28}}, 0.05),
            stroke({{0.55, 0.4}, {0.68, 0.34}, {0.72, 0.28}}, 0.05),
            stroke({{0.45, 0.58}, {0.32, 0.62}, {0.3, 0.7}}, 0.05),
            stroke({{0.55, 0.58}, {0.68, 0.62}, {0.7, 0.7}}, 0.05)}),
       skin},
      {ellipse(0.5, 0.49, 0.1, 0.17), skin},
      {ellipse(0.5, 0.27, 0.08, 0.1), skin},
      {any({circle(0.5, 0.44, 0.025), circle(0.5, 0.53, 0.022)}), shade(skin, 0.7)},
      eyes(0.46, 0.24, 0.02),
  };
}

inline std::vector<Layer> fox() {
  // The black ear tips share the corner (0.24, 0.14) with the ears, and the white lower face
  // shares the chin (0.5, 0.8) with the orange one. Shared corners have to be changed in both
  // places.
  const Rgb fur{0.93, 0.45, 0.13};
  return {
      {mirrored(polygon({{0.22, 0.44}, {0.24, 0.14}, {0.44, 0.32}})), fur},
      {mirrored(polygon({{0.24, 0.24}, {0.24, 0.14}, {0.33, 0.22}})), kInk},
      {polygon({{0.2, 0.42}, {0.5, 0.3}, {0.8, 0.42}, {0.5, 0.8}}), fur},
      {polygon({{0.24, 0.5}, {0.5, 0.56}, {0.76, 0.5}, {0.5, 0.8}}), kSnow},
      eyes(0.39, 0.47),
      {ellipse(0.5, 0.76, 0.045, 0.035), kInk},
  };
}

inline std::vector<Layer> giraffe() {
  // The neck runs down to y = 0.95, beyond the inner disc of the badge, which ends at 0.93.
  // Clipping in draw_business cuts it there, so it seems to rise from behind the rim. The ears
  // tilt by -20 degrees, which lets their outer ends droop.
  const Rgb fur{0.95, 0.76, 0.3}, spot{0.7, 0.42, 0.18};
  return {
      {polygon({{0.42, 0.5}, {0.58, 0.5}, {0.64, 0.95}, {0.36, 0.95}}), fur},
      {any({circle(0.47, 0.66, 0.04), circle(0.56, 0.78, 0.045), circle(0.44, 0.86, 0.04)}), spot},
      {mirrored(stroke({{0.44, 0.3}, {0.42, 0.17}}, 0.03)), spot},
      {mirrored(circle(0.42, 0.16, 0.035)), shade(spot, 0.7)},
      {mirrored(tilted(0.3, 0.3, 0.08, 0.035, -20)), fur},
      {ellipse(0.5, 0.36, 0.15, 0.13), fur},
      {ellipse(0.5, 0.46, 0.1, 0.07), tint(fur, 0.4)},
      eyes(0.43, 0.33, 0.025),
      {mirrored(circle(0.47, 0.47, 0.013)), kInk},
  };
}

inline std::vector<Layer> alpaca() {
  const Rgb wool{0.96, 0.9, 0.78};
  std::vector<Shape> fluff;
  // Circles of radius 0.065 set 0.07 apart overlap into a fringe with a scalloped edge, centred on
  // x = 0.5. The fringe is painted after the head to cover its top and the roots of the ears.
  for (int i = 0; i < 5; ++i) fluff.push_back(circle(0.36 + i * 0.07, 0.26, 0.065));
  return {
      {rect(0.4, 0.5, 0.6, 0.95), wool},
      {mirrored(tilted(0.37, 0.24, 0.03, 0.07, -20)), shade(wool, 0.8)},
      {ellipse(0.5, 0.4, 0.14, 0.16), wool},
      {any(fluff), tint(wool, 0.5)},
      {ellipse(0.5, 0.5, 0.08, 0.06), {0.85, 0.75, 0.62}},
      eyes(0.44, 0.38, 0.025),
      {stroke({{0.47, 0.52}, {0.5, 0.54}, {0.53, 0.52}}, 0.015), kInk},
  };
}

inline std::vector<Layer> crocodile() {
  // A side view, so nothing here is mirrored and the eye is drawn by hand: a yellow disc with a
  // narrow upright ellipse as the slit pupil.
  const Rgb skin{0.3, 0.55, 0.28};
  std::vector<Shape> teeth;
  for (int i = 0; i < 5; ++i) {
    const double x = 0.32 + i * 0.1;
    // Small triangles pointing down, 0.05 wide and 0.1 apart. They hang from y = 0.56 in the upper
    // jaw to 0.62 in the lower one and are painted after both, so they bridge the gap between the
    // jaws.
    teeth.push_back(polygon({{x, 0.56}, {x + 0.05, 0.56}, {x + 0.025, 0.62}}));
  }
  return {
      {polygon({{0.12, 0.44}, {0.84, 0.5}, {0.88, 0.56}, {0.12, 0.58}}), skin},
      {polygon({{0.12, 0.6}, {0.82, 0.6}, {0.8, 0.68}, {0.12, 0.72}}), shade(skin, 0.85)},
      {any(teeth), kSnow},
      {ellipse(0.3, 0.42, 0.09, 0.07), skin},
      {circle(0.3, 0.4, 0.035), {0.95, 0.85, 0.3}},
      {ellipse(0.3, 0.4, 0.01, 0.03), kInk},
      {circle(0.82, 0.5, 0.015), kInk},
  };
}

inline std::vector<Layer> flamingo() {
  // The body is painted over the top of the single leg, and the neck is one bent stroke that
  // starts inside the body. The black tip reuses two corners of the beak, so that it follows the
  // beak's edge.
  const Rgb pink{0.96, 0.48, 0.62};
  return {
      {stroke({{0.52, 0.72}, {0.52, 0.94}}, 0.02), shade(pink, 0.8)},
      {ellipse(0.5, 0.64, 0.16, 0.1), pink},
      {stroke({{0.38, 0.6}, {0.32, 0.46}, {0.4, 0.34}, {0.5, 0.3}}, 0.05), pink},
      {circle(0.53, 0.28, 0.06), pink},
      {polygon({{0.57, 0.27}, {0.68, 0.32}, {0.66, 0.38}, {0.58, 0.32}}), kSnow},
      {polygon({{0.655, 0.33}, {0.68, 0.32}, {0.66, 0.38}}), kInk},
      {circle(0.53, 0.26, 0.015), kInk},
  };
}

inline std::vector<Layer> parrot() {
  // Tail and wing come before the red body, which covers their upper parts and leaves the ends
  // showing below. The head is turned to the right, so there is one eye patch and one beak, both
  // placed by hand.
  const Rgb red{0.88, 0.2, 0.18};
  return {
      {polygon({{0.38, 0.56}, {0.62, 0.56}, {0.56, 0.92}, {0.44, 0.92}}), {0.2, 0.45, 0.85}},
      {tilted(0.42, 0.62, 0.1, 0.2, 15), {0.3, 0.7, 0.3}},
      {ellipse(0.5, 0.44, 0.2, 0.2), red},
      {ellipse(0.42, 0.42, 0.07, 0.06), kSnow},
      {circle(0.42, 0.42, 0.025), kInk},
      {polygon({{0.6, 0.36}, {0.74, 0.42}, {0.7, 0.58}, {0.62, 0.5}}), {0.95, 0.8, 0.3}},
      {polygon({{0.62, 0.5}, {0.68, 0.52}, {0.62, 0.56}}), kInk},
  };
}

inline std::vector<Layer> fish() {
  // Swims to the left. Tail and fin come first, so the body hides where they join. The pupil sits
  // 0.01 to the left of the centre of its white disc, which makes the fish look ahead.
  const Rgb scale{0.98, 0.55, 0.15};
  return {
      {polygon({{0.66, 0.5}, {0.88, 0.32}, {0.84, 0.5}, {0.88, 0.68}}), shade(scale, 0.85)},
      {polygon({{0.4, 0.34}, {0.56, 0.26}, {0.58, 0.38}}), shade(scale, 0.85)},
      {ellipse(0.45, 0.5, 0.28, 0.17), scale},
      {both(stroke({{0.44, 0.36}, {0.44, 0.64}}, 0.04), stroke({{0.56, 0.38}, {0.56, 0.62}}, 0.04)),
       kSnow},
      {circle(0.28, 0.46, 0.04), kSnow},
      {circle(0.27, 0.46, 0.02), kInk},
  };
}

inline std::vector<Layer> hippo() {
  // The muzzle is wider than the head, 0.28 against 0.22, and lies over its lower half; that
  // proportion is what tells it from the other round heads. The teeth sit at the lower edge of the
  // muzzle and so come last.
  const Rgb skin{0.62, 0.52, 0.66};
  return {
      {mirrored(circle(0.3, 0.28, 0.06)), shade(skin, 0.8)},
      {ellipse(0.5, 0.42, 0.22, 0.18), skin},
      {ellipse(0.5, 0.64, 0.28, 0.18), tint(skin, 0.25)},
      eyes(0.4, 0.38),
      {mirrored(ellipse(0.41, 0.6, 0.035, 0.025)), shade(skin, 0.5)},
      {mirrored(rect(0.38, 0.74, 0.43, 0.8)), kSnow},
  };
}

inline std::vector<Layer> elephant() {
  // The trunk has the same colour as the head and starts inside it, at (0.5, 0.5), so the two read
  // as one form and only the lower part stands out. The ears come first, as they belong behind the
  // head.
  const Rgb skin{0.6, 0.62, 0.68};
  return {
      {mirrored(ellipse(0.24, 0.46, 0.15, 0.2)), shade(skin, 0.88)},
      {mirrored(ellipse(0.24, 0.46, 0.09, 0.13)), tint(kPink, 0.3)},
      {ellipse(0.5, 0.42, 0.2, 0.2), skin},
      {mirrored(polygon({{0.38, 0.58}, {0.43, 0.6}, {0.36, 0.72}})), kSnow},
      {stroke({{0.5, 0.5}, {0.5, 0.72}, {0.56, 0.82}, {0.62, 0.8}}, 0.09), skin},
      eyes(0.42, 0.4, 0.028),
  };
}

// The eyes are white dots instead of the shared ink ones, which would vanish on the black patches.
// The patches are turned by 30 degrees so that their lower ends point outwards.
inline std::vector<Layer> panda() {
  return {
      {mirrored(circle(0.29, 0.3, 0.09)), kInk},
      {ellipse(0.5, 0.52, 0.27, 0.25), kSnow},
      {mirrored(tilted(0.39, 0.5, 0.07, 0.09, 30)), kInk},
      {mirrored(circle(0.4, 0.49, 0.025)), kSnow},
      {ellipse(0.5, 0.62, 0.05, 0.035), kInk},
      {stroke({{0.46, 0.69}, {0.5, 0.71}, {0.54, 0.69}}, 0.015), kInk},
  };
}

// ---- the stands --------------------------------------------------------------------------------

inline std::vector<Layer> fries() {
  std::vector<Shape> sticks;
  // Five sticks 0.05 wide at steps of 0.07, so a gap of 0.02 stays between them. The odd ones
  // start 0.05 lower for an uneven top, and all end at 0.55, behind the box that begins at 0.46.
  for (int i = 0; i < 5; ++i) {
    const double x = 0.34 + i * 0.07;
    sticks.push_back(rect(x, 0.22 + (i % 2) * 0.05, x + 0.05, 0.55));
  }
  return {
      {any(sticks), {0.98, 0.8, 0.25}},
      {polygon({{0.28, 0.46}, {0.72, 0.46}, {0.66, 0.82}, {0.34, 0.82}}), {0.88, 0.2, 0.18}},
      {polygon({{0.28, 0.46}, {0.72, 0.46}, {0.5, 0.56}}), shade({0.88, 0.2, 0.18}, 0.8)},
      {circle(0.5, 0.68, 0.05), {0.98, 0.8, 0.25}},
  };
}

inline std::vector<Layer> soda() {
  // The straw comes first and the lid after it, so the straw seems to go in through the lid. The
  // white label narrows a little towards its foot, as the cup does.
  const Rgb cup{0.2, 0.5, 0.9};
  return {
      {stroke({{0.54, 0.3}, {0.6, 0.14}, {0.68, 0.12}}, 0.04), {0.9, 0.25, 0.25}},
      {polygon({{0.32, 0.32}, {0.68, 0.32}, {0.62, 0.86}, {0.38, 0.86}}), cup},
      {rect(0.3, 0.28, 0.7, 0.35), kSnow},
      {polygon({{0.34, 0.5}, {0.66, 0.5}, {0.64, 0.62}, {0.36, 0.62}}), kSnow},
  };
}

inline std::vector<Layer> corn() {
  // Six rows of three kernels, with columns at 0.44, 0.5 and 0.56 to keep them centred on the cob.
  // The two leaves are painted last and wrap its lower part; their greens differ slightly so that
  // they stay apart where they meet.
  std::vector<Shape> kernels;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) kernels.push_back(circle(0.44 + c * 0.06, 0.28 + r * 0.07, 0.024));
  return {
      {ellipse(0.5, 0.45, 0.12, 0.26), {0.95, 0.72, 0.15}},
      {any(kernels), {1, 0.86, 0.35}},
      {polygon({{0.5, 0.86}, {0.28, 0.4}, {0.42, 0.6}}), {0.4, 0.7, 0.3}},
      {polygon({{0.5, 0.86}, {0.72, 0.4}, {0.58, 0.6}}), {0.35, 0.62, 0.26}},
  };
}

inline std::vector<Layer> hotdog() {
  // Bun, sausage and front bun share a turn of -20 degrees, which lifts the right end, and the
  // zigzag of sauce climbs along with them. The front half of the bun comes last, so the sausage
  // lies in it.
  const Rgb bun{0.9, 0.66, 0.38};
  return {
      {tilted(0.5, 0.55, 0.34, 0.14, -20), bun},
      {tilted(0.5, 0.5, 0.38, 0.08, -20), {0.75, 0.28, 0.2}},
      {stroke({{0.26, 0.62},
               {0.34, 0.52},
               {0.42, 0.56},
               {0.5, 0.46},
               {0.58, 0.5},
               {0.66, 0.4},
               {0.74, 0.42}},
              0.025),
       {1, 0.85, 0.2}},
      {tilted(0.52, 0.6, 0.3, 0.07, -20), shade(bun, 0.9)},
  };
}

inline std::vector<Layer> popcorn() {
  std::vector<Shape> puffs, stripes;
  // Puffs of radius 0.08 at steps of 0.07 overlap into one heap, and every second one sits 0.05
  // higher. Their lower parts disappear behind the box.
  for (int i = 0; i < 6; ++i) puffs.push_back(circle(0.32 + i * 0.07, 0.34 - (i % 2) * 0.05, 0.08));
  // The stripes are 0.12 apart at the top but 0.1 at the bottom, so they lean inwards with the
  // sides of the box, which narrows from 0.44 to 0.3.
  for (int i = 0; i < 3; ++i)
    stripes.push_back(polygon({{0.33 + i * 0.12, 0.42},
                               {0.39 + i * 0.12, 0.42},
                               {0.38 + i * 0.1, 0.84},
                               {0.34 + i * 0.1, 0.84}}));
  return {
      {any(puffs), {1, 0.96, 0.82}},
      {polygon({{0.28, 0.42}, {0.72, 0.42}, {0.65, 0.84}, {0.35, 0.84}}), kSnow},
      {any(stripes), {0.9, 0.2, 0.2}},
  };
}

// The strings are painted first, so their upper ends vanish behind the balloons, and they come
// together near (0.5, 0.86). The yellow balloon is in front of the other two and is the one with a
// highlight.
inline std::vector<Layer> balloons() {
  return {
      {stroke({{0.34, 0.48}, {0.46, 0.86}}, 0.015), kInk},
      {stroke({{0.5, 0.4}, {0.48, 0.86}}, 0.015), kInk},
      {stroke({{0.66, 0.5}, {0.5, 0.86}}, 0.015), kInk},
      {ellipse(0.33, 0.38, 0.12, 0.14), {0.9, 0.25, 0.3}},
      {ellipse(0.66, 0.4, 0.12, 0.14), {0.25, 0.55, 0.9}},
      {ellipse(0.5, 0.3, 0.13, 0.15), {0.98, 0.78, 0.2}},
      {ellipse(0.46, 0.25, 0.03, 0.05), tint({0.98, 0.78, 0.2}, 0.6)},
  };
}

inline std::vector<Layer> burger() {
  // The filling is stacked from the top down. The lettuce starts at 0.45, a little above the flat
  // cut of the bun at 0.46, so no badge colour shows between them. The circles at the ends of the
  // patty and the lower bun have half the height of their bar as radius, which rounds the ends
  // off.
  const Rgb bun{0.88, 0.6, 0.28};
  return {
      {minus(ellipse(0.5, 0.46, 0.3, 0.2), rect(0, 0.46, 1, 1)), bun},
      {rect(0.2, 0.45, 0.8, 0.5), {0.35, 0.7, 0.25}},
      {rect(0.22, 0.5, 0.78, 0.54), {0.98, 0.8, 0.2}},
      {both(rect(0.22, 0.54, 0.78, 0.64), mirrored(circle(0.24, 0.59, 0.05))), {0.45, 0.25, 0.15}},
      {both(rect(0.22, 0.66, 0.78, 0.72), mirrored(circle(0.24, 0.69, 0.03))), bun},
      {any({circle(0.4, 0.36, 0.012), circle(0.5, 0.32, 0.012), circle(0.6, 0.36, 0.012)}), kSnow},
  };
}

inline std::vector<Layer> toilets() {
  // The two figures stand at x = 0.34 and 0.66, equally far from the dividing line at 0.5. They
  // differ in outline as well as colour, a block against a triangle, so the sign also works
  // without colour.
  const Rgb man{0.2, 0.4, 0.8}, woman{0.85, 0.3, 0.5};
  return {
      {rect(0.495, 0.24, 0.505, 0.8), shade({0.5, 0.5, 0.55}, 1)},
      {circle(0.34, 0.3, 0.055), man},
      {rect(0.27, 0.38, 0.41, 0.6), man},
      {both(rect(0.28, 0.6, 0.325, 0.78), rect(0.355, 0.6, 0.4, 0.78)), man},
      {circle(0.66, 0.3, 0.055), woman},
      {polygon({{0.66, 0.37}, {0.75, 0.64}, {0.57, 0.64}}), woman},
      {both(rect(0.61, 0.64, 0.645, 0.78), rect(0.675, 0.64, 0.71, 0.78)), woman},
  };
}

inline std::vector<Layer> candyfloss() {
  // The stick comes first and its top is lost in the floss. The five circles form a single layer,
  // so they join into one cloud, and two lighter spots give it some depth.
  const Rgb floss{0.97, 0.6, 0.78};
  return {
      {stroke({{0.5, 0.55}, {0.5, 0.88}}, 0.035), {0.92, 0.88, 0.8}},
      {any({circle(0.5, 0.36, 0.17), circle(0.36, 0.42, 0.12), circle(0.64, 0.42, 0.12),
            circle(0.42, 0.26, 0.11), circle(0.6, 0.27, 0.1)}),
       floss},
      {any({circle(0.44, 0.3, 0.04), circle(0.58, 0.4, 0.03)}), tint(floss, 0.5)},
  };
}

inline std::vector<Layer> icecream() {
  // From the bottom up: the lower scoop reaches down to 0.59 and covers the top edge of the cone
  // at 0.5, and the upper scoop and the cherry each overlap what is under them. Reversing the
  // order would show the cone's flat edge across the scoop.
  const Rgb cone{0.85, 0.6, 0.3};
  return {
      {polygon({{0.34, 0.5}, {0.66, 0.5}, {0.5, 0.9}}), cone},
      {both(stroke({{0.4, 0.56}, {0.56, 0.76}}, 0.015), stroke({{0.6, 0.56}, {0.44, 0.76}}, 0.015)),
       shade(cone, 0.75)},
      {circle(0.5, 0.44, 0.15), {0.98, 0.7, 0.75}},
      {circle(0.5, 0.28, 0.11), {0.55, 0.35, 0.22}},
      {circle(0.5, 0.16, 0.035), {0.9, 0.15, 0.2}},
  };
}

// ---- the icons ---------------------------------------------------------------------------------

struct ZooIcon {
  std::string business;  // the profile's asset name
  std::string sprite;    // the business's icon
  // The base colour only: the draw functions below derive the rim and the field from it, darker
  // and paler, so one value recolours the whole badge.
  Rgb badge;
  // A plain function pointer, so building the table makes no shapes; a figure is built when its
  // icon is drawn.
  std::vector<Layer> (*draw)();
};

// One row per business, and both kinds of icon are drawn from it. The names are data and need not
// match the drawing function: Biever is drawn by beaver and Vata by candyfloss, so renaming a
// function leaves the names as they are. A new business needs a figure above and a row here.
inline std::vector<ZooIcon> zoo_icons() {
  return {
      {"Tiger", "animal_tiger", {0.96, 0.55, 0.16}, tiger},
      {"Wolf", "animal_wolf", {0.5, 0.55, 0.65}, wolf},
      {"Kangaroo", "animal_kangaroo", {0.8, 0.55, 0.3}, kangaroo},
      {"Biever", "animal_biever", {0.6, 0.4, 0.25}, beaver},
      {"Turtle", "animal_turtle", {0.3, 0.65, 0.4}, turtle},
      {"Penguin", "animal_penguin", {0.35, 0.6, 0.85}, penguin},
      {"Peacock", "animal_peacock", {0.2, 0.55, 0.6}, peacock},
      {"Gorilla", "animal_gorilla", {0.45, 0.42, 0.45}, gorilla},
      {"Bison", "animal_bison", {0.55, 0.38, 0.22}, bison},
      {"Lizard", "animal_lizard", {0.55, 0.7, 0.2}, lizard},
      {"Fox", "animal_fox", {0.9, 0.48, 0.18}, fox},
      {"Giraffe", "animal_giraffe", {0.9, 0.7, 0.25}, giraffe},
      {"Alpaca", "animal_alpaca", {0.75, 0.6, 0.45}, alpaca},
      {"Crocodile", "animal_crocodile", {0.3, 0.5, 0.3}, crocodile},
      {"Flamingo", "animal_flamingo", {0.95, 0.45, 0.6}, flamingo},
      {"Parrot", "animal_parrot", {0.25, 0.65, 0.35}, parrot},
      {"Fish", "animal_fish", {0.2, 0.55, 0.85}, fish},
      {"Hippo", "animal_hippo", {0.55, 0.45, 0.62}, hippo},
      {"Elephant", "animal_elephant", {0.5, 0.55, 0.65}, elephant},
      {"Panda", "animal_panda", {0.35, 0.6, 0.35}, panda},
      {"Fries", "stand_fries", {0.9, 0.3, 0.2}, fries},
      {"Soda", "stand_soda", {0.2, 0.5, 0.9}, soda},
      {"Corns", "stand_corns", {0.9, 0.7, 0.15}, corn},
      {"HotDog", "stand_hotdog", {0.8, 0.4, 0.2}, hotdog},
      {"PopCorn", "stand_popcorn", {0.85, 0.25, 0.25}, popcorn},
      {"Baloons", "stand_baloons", {0.6, 0.35, 0.8}, balloons},
      {"Burger", "stand_burger", {0.75, 0.45, 0.2}, burger},
      {"WC", "stand_wc", {0.3, 0.55, 0.75}, toilets},
      {"Vata", "stand_vata", {0.9, 0.45, 0.65}, candyfloss},
      {"IceCream", "stand_icecream", {0.95, 0.55, 0.65}, icecream},
  };
}

// A business's icon: its figure on a pale badge with a rim of its colour.
inline void draw_business(Picture& p, const ZooIcon& icon) {
  // The rim is what remains of a disc of radius 0.48 after a paler one of 0.43 is painted over it,
  // a ring 0.05 wide. The order of the two fills matters.
  p.fill(circle(0.5, 0.5, 0.48), shade(icon.badge, 0.8));
  p.fill(circle(0.5, 0.5, 0.43), tint(icon.badge, 0.72));
  // The figure is clipped to the pale disc, so parts that reach too far, such as the giraffe's
  // neck, end at the rim instead of crossing it.
  const Shape inside = circle(0.5, 0.5, 0.43);
  for (const Layer& l : icon.draw()) p.fill(both_in(l.shape, inside), l.color);
}

// A keeper's icon: the business's figure, smaller, with a keeper's cap and the badge's colour
// turned deeper, so a keeper and the business it works at pair up at a glance.
inline void draw_keeper(Picture& p, const ZooIcon& icon) {
  // Both factors are deeper than in draw_business, 0.6 against 0.8 for the rim and 0.35 against
  // 0.72 for the field, so the two icons of one business differ even before the cap is seen.
  p.fill(circle(0.5, 0.5, 0.48), shade(icon.badge, 0.6));
  p.fill(circle(0.5, 0.5, 0.43), tint(icon.badge, 0.35));
  // The clip is applied after the figure has been moved, so it stays on the badge's disc and does
  // not shrink with the figure.
  const Shape inside = circle(0.5, 0.5, 0.43);
  for (const Layer& l : icon.draw())
    p.fill(both_in(moved(l.shape, 0.04, 0.08, 0.78), inside), l.color);
  const Rgb cap{0.2, 0.45, 0.3};
  // The cap is the upper half of an ellipse, cut at y = 0.3. It comes after the figure to sit on
  // top of it, and it is not clipped, so its left end may lie over the rim.
  p.fill(minus(ellipse(0.3, 0.3, 0.2, 0.17), rect(0, 0.3, 1, 1)), cap);
  // The brim, a flat ellipse turned slightly, covers the straight cut of the cap; the star is
  // painted last, on the front of the cap.
  p.fill(tilted(0.36, 0.31, 0.22, 0.045, 8), shade(cap, 0.75));
  p.fill(star(0.3, 0.22, 0.05), {1, 0.85, 0.3});
}

}  // namespace icons
