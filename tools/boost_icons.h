// The boost and global upgrade icons: what each one is (a map, a tram, a fryer) on a badge whose
// colour and corner marks say what it does: green with chevrons for speed, gold with coins for
// payout, teal with both; more chevrons or coins for a bigger bonus, and a blue star token at the
// top for one bought with Tokens.
#pragma once

#include <string>
#include <vector>

#include "tools/icon_shapes.h"
#include "tools/zoo_icons.h"

namespace icons {

// The shape turned by `deg` degrees (clockwise on the screen) about (cx, cy).
inline Shape turned(Shape s, double deg, double cx = 0.5, double cy = 0.5) {
  // A shape is only a test of points, so turning it means turning each asked point back by the
  // same angle. With 90 degrees about the centre, the point (0.5, 0.7) is looked up at (0.7, 0.5):
  // what was on the right now shows at the bottom, which is clockwise with y pointing down.
  const double a = deg * kPi / 180, c = std::cos(a), sn = std::sin(a);
  return [=](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    return s(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
  };
}

// ---- what each one is --------------------------------------------------------------------------

inline std::vector<Layer> zoo_map() {
  // Layers are painted from first to last. The three panels share their edges at x = 0.37 and 0.56
  // and slant in turn, with the middle one darker, which gives the folded look; the route and pin
  // come after them so that they lie on the paper.
  const Rgb paper{0.96, 0.92, 0.78}, fold{0.86, 0.8, 0.62}, green{0.55, 0.78, 0.45};
  const Rgb red{0.88, 0.22, 0.2};
  return {
      {polygon({{0.18, 0.3}, {0.37, 0.24}, {0.37, 0.72}, {0.18, 0.78}}), paper},
      {polygon({{0.37, 0.24}, {0.56, 0.3}, {0.56, 0.78}, {0.37, 0.72}}), fold},
      {polygon({{0.56, 0.3}, {0.75, 0.24}, {0.75, 0.72}, {0.56, 0.78}}), paper},
      {any({ellipse(0.27, 0.42, 0.06, 0.05), ellipse(0.64, 0.6, 0.07, 0.05)}), green},
      {any({circle(0.24, 0.66, 0.02), circle(0.31, 0.6, 0.02), circle(0.38, 0.54, 0.02),
            circle(0.45, 0.5, 0.02), circle(0.52, 0.44, 0.02)}),
       red},
      {both(circle(0.6, 0.36, 0.06), polygon({{0.555, 0.38}, {0.645, 0.38}, {0.6, 0.48}})), red},
      {circle(0.6, 0.36, 0.022), kSnow},
  };
}

inline std::vector<Layer> coupons() {
  const Rgb back{0.45, 0.7, 0.9}, front{0.98, 0.55, 0.25};
  // Both coupons are made with dy = 0 and differ only in their turn. The side notches sit at 0.48,
  // halfway between the top 0.34 and the bottom 0.62, and as their centres are on the edge only
  // half of each circle bites into the body.
  auto coupon = [](double dy) {
    Shape body = rect(0.18, 0.34 + dy, 0.8, 0.62 + dy);
    Shape notches = any({circle(0.18, 0.48 + dy, 0.05), circle(0.8, 0.48 + dy, 0.05)});
    return minus(body, notches);
  };
  std::vector<Shape> perforation;
  // Five dots from y = 0.38 to 0.58, inside the coupon's 0.34 to 0.62. They and the percent sign
  // must take the same turn as the front coupon, 8 degrees about (0.5, 0.6), or they would drift
  // off it.
  for (int i = 0; i < 5; ++i) perforation.push_back(circle(0.38, 0.38 + i * 0.05, 0.012));
  return {
      {turned(coupon(0), -14), back},
      {turned(coupon(0), 8, 0.5, 0.6), front},
      {turned(any(perforation), 8, 0.5, 0.6), kSnow},
      {turned(any({ring(0.49, 0.42, 0.04, 0.018), ring(0.63, 0.55, 0.04, 0.018),
                   stroke({{0.65, 0.4}, {0.47, 0.57}}, 0.025)}),
              8, 0.5, 0.6),
       kSnow},
  };
}

inline std::vector<Layer> night_safari() {
  const Rgb sky{0.14, 0.18, 0.42}, moon{1, 0.9, 0.5}, land{0.1, 0.22, 0.12};
  // Used twice: as the night sky and as the limit for the land, whose wide ellipse would otherwise
  // run out over the badge.
  const Shape inside = circle(0.5, 0.5, 0.36);
  return {
      {inside, sky},
      {minus(circle(0.42, 0.36, 0.12), circle(0.48, 0.32, 0.1)), moon},
      {any({star(0.62, 0.28, 0.04), star(0.7, 0.42, 0.03), star(0.3, 0.52, 0.025)}), kSnow},
      {both_in(any({ellipse(0.5, 0.86, 0.5, 0.16),
                    // an acacia: its trunk and flat crown
                    stroke({{0.64, 0.74}, {0.62, 0.56}}, 0.03), ellipse(0.62, 0.54, 0.13, 0.04)}),
               inside),
       land},
  };
}

inline std::vector<Layer> director() {
  // Built from back to front: the shirt and tie lie on the suit, the face covers the top of the
  // shirt, and the hat comes last. Its brim follows the crown and the band so that it hides the
  // crown's lower edge.
  const Rgb suit{0.2, 0.24, 0.36}, skin{0.96, 0.78, 0.62}, hat{0.16, 0.16, 0.2};
  return {
      {both(ellipse(0.47, 0.86, 0.26, 0.2), rect(0.21, 0.72, 0.73, 0.95)), suit},
      {polygon({{0.39, 0.67}, {0.55, 0.67}, {0.47, 0.8}}), kSnow},
      {polygon({{0.45, 0.7}, {0.49, 0.7}, {0.51, 0.86}, {0.47, 0.9}, {0.43, 0.86}}),
       {0.85, 0.2, 0.22}},
      {ellipse(0.47, 0.52, 0.12, 0.14), skin},
      eyes(0.43, 0.51, 0.016),
      {stroke({{0.43, 0.59}, {0.47, 0.61}, {0.51, 0.59}}, 0.014), kInk},
      {rect(0.36, 0.17, 0.58, 0.38), hat},
      {rect(0.36, 0.32, 0.58, 0.36), {0.85, 0.2, 0.22}},
      {ellipse(0.47, 0.39, 0.2, 0.035), hat},
  };
}

inline std::vector<Layer> golden_ticket() {
  const Rgb gold{0.98, 0.78, 0.2}, deep{0.85, 0.58, 0.1};
  // Bites are taken from the two short sides and the four corners. The gold face is this same body
  // scaled to 0.86 about the centre, so the darker one below shows as a border: the left edge goes
  // from 0.16 to about 0.208 and the top from 0.34 to about 0.362. Each layer takes the same turn
  // of -18 degrees, which keeps them aligned.
  Shape body =
      minus(rect(0.16, 0.34, 0.8, 0.66),
            any({circle(0.16, 0.5, 0.06), circle(0.8, 0.5, 0.06), circle(0.16, 0.34, 0.04),
                 circle(0.8, 0.34, 0.04), circle(0.16, 0.66, 0.04), circle(0.8, 0.66, 0.04)}));
  return {
      {turned(body, -18), deep},
      {turned(moved(body, 0, 0, 0.86), -18), gold},
      {turned(star(0.48, 0.5, 0.1), -18), deep},
      {turned(any({rect(0.28, 0.44, 0.33, 0.56), rect(0.63, 0.44, 0.68, 0.56)}), -18),
       tint(gold, 0.6)},
  };
}

inline std::vector<Layer> tram() {
  // The tram faces right: the speed lines trail on the left, and the slanted nose, the cut window
  // and the lamp are on the right. The wheels follow the body because their upper halves overlap
  // it.
  const Rgb body{0.88, 0.25, 0.22}, glass{0.75, 0.9, 0.98}, dark{0.22, 0.22, 0.26};
  return {
      {any({stroke({{0.08, 0.42}, {0.2, 0.42}}, 0.025), stroke({{0.04, 0.52}, {0.2, 0.52}}, 0.025),
            stroke({{0.1, 0.62}, {0.2, 0.62}}, 0.025)}),
       {0.55, 0.6, 0.62}},
      {stroke({{0.44, 0.3}, {0.52, 0.18}, {0.6, 0.3}}, 0.02), dark},
      {stroke({{0.34, 0.18}, {0.72, 0.18}}, 0.015), dark},
      {polygon({{0.24, 0.3}, {0.74, 0.3}, {0.84, 0.44}, {0.84, 0.7}, {0.24, 0.7}}), body},
      {rect(0.24, 0.56, 0.84, 0.6), kSnow},
      {any({rect(0.29, 0.36, 0.42, 0.5), rect(0.47, 0.36, 0.6, 0.5),
            polygon({{0.65, 0.36}, {0.73, 0.36}, {0.8, 0.46}, {0.8, 0.5}, {0.65, 0.5}})}),
       glass},
      {any({circle(0.36, 0.72, 0.06), circle(0.7, 0.72, 0.06)}), dark},
      {any({circle(0.36, 0.72, 0.025), circle(0.7, 0.72, 0.025)}), {0.7, 0.7, 0.74}},
      {circle(0.81, 0.64, 0.022), {1, 0.9, 0.4}},
  };
}

inline std::vector<Layer> tiger_toy() {
  const Rgb fur{0.96, 0.55, 0.16};
  // Also the clip for the stripes. The middle one starts at y = 0.24 while the ball's top is at
  // 0.25, so without the clip its ends would stick out.
  const Shape ball = circle(0.46, 0.5, 0.25);
  return {
      {ball, fur},
      {both_in(any({stroke({{0.3, 0.3}, {0.38, 0.46}, {0.3, 0.64}}, 0.05),
                    stroke({{0.46, 0.24}, {0.52, 0.5}, {0.46, 0.76}}, 0.05),
                    stroke({{0.62, 0.3}, {0.68, 0.5}, {0.62, 0.7}}, 0.05)}),
               ball),
       kInk},
      {ellipse(0.37, 0.38, 0.06, 0.04), tint(fur, 0.6)},
  };
}

inline std::vector<Layer> wolf_howl() {
  // The parts of the wolf are joined into one layer of one colour, so they may overlap freely and
  // read as a single silhouette. The moon is painted earlier, to stand behind the head, and the
  // rock last, to cover the feet.
  const Rgb dusk{0.36, 0.3, 0.58}, moon{0.98, 0.93, 0.7}, wolf{0.16, 0.16, 0.24};
  return {
      {circle(0.5, 0.5, 0.36), dusk},
      {circle(0.58, 0.36, 0.2), moon},
      {any({circle(0.64, 0.3, 0.035), circle(0.52, 0.44, 0.03), circle(0.68, 0.44, 0.02)}),
       shade(moon, 0.9)},
      // sitting on a rock, its muzzle raised to the moon
      {any({ellipse(0.36, 0.72, 0.13, 0.11),
            polygon({{0.3, 0.8},
                     {0.34, 0.58},
                     {0.4, 0.44},
                     {0.47, 0.38},
                     {0.54, 0.44},
                     {0.52, 0.6},
                     {0.54, 0.8}}),
            tilted(0.48, 0.36, 0.075, 0.055, -40),
            polygon({{0.47, 0.32}, {0.6, 0.2}, {0.62, 0.24}, {0.53, 0.4}}),
            polygon({{0.43, 0.34}, {0.42, 0.22}, {0.49, 0.3}}),
            stroke({{0.28, 0.8}, {0.16, 0.79}, {0.12, 0.72}}, 0.05)}),
       wolf},
      {ellipse(0.4, 0.86, 0.3, 0.07), shade(wolf, 0.75)},
  };
}

inline std::vector<Layer> double_fryer() {
  const Rgb steel{0.62, 0.66, 0.7}, oil{0.98, 0.72, 0.25}, fry{1, 0.86, 0.35};
  const Rgb wire{0.3, 0.32, 0.36}, handle{0.2, 0.2, 0.22};
  // Parts of the two baskets are gathered by kind rather than by basket, because each kind becomes
  // one layer: both handles lie behind all the fries, and the baskets cover the feet of the fries.
  std::vector<Shape> fries, baskets, mesh, handles;
  for (int b = 0; b < 2; ++b) {
    // The left basket starts at 0.22 and the right one at 0.52; each is 0.24 wide, which leaves a
    // gap of 0.06.
    const double x0 = 0.22 + b * 0.3;
    for (int i = 0; i < 4; ++i) {
      // The four fries of a basket alternate between two heights and are turned by -9, -3, 3 and 9
      // degrees about their feet at y = 0.52, so they fan out at the top and stay together in the
      // basket.
      const double x = x0 + 0.02 + i * 0.05;
      fries.push_back(
          turned(rect(x, 0.3 + (i % 2) * 0.05, x + 0.035, 0.52), (i - 1.5) * 6, x + 0.02, 0.52));
    }
    baskets.push_back(rect(x0, 0.46, x0 + 0.24, 0.6));
    // Wires at 0.06, 0.12 and 0.18 split the basket's width of 0.24 into four equal parts; a
    // single wire runs across them.
    for (int i = 1; i < 4; ++i)
      mesh.push_back(stroke({{x0 + i * 0.06, 0.47}, {x0 + i * 0.06, 0.59}}, 0.012));
    mesh.push_back(stroke({{x0, 0.53}, {x0 + 0.24, 0.53}}, 0.012));
    // The handles lean away from each other: the left one goes from x = 0.34 to 0.26, the right
    // one from 0.64 to 0.72.
    handles.push_back(stroke({{x0 + 0.12, 0.46}, {x0 + 0.12 + (b ? 0.08 : -0.08), 0.24}}, 0.035));
  }
  return {
      {any(handles), handle},
      {any(fries), fry},
      {any(baskets), shade(steel, 0.9)},
      {any(mesh), wire},
      {rect(0.16, 0.58, 0.84, 0.84), steel},
      {rect(0.18, 0.58, 0.82, 0.64), oil},
      {rect(0.16, 0.56, 0.84, 0.59), shade(steel, 0.7)},
      {any({circle(0.3, 0.74, 0.035), circle(0.42, 0.74, 0.035)}), {0.9, 0.3, 0.25}},
      {rect(0.56, 0.71, 0.76, 0.77), shade(steel, 0.7)},
  };
}

inline std::vector<Layer> ice_machine() {
  // The pale faces are 0.16 wide on cubes of 0.22 and sit slightly up and to the left. Before
  // turning, that leaves an edge of 0.02 at the top and left and 0.04 at the bottom and right,
  // which gives the cubes their depth.
  const Rgb ice{0.78, 0.92, 1}, edge{0.45, 0.7, 0.9};
  auto cube = [](double cx, double cy, double deg) {
    return turned(rect(cx - 0.11, cy - 0.11, cx + 0.11, cy + 0.11), deg, cx, cy);
  };
  // Turned about the centre of the cube, not of the glint itself, so it keeps to the cube's upper
  // left corner at any angle. Pass the same three numbers as for the cube.
  auto shine = [](double cx, double cy, double deg) {
    return turned(rect(cx - 0.07, cy - 0.07, cx - 0.02, cy - 0.02), deg, cx, cy);
  };
  return {
      {any({cube(0.34, 0.62, 12), cube(0.6, 0.64, -8), cube(0.47, 0.38, 20)}), edge},
      {any({moved(cube(0.34, 0.62, 12), 0, 0, 0.8), moved(cube(0.6, 0.64, -8), 0, 0, 0.8),
            moved(cube(0.47, 0.38, 20), 0, 0, 0.8)}),
       edge},
      {any({turned(rect(0.25, 0.53, 0.41, 0.69), 12, 0.34, 0.62),
            turned(rect(0.51, 0.55, 0.67, 0.71), -8, 0.6, 0.64),
            turned(rect(0.38, 0.29, 0.54, 0.45), 20, 0.47, 0.38)}),
       ice},
      {any({shine(0.34, 0.62, 12), shine(0.6, 0.64, -8), shine(0.47, 0.38, 20)}), kSnow},
  };
}

inline std::vector<Layer> penguin_slide() {
  const Rgb slide{0.35, 0.65, 0.95}, rail{0.2, 0.42, 0.75}, body{0.16, 0.17, 0.22};
  // The white highlight repeats this path shifted by 0.02 to the right and 0.04 to 0.06 up. If the
  // chute's points change, the highlight and the penguin lying on it must follow.
  Shape chute = stroke({{0.2, 0.26}, {0.3, 0.4}, {0.44, 0.58}, {0.6, 0.7}, {0.82, 0.74}}, 0.1);
  return {
      {stroke({{0.2, 0.26}, {0.2, 0.8}}, 0.035), rail},
      {chute, slide},
      {stroke({{0.22, 0.22}, {0.32, 0.35}, {0.46, 0.52}, {0.62, 0.64}, {0.84, 0.68}}, 0.025),
       kSnow},
      // a penguin on its belly, halfway down
      {tilted(0.42, 0.46, 0.1, 0.055, 40), body},
      {tilted(0.43, 0.48, 0.07, 0.03, 40), kSnow},
      {circle(0.5, 0.54, 0.045), body},
      {circle(0.51, 0.54, 0.012), kSnow},
      {polygon({{0.53, 0.57}, {0.56, 0.6}, {0.51, 0.59}}), {0.98, 0.62, 0.15}},
  };
}

inline std::vector<Layer> bamboo_grove() {
  const Rgb stalk{0.45, 0.72, 0.3}, joint{0.3, 0.52, 0.2}, leaf{0.35, 0.65, 0.28};
  std::vector<Shape> stalks, joints;
  const double xs[3] = {0.3, 0.47, 0.64}, tops[3] = {0.28, 0.18, 0.3};
  for (int i = 0; i < 3; ++i) {
    stalks.push_back(rect(xs[i] - 0.035, tops[i], xs[i] + 0.035, 0.86));
    // The first joint is 0.13 below the stalk's top and the others follow every 0.15, ending
    // before the foot at 0.86. A top at 0.28 gives joints at 0.41, 0.56 and 0.71; the taller
    // middle stalk gets four. They are a little wider than the stalk, so they stand out at its
    // sides.
    for (double y = tops[i] + 0.13; y < 0.84; y += 0.15)
      joints.push_back(rect(xs[i] - 0.04, y, xs[i] + 0.04, y + 0.02));
  }
  return {
      {any(stalks), stalk},
      {any(joints), joint},
      {any({tilted(0.38, 0.36, 0.08, 0.025, -30), tilted(0.56, 0.26, 0.08, 0.025, 30),
            tilted(0.72, 0.44, 0.08, 0.025, -25), tilted(0.22, 0.5, 0.07, 0.022, 25)}),
       leaf},
  };
}

// ---- what each one does ------------------------------------------------------------------------

// Chevrons on the speed mark: 1 for +10%, 2 for +25%, 3 for +50% and more; coins on the payout
// mark: 1 for +5%, 2 for +10% and more. None leaves the mark out.
struct BoostIcon {
  // The file name without folder or ".png"; two rows with the same name would write to the same
  // file.
  std::string sprite;
  int speed;
  int payout;
  bool tokens;  // bought with Tokens
  // A plain function pointer, so the table costs no drawing: the layers are built when draw_boost
  // calls it. A lambda with captures would not fit here.
  std::vector<Layer> (*draw)();
};

// Each row becomes one sprite. The ice machine, for example, has speed 2 and payout 1, so it gets
// the teal badge, two chevrons at the lower right and one coin at the lower left.
inline std::vector<BoostIcon> boost_icons() {
  return {
      {"boost_zoomap", 2, 0, false, zoo_map},
      {"boost_coupons", 0, 1, false, coupons},
      {"boost_nightsafari", 1, 0, true, night_safari},
      {"boost_director", 3, 0, false, director},
      {"boost_goldenticket", 0, 2, true, golden_ticket},
      {"boost_tram", 3, 0, false, tram},
      {"boost_tigertoys", 3, 0, false, tiger_toy},
      {"boost_wolfhowl", 0, 2, false, wolf_howl},
      {"boost_doublefryer", 2, 0, true, double_fryer},
      {"boost_icemachine", 2, 1, false, ice_machine},
      {"boost_penguinslide", 3, 0, false, penguin_slide},
      {"boost_bamboogrove", 0, 2, false, bamboo_grove},
  };
}

const Rgb kSpeedGreen{0.3, 0.72, 0.35}, kPayoutGold{0.92, 0.68, 0.15}, kBothTeal{0.2, 0.62, 0.62};

// A green disc with `n` white chevrons pointing ahead.
inline void speed_mark(Picture& p, double cx, double cy, double r, int n) {
  // The white disc is larger by 0.025 and shows as a rim that sets the mark off from the picture
  // below it.
  p.fill(circle(cx, cy, r + 0.025), kSnow);
  p.fill(circle(cx, cy, r), shade(kSpeedGreen, 0.85));
  const double w = r * 0.36, step = r * 0.42, h = r * 0.5;
  for (int i = 0; i < n; ++i) {
    // Centres the row for any n by counting from its middle. With r = 0.15 and n = 3 the offsets
    // are -0.063, 0 and 0.063; taking off half the chevron's width w centres each one on its
    // place.
    const double x = cx + (i - (n - 1) / 2.0) * step - w / 2;
    p.fill(stroke({{x, cy - h}, {x + w, cy}, {x, cy + h}}, r * 0.24), kSnow);
  }
}

// `n` gold coins, each showing a struck "$", fanned from the back.
inline void payout_mark(Picture& p, double cx, double cy, double r, int n) {
  p.fill(circle(cx, cy, r + 0.025), kSnow);
  p.fill(circle(cx, cy, r), shade(kPayoutGold, 0.7));
  const Rgb gold{1, 0.84, 0.25}, rim{0.82, 0.56, 0.1};
  // Coins shrink when there is more than one so that the fan still fits the disc: with r = 0.15 a
  // lone coin has a radius of 0.102 and each of a pair 0.084.
  const double cr = n > 1 ? r * 0.56 : r * 0.68, spread = r * 0.34;
  for (int i = 0; i < n; ++i) {
    // Each later coin goes further right and higher and is painted over the one before. For a pair
    // with r = 0.15 the offsets are (-0.0255, 0.01275) and (0.0255, -0.01275).
    const double x = cx + (i - (n - 1) / 2.0) * spread, y = cy - (i - (n - 1) / 2.0) * spread * 0.5;
    p.fill(circle(x, y, cr), rim);
    // The face is smaller than the rim and raised a little, so the rim looks thicker below, as if
    // lit from above.
    p.fill(circle(x, y - cr * 0.06, cr * 0.86), gold);
    // All measures of the "$" come from u, and so from the coin's radius, which keeps the sign in
    // proportion at both coin sizes.
    const double u = cr * 0.3;
    p.fill(both(stroke({{x + u, y - u * 1.2},
                        {x - u * 0.6, y - u * 1.3},
                        {x - u * 0.8, y - u * 0.4},
                        {x + u * 0.8, y + u * 0.3},
                        {x + u * 0.6, y + u * 1.2},
                        {x - u, y + u * 1.1}},
                       cr * 0.2),
                stroke({{x, y - u * 1.9}, {x, y + u * 1.8}}, cr * 0.12)),
           rim);
  }
}

inline void token_mark(Picture& p, double cx, double cy, double r) {
  p.fill(circle(cx, cy, r + 0.025), kSnow);
  p.fill(circle(cx, cy, r), {0.22, 0.38, 0.82});
  // Raised by 0.06 r, this disc leaves 0.06 r of the dark one at the top and 0.18 r at the bottom,
  // which reads as a shadow.
  p.fill(circle(cx, cy - r * 0.06, r * 0.88), {0.42, 0.62, 0.98});
  p.fill(star(cx, cy - r * 0.04, r * 0.62), kSnow);
}

inline void draw_boost(Picture& p, const BoostIcon& icon) {
  // An icon with neither speed nor payout would come out gold, as the last choice is not tested.
  const Rgb badge = icon.speed && icon.payout ? kBothTeal : icon.speed ? kSpeedGreen : kPayoutGold;
  p.fill(circle(0.5, 0.5, 0.48), shade(badge, 0.8));
  p.fill(circle(0.5, 0.5, 0.43), tint(badge, 0.72));
  const Shape inside = circle(0.5, 0.5, 0.43);
  // The art is clipped to the pale inner disc, so no layer can cover the darker rim of the badge.
  for (const Layer& l : icon.draw()) p.fill(both_in(l.shape, inside), l.color);
  // The marks come after the art and are not clipped, so they lie over it and may reach past the
  // badge's edge. At 0.75 with a radius of 0.175 including the rim, they end at 0.925, still
  // inside the picture.
  if (icon.speed) speed_mark(p, 0.75, 0.75, 0.15, icon.speed);
  // The payout mark takes the lower right corner when alone and moves to the left when the speed
  // mark is there.
  if (icon.payout) payout_mark(p, icon.speed ? 0.25 : 0.75, 0.75, 0.15, icon.payout);
  if (icon.tokens) token_mark(p, 0.78, 0.22, 0.12);
}

}  // namespace icons
