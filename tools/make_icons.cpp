// Draws the game's icons as 96 x 96 PNG sprites: the achievements (a coloured badge with a symbol
// and a tier), each business (its animal or wares), each business's keeper, and the boosts and
// global upgrades.
// Usage: make_icons [OUTPUT_DIR]   (default: data/sprites). The output is the same on every run.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/boost_icons.h"
#include "tools/icon_shapes.h"
#include "tools/zoo_icons.h"

#ifdef MENAGERIE_HAS_WINDOW
#include "platform/sdl/png_io.h"
#endif

namespace {

using namespace icons;

const Rgb kWhite{1, 1, 1}, kGold{1, 0.82, 0.22}, kDark{0.2, 0.2, 0.26};

// The symbols, each drawn centred on the badge.
Shape coin() {
  // The ring is cut out of the disc rather than painted, so the badge colour shows through as the
  // coin's inner line.
  return minus(circle(0.5, 0.5, 0.22), ring(0.5, 0.5, 0.16, 0.035));
}
// The wall starts at 0.49, just above the roof's lower edge at 0.5, so no seam opens between them.
// The door is a hole in the wall and takes the colour of the badge.
Shape house() {
  return both(polygon({{0.26, 0.5}, {0.5, 0.28}, {0.74, 0.5}}),
              minus(rect(0.32, 0.49, 0.68, 0.72), rect(0.45, 0.58, 0.55, 0.72)));
}
Shape arrow() {
  return both(polygon({{0.5, 0.24}, {0.74, 0.5}, {0.26, 0.5}}), rect(0.41, 0.49, 0.59, 0.76));
}
Shape person() {
  return both(circle(0.5, 0.36, 0.11), both(circle(0.5, 0.74, 0.2), rect(0.3, 0.6, 0.7, 0.74)));
}
// Cuts off everything below 0.76, so the shoulders end in a straight line instead of the full
// circle that person() draws. The group symbols are built from this one.
Shape person_cut() {
  return minus(person(), rect(0, 0.76, 1, 1));
}
Shape bolt() {
  return polygon({{0.56, 0.2},
                  {0.32, 0.54},
                  {0.48, 0.54},
                  {0.42, 0.8},
                  {0.68, 0.44},
                  {0.52, 0.44},
                  {0.6, 0.2}});
}
Shape gem() {
  return polygon({{0.5, 0.78}, {0.24, 0.46}, {0.34, 0.28}, {0.66, 0.28}, {0.76, 0.46}});
}
Shape crown() {
  return both(polygon({{0.24, 0.68},
                       {0.24, 0.34},
                       {0.37, 0.5},
                       {0.5, 0.28},
                       {0.63, 0.5},
                       {0.76, 0.34},
                       {0.76, 0.68}}),
              rect(0.24, 0.7, 0.76, 0.76));
}
Shape trophy() {
  // The cup, handles, stem and foot overlap or touch, so their union reads as one solid piece. The
  // handles are whole rings centred on the cup's sides, and their inner halves largely vanish into
  // it.
  Shape cup =
      polygon({{0.3, 0.26}, {0.7, 0.26}, {0.66, 0.46}, {0.56, 0.56}, {0.44, 0.56}, {0.34, 0.46}});
  Shape handles = both(ring(0.3, 0.36, 0.09, 0.035), ring(0.7, 0.36, 0.09, 0.035));
  return both(both(cup, handles), both(rect(0.46, 0.55, 0.54, 0.68), rect(0.36, 0.68, 0.64, 0.76)));
}
Shape bars() {
  return both(both(rect(0.26, 0.58, 0.36, 0.76), rect(0.42, 0.46, 0.52, 0.76)),
              rect(0.58, 0.3, 0.68, 0.76));
}
Shape magnifier() {
  return both(ring(0.44, 0.44, 0.17, 0.06),
              polygon({{0.54, 0.58}, {0.6, 0.52}, {0.78, 0.7}, {0.72, 0.76}}));
}
Shape paw() {
  Shape pad = circle(0.5, 0.62, 0.13);
  Shape toes = both(both(circle(0.32, 0.44, 0.065), circle(0.43, 0.33, 0.065)),
                    both(circle(0.57, 0.33, 0.065), circle(0.68, 0.44, 0.065)));
  return both(pad, toes);
}
Shape tower() {
  return both(both(rect(0.4, 0.34, 0.6, 0.76), polygon({{0.36, 0.36}, {0.5, 0.2}, {0.64, 0.36}})),
              both(rect(0.3, 0.56, 0.4, 0.76), rect(0.6, 0.56, 0.7, 0.76)));
}
Shape gem_top() {
  return polygon({{0.5, 0.34}, {0.42, 0.24}, {0.46, 0.18}, {0.54, 0.18}, {0.58, 0.24}});
}
Shape check() {
  return polygon(
      {{0.26, 0.5}, {0.34, 0.42}, {0.45, 0.54}, {0.68, 0.28}, {0.76, 0.36}, {0.45, 0.7}});
}
Shape grid() {
  // An empty shape to start from, so that each cell can be joined on in the same way. Cells are
  // 0.12 wide at steps of 0.16, which leaves gaps of 0.04.
  Shape s = [](double, double) { return false; };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      s = both(s, rect(0.27 + i * 0.16, 0.27 + j * 0.16, 0.39 + i * 0.16, 0.39 + j * 0.16));
  return s;
}
Shape coins_ring() {
  Shape s = [](double, double) { return false; };
  for (int i = 0; i < 6; ++i) {
    // Six coins at steps of 60 degrees, 0.18 from the centre. Neighbours are then also 0.18 apart,
    // and with a radius of 0.07 they stay 0.04 clear of each other. The middle is left free for a
    // further coin.
    const double a = i * kPi / 3;
    s = both(s, circle(0.5 + std::cos(a) * 0.18, 0.5 + std::sin(a) * 0.18, 0.07));
  }
  return s;
}
Shape coin_stack(int n) {
  Shape s = [](double, double) { return false; };
  // Stacks upwards in steps of 0.1, each coin 0.06 high: with n = 5 the top one starts at 0.3.
  // Zero gives an empty shape.
  for (int i = 0; i < n; ++i) s = both(s, rect(0.32, 0.7 - i * 0.1, 0.68, 0.76 - i * 0.1));
  return s;
}

// One achievement sprite. The name is the output file's name without ".png", and the symbol is
// painted in one colour, unlike the layered boost icons.
struct Icon {
  const char* name;
  Rgb badge;
  Shape symbol;
  Rgb ink;
  int tier;  // small stars along the bottom
};

void draw(Picture& p, const Icon& icon) {
  // The darker disc is centred at 0.5 and the badge at 0.48, so more of the dark edge shows below
  // than above, like a thickness.
  p.fill(circle(0.5, 0.5, 0.48), {icon.badge.r * 0.7, icon.badge.g * 0.7, icon.badge.b * 0.7});
  p.fill(circle(0.5, 0.48, 0.44), icon.badge);
  p.fill(ring(0.5, 0.48, 0.4, 0.02), kWhite, 0.35);
  p.fill(icon.symbol, icon.ink);
  // Painted after the symbol so that the stars stay visible where the two meet. The row is centred
  // for any tier: 3 gives x = 0.39, 0.5 and 0.61, and 0 gives no stars.
  for (int i = 0; i < icon.tier; ++i) {
    const double x = 0.5 + (i - (icon.tier - 1) / 2.0) * 0.11;
    p.fill(star(x, 0.87, 0.055), kGold);
  }
}

}  // namespace

// Writes the achievements first, then the businesses with their keepers, then the boosts. The
// first file that cannot be written ends the run with 1, and the files already written stay where
// they are.
int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "data/sprites";
  const Rgb orange{0.96, 0.55, 0.2}, yellow{0.95, 0.75, 0.2}, green{0.3, 0.7, 0.35},
      teal{0.2, 0.62, 0.62}, purple{0.55, 0.35, 0.8}, blue{0.25, 0.5, 0.85}, cyan{0.2, 0.7, 0.85},
      navy{0.2, 0.3, 0.55}, lime{0.55, 0.75, 0.25}, magenta{0.8, 0.3, 0.6}, indigo{0.35, 0.35, 0.7},
      brown{0.6, 0.42, 0.28}, red{0.85, 0.3, 0.3}, slate{0.4, 0.48, 0.6}, gold{0.85, 0.65, 0.15};
  // Symbols that combine several parts first shrink each with moved(), which scales about the
  // centre before shifting. The keeper crew is three figures: two at 0.7 set to the sides and one
  // at 0.8 between them, all merged into one white shape.
  const std::vector<Icon> icons = {
      {"achievement_grandopening", orange, house(), kWhite, 1},
      {"achievement_firsttakings", yellow, coin(), kWhite, 1},
      {"achievement_thousandaire", gold, coin_stack(3), kWhite, 1},
      {"achievement_handybuilder", green, arrow(), kWhite, 1},
      {"achievement_firstkeeper", teal, person_cut(), kWhite, 1},
      {"achievement_powerup", purple, bolt(), kWhite, 1},
      {"achievement_trainingday", blue, star(0.5, 0.5, 0.24), kWhite, 1},
      {"achievement_growingzoo", lime, moved(house(), 0, 0, 0.85), kWhite, 2},
      {"achievement_busytills", yellow, coin_stack(5), kWhite, 2},
      {"achievement_millionaire", cyan, gem(), kWhite, 2},
      {"achievement_investor", navy, bars(), kWhite, 2},
      {"achievement_renovator", lime,
       both(moved(arrow(), -0.12, 0, 0.7), moved(arrow(), 0.12, 0, 0.7)), kWhite, 2},
      {"achievement_boosted", magenta,
       both(moved(bolt(), -0.1, 0, 0.75), moved(bolt(), 0.1, 0, 0.75)), kWhite, 2},
      {"achievement_billionaire", gold, crown(), kWhite, 2},
      {"achievement_expertstaff", blue, both(star(0.38, 0.5, 0.15), star(0.62, 0.5, 0.15)), kWhite,
       2},
      {"achievement_talentscout", indigo, magnifier(), kWhite, 2},
      {"achievement_keepercrew", teal,
       both(moved(person_cut(), -0.16, 0.04, 0.7),
            both(moved(person_cut(), 0.16, 0.04, 0.7), moved(person_cut(), 0, -0.02, 0.8))),
       kWhite, 2},
      {"achievement_wildkingdom", brown, paw(), kWhite, 2},
      {"achievement_tycoon", gold, trophy(), kWhite, 3},
      {"achievement_masterbuilder", green,
       both(moved(arrow(), 0, -0.12, 0.6), moved(arrow(), 0, 0.12, 0.6)), kWhite, 3},
      {"achievement_wellstaffed", teal,
       both(moved(person_cut(), -0.06, 0, 0.9), star(0.7, 0.32, 0.1)), kWhite, 3},
      {"achievement_cashflow", orange, both(coins_ring(), circle(0.5, 0.5, 0.07)), kWhite, 3},
      {"achievement_grandarchitect", slate, tower(), kWhite, 3},
      {"achievement_zoomagnate", purple, both(moved(crown(), 0, 0.06, 0.8), gem_top()), kGold, 3},
      {"achievement_fullhouse", red, grid(), kWhite, 3},
      {"achievement_livinglegend", gold, both(star(0.5, 0.5, 0.27), ring(0.5, 0.5, 0.33, 0.04)),
       kWhite, 3},
      {"achievement_everykeeper", green,
       both(moved(person_cut(), -0.08, 0, 0.85), moved(check(), 0.16, -0.12, 0.5)), kWhite, 3},
  };
#ifdef MENAGERIE_HAS_WINDOW
  // Makes missing parent folders too, and an existing folder is no error.
  std::filesystem::create_directories(dir);
  for (const Icon& icon : icons) {
    // A new picture for each icon, because fill() paints over what is already there.
    Picture p;
    draw(p, icon);
    std::string why;
    const std::string path = dir + "/" + icon.name + ".png";
    if (!engine::sdl::write_png(path, kSize, kSize, p.pixels(), false, why)) {
      std::fprintf(stderr, "make_icons: %s: %s\n", path.c_str(), why.c_str());
      return 1;
    }
  }
  // Reached only when all achievements are written, so the count starts at their number and grows
  // with each further sprite.
  size_t count = icons.size();
  // Reports a failure itself and returns false, so the loops below only have to stop.
  auto write = [&](const std::string& name, const Picture& p) {
    std::string why;
    const std::string path = dir + "/" + name + ".png";
    if (engine::sdl::write_png(path, kSize, kSize, p.pixels(), false, why)) return true;
    std::fprintf(stderr, "make_icons: %s: %s\n", path.c_str(), why.c_str());
    return false;
  };
  for (const ZooIcon& icon : zoo_icons()) {
    // Each entry gives two sprites, drawn on separate pictures: the business under its own sprite
    // name and the keeper under a name made from the business.
    Picture business, keeper;
    draw_business(business, icon);
    draw_keeper(keeper, icon);
    std::string lower = icon.business;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold. A business called "Fox" would give "keeper_fox.png".
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // If the business sprite fails, the keeper is not tried.
    if (!write(icon.sprite, business) || !write("keeper_" + lower, keeper)) return 1;
    count += 2;
  }
  for (const BoostIcon& icon : boost_icons()) {
    Picture p;
    draw_boost(p, icon);
    if (!write(icon.sprite, p)) return 1;
    ++count;
  }
  // Printed only after every sprite was written; any failure has returned before this point.
  std::printf("make_icons: %zu icons in %s\n", count, dir.c_str());
  return 0;
#else
  (void)icons;
  // Without the window backend the shapes and tables are still compiled, but no sprite can be
  // written. The exit code 1 lets a calling build step notice.
  std::fprintf(stderr, "make_icons: needs the window backend's PNG writer\n");
  return 1;
#endif
}
