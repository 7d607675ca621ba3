// Widget drawing with Dear ImGui draw lists and its OpenGL 3 renderer.
#include "platform/sdl/widget_painter.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "platform/drawn_icons.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/sdl/gl.h"
#include "platform/sdl/png_io.h"
#include "platform/ui_layout.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace engine::sdl {

namespace {

// Font sizes form a ladder of rungs 12% apart, so labels of nearly the same size share one
// rasterised font. Rung n stands for 8 * 1.12^n pixels.
constexpr float kBaseSize = 8;
constexpr float kStep = 1.12f;

// Maps a pixel size to its nearest rung. The clamp to 6..220 bounds the result to -3..29, so a
// weight can add at most 33 sizes to the atlas. For example 16 px gives log(2) / log(1.12) = 6.1,
// rung 6, which size_of() turns back into about 15.8 px.
int bucket_of(float px) {
  px = std::clamp(px, 6.f, 220.f);
  return static_cast<int>(std::lround(std::log(px / kBaseSize) / std::log(kStep)));
}
float size_of(int bucket) {
  return kBaseSize * std::pow(kStep, static_cast<float>(bucket));
}

// Inclusive first/last pairs closed by a 0; a single glyph is a pair with equal ends. ImGui keeps
// the pointer rather than a copy, so the array must outlive the atlas build, which static storage
// ensures. A character outside these ranges has no glyph in the TrueType fonts, so a new symbol in
// a label needs its range here.
const ImWchar kRanges[] = {0x0020, 0x017F,  // Latin, Latin-1, Latin Extended-A
                           0x2000, 0x206F,  // punctuation, spaces used as group separators
                           0x20A0, 0x20CF,  // currency signs
                           0x2190, 0x2199,  // arrows
                           0x2605, 0x2606, 0x2713, 0x2714, 0x2764, 0x2764, 0};

// An empty file counts as a failure, so a zero-length font file makes init() go on to the next
// folder instead of handing ImGui no data. When the file cannot be opened, `out` keeps its old
// content.
bool read_file(const std::string& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

// The extra alpha is multiplied in before clamping, so a widget's fade combines with its own
// transparency. Channels above 1 are cut to 255, which lets callers brighten a colour without
// checking it first.
ImU32 col(Color c, float alpha = 1) {
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}
Color mul(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Alpha is left alone, so a darkened shade covers as much as the colour it came from.
Color darker(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

ImVec2 v2(float x, float y) {
  return ImVec2(x, y);
}

// Type tests by reflected type: cheaper than casting, and this runs for every widget each frame.
template <class T, class W>
auto as(W* w) {
  using R = std::conditional_t<std::is_const_v<W>, const T*, T*>;
  // A null widget gives null, so results can be chained without a test. The static_cast is valid
  // only because is_a() has just confirmed the type; constness of the input carries over to the
  // result.
  return w && w->type_info().is_a(T::static_type()) ? static_cast<R>(w) : nullptr;
}

// The first live component of type T on an object.
template <class T>
T* sibling(const Object& o) {
  for (auto& c : o.components())
    if (c->alive())
      if (auto* t = as<T>(c.get())) return t;
  return nullptr;
}

// The state colour a control shows: disabled, pressed, hovered or normal.
Color state_color(const Selectable& s) {
  // The order of the tests sets the priority: disabled beats pressed, and pressed beats hovered,
  // so a held control under the pointer shows its pressed colour. Buttons bring their own colours;
  // other controls share the fixed ones below.
  if (!s.clickable()) {
    if (auto* b = as<Button>(&s)) return b->disabledColor;
    return {0.7f, 0.7f, 0.7f, 0.6f};
  }
  if (auto* b = as<Button>(&s)) {
    if (b->pressed) return b->pressedColor;
    if (b->hovered) return b->highlightedColor;
    return b->normalColor;
  }
  if (s.pressed) return {0.8f, 0.84f, 0.9f, 1};
  if (s.hovered) return {0.93f, 0.96f, 1, 1};
  return {1, 1, 1, 1};
}

using Icon = DrawnIcon;

// Ten points alternate between the outer radius and 0.45 of it, 36 degrees apart. The first is at
// -90 degrees, which is straight up because y grows downwards.
void star(ImDrawList& dl, ImVec2 c, float r, ImU32 k) {
  ImVec2 p[10];
  for (int i = 0; i < 10; ++i) {
    float ang = -3.14159265f / 2 + static_cast<float>(i) * 3.14159265f / 5;
    float rr = i % 2 == 0 ? r : r * 0.45f;
    p[i] = v2(c.x + std::cos(ang) * rr, c.y + std::sin(ang) * rr);
  }
  // A star outline is concave, and ImGui's fill takes convex shapes, so it is drawn as five tip
  // triangles plus the inner pentagon. For i = 0 the triangle is p[9], p[0], p[1]: the tip between
  // its two inner neighbours.
  for (int i = 0; i < 10; i += 2) {
    ImVec2 tri[3] = {p[(i + 9) % 10], p[i], p[i + 1]};
    dl.AddConvexPolyFilled(tri, 3, k);
  }
  ImVec2 inner[5] = {p[1], p[3], p[5], p[7], p[9]};
  dl.AddConvexPolyFilled(inner, 5, k);
}

// Icons are sized from r, half the box's shorter side, and centred, so a wide box does not stretch
// them. The tint multiplies each base colour; white leaves the icon as designed. `bold` may be
// null, in which case the coin goes without its sign.
void draw_icon(ImDrawList& dl, Icon icon, ImVec2 a, ImVec2 b, Color tint, float alpha,
               ImFont* bold) {
  float w = b.x - a.x, h = b.y - a.y, s = std::min(w, h);
  ImVec2 c = v2((a.x + b.x) / 2, (a.y + b.y) / 2);
  float r = s / 2;
  auto tinted = [&](Color base) { return col(mul(base, tint), alpha); };
  switch (icon) {
    case Icon::Coin: {
      dl.AddCircleFilled(c, r, tinted({0.80f, 0.55f, 0.10f, 1}), 28);
      // The lighter face sits 6% of r higher than the dark disc, which leaves a thicker rim below
      // and makes the coin look raised.
      dl.AddCircleFilled(v2(c.x, c.y - r * 0.06f), r * 0.9f, tinted({1.0f, 0.80f, 0.22f, 1}), 28);
      dl.AddCircle(v2(c.x, c.y - r * 0.06f), r * 0.68f, tinted({0.86f, 0.60f, 0.12f, 1}), 28,
                   std::max(1.f, r * 0.1f));
      if (bold) {
        float fs = r * 1.1f;
        // The huge width limit and the wrap width of 0 turn wrapping off, so this measures the
        // text on one line. The same call is used wherever text is centred.
        ImVec2 ts = bold->CalcTextSizeA(fs, 1e9f, 0, "$");
        dl.AddText(bold, fs, v2(std::round(c.x - ts.x / 2), std::round(c.y - ts.y / 2 - r * 0.06f)),
                   tinted({0.78f, 0.52f, 0.08f, 1}), "$");
      }
      break;
    }
    case Icon::Token:
      dl.AddCircleFilled(c, r, tinted({0.22f, 0.38f, 0.82f, 1}), 28);
      dl.AddCircleFilled(v2(c.x, c.y - r * 0.06f), r * 0.9f, tinted({0.42f, 0.62f, 0.98f, 1}), 28);
      star(dl, v2(c.x, c.y - r * 0.04f), r * 0.6f, tinted({1, 1, 1, 1}));
      break;
    case Icon::Gem: {
      // Points run clockwise on screen, here bottom, left, top left, top right, right. ImGui's
      // anti-aliased convex fill expects that winding; the other polygons keep to it too.
      ImVec2 p[5] = {v2(c.x, c.y + r), v2(c.x - r * 0.9f, c.y - r * 0.25f),
                     v2(c.x - r * 0.5f, c.y - r * 0.8f), v2(c.x + r * 0.5f, c.y - r * 0.8f),
                     v2(c.x + r * 0.9f, c.y - r * 0.25f)};
      dl.AddConvexPolyFilled(p, 5, tinted({0.25f, 0.75f, 0.95f, 1}));
      ImVec2 q[3] = {v2(c.x - r * 0.5f, c.y - r * 0.8f), v2(c.x + r * 0.5f, c.y - r * 0.8f),
                     v2(c.x, c.y - r * 0.25f)};
      dl.AddConvexPolyFilled(q, 3, tinted({0.7f, 0.95f, 1.0f, 1}));
      break;
    }
    case Icon::Star:
      star(dl, c, r, tinted({1.0f, 0.82f, 0.2f, 1}));
      break;
    case Icon::Lock: {
      ImU32 k = tinted({0.35f, 0.35f, 0.4f, 1});
      dl.AddRectFilled(v2(c.x - r * 0.7f, c.y - r * 0.1f), v2(c.x + r * 0.7f, c.y + r * 0.85f), k,
                       r * 0.15f);
      // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle, which
      // makes the shackle. PathStroke then draws it as an open line, because its flags are 0.
      dl.PathArcTo(v2(c.x, c.y - r * 0.15f), r * 0.42f, 3.14159265f, 2 * 3.14159265f, 16);
      dl.PathStroke(k, 0, r * 0.18f);
      dl.AddCircleFilled(v2(c.x, c.y + r * 0.35f), r * 0.13f, tinted({0.9f, 0.9f, 0.9f, 1}));
      break;
    }
    case Icon::Heart: {
      ImU32 k = tinted({0.92f, 0.25f, 0.35f, 1});
      dl.AddCircleFilled(v2(c.x - r * 0.42f, c.y - r * 0.25f), r * 0.45f, k, 20);
      dl.AddCircleFilled(v2(c.x + r * 0.42f, c.y - r * 0.25f), r * 0.45f, k, 20);
      ImVec2 t[3] = {v2(c.x - r * 0.86f, c.y - r * 0.1f), v2(c.x + r * 0.86f, c.y - r * 0.1f),
                     v2(c.x, c.y + r * 0.85f)};
      dl.AddConvexPolyFilled(t, 3, k);
      break;
    }
    case Icon::Arrow: {
      ImU32 k = tinted({0.3f, 0.8f, 0.35f, 1});
      ImVec2 t[3] = {v2(c.x, c.y - r), v2(c.x + r * 0.85f, c.y), v2(c.x - r * 0.85f, c.y)};
      dl.AddConvexPolyFilled(t, 3, k);
      // The shaft starts one pixel above the base of the arrow head, so the two overlap and no
      // seam shows between them.
      dl.AddRectFilled(v2(c.x - r * 0.35f, c.y - 1), v2(c.x + r * 0.35f, c.y + r * 0.9f), k);
      break;
    }
    case Icon::Circle:
      dl.AddCircleFilled(c, r, tinted({1, 1, 1, 1}), 28);
      break;
    case Icon::Check: {
      ImU32 k = tinted({0.3f, 0.8f, 0.35f, 1});
      ImVec2 p[3] = {v2(c.x - r * 0.7f, c.y), v2(c.x - r * 0.2f, c.y + r * 0.5f),
                     v2(c.x + r * 0.75f, c.y - r * 0.55f)};
      dl.AddPolyline(p, 3, k, 0, r * 0.28f);
      break;
    }
    case Icon::Cross: {
      ImU32 k = tinted({0.85f, 0.3f, 0.3f, 1});
      dl.AddLine(v2(c.x - r * 0.6f, c.y - r * 0.6f), v2(c.x + r * 0.6f, c.y + r * 0.6f), k,
                 r * 0.28f);
      dl.AddLine(v2(c.x + r * 0.6f, c.y - r * 0.6f), v2(c.x - r * 0.6f, c.y + r * 0.6f), k,
                 r * 0.28f);
      break;
    }
    case Icon::Clock: {
      dl.AddCircleFilled(c, r, tinted({0.95f, 0.95f, 0.95f, 1}), 28);
      dl.AddCircle(c, r * 0.92f, tinted({0.3f, 0.3f, 0.35f, 1}), 28, std::max(1.f, r * 0.14f));
      ImU32 k = tinted({0.3f, 0.3f, 0.35f, 1});
      dl.AddLine(c, v2(c.x, c.y - r * 0.6f), k, std::max(1.f, r * 0.14f));
      dl.AddLine(c, v2(c.x + r * 0.45f, c.y), k, std::max(1.f, r * 0.14f));
      break;
    }
    case Icon::Play: {
      ImVec2 t[3] = {v2(c.x - r * 0.45f, c.y - r * 0.6f), v2(c.x + r * 0.6f, c.y),
                     v2(c.x - r * 0.45f, c.y + r * 0.6f)};
      dl.AddConvexPolyFilled(t, 3, tinted({1, 1, 1, 1}));
      break;
    }
    case Icon::Pause:
      // Each bar is 0.32 r wide and centred 0.32 r from the middle, so the bars span 0.16 r to
      // 0.48 r on either side and the gap is as wide as a bar.
      for (float side : {-1.f, 1.f})
        dl.AddRectFilled(v2(c.x + side * r * 0.32f - r * 0.16f, c.y - r * 0.55f),
                         v2(c.x + side * r * 0.32f + r * 0.16f, c.y + r * 0.55f),
                         tinted({1, 1, 1, 1}), r * 0.06f);
      break;
    case Icon::Stop:
      dl.AddRectFilled(v2(c.x - r * 0.45f, c.y - r * 0.45f), v2(c.x + r * 0.45f, c.y + r * 0.45f),
                       tinted({1, 1, 1, 1}), r * 0.08f);
      break;
    case Icon::Next:
    case Icon::Prev: {
      // `d` mirrors the two triangles for Prev. For Next they span -0.5 r to 0.05 r and 0.1 r to
      // 0.65 r.
      const float d = icon == Icon::Next ? 1.f : -1.f;
      for (float off : {-0.5f, 0.1f}) {
        ImVec2 t[3] = {v2(c.x + d * r * off, c.y - r * 0.5f), v2(c.x + d * r * (off + 0.55f), c.y),
                       v2(c.x + d * r * off, c.y + r * 0.5f)};
        // Mirroring turns the points anticlockwise; swapping the first and last restores the
        // clockwise order that the fill expects.
        if (d < 0) std::swap(t[0], t[2]);
        dl.AddConvexPolyFilled(t, 3, tinted({1, 1, 1, 1}));
      }
      break;
    }
    case Icon::Menu:
      for (float row : {-0.45f, 0.f, 0.45f})
        dl.AddRectFilled(v2(c.x - r * 0.6f, c.y + r * row - r * 0.1f),
                         v2(c.x + r * 0.6f, c.y + r * row + r * 0.1f), tinted({1, 1, 1, 1}),
                         r * 0.08f);
      break;
    case Icon::None:
      break;
  }
}

// What a missing sprite shows: a grey disc with a question mark.
void draw_stand_in(ImDrawList& dl, ImVec2 a, ImVec2 b, float alpha, ImFont* bold) {
  const ImVec2 c = v2((a.x + b.x) / 2, (a.y + b.y) / 2);
  const float r = std::min(b.x - a.x, b.y - a.y) / 2;
  dl.AddCircleFilled(c, r, col({0.55f, 0.58f, 0.64f, 1}, alpha), 28);
  dl.AddCircleFilled(c, r * 0.86f, col({0.72f, 0.75f, 0.8f, 1}, alpha), 28);
  // Without a font the plain disc still marks the place.
  if (!bold) return;
  const float fs = r * 1.2f;
  const ImVec2 ts = bold->CalcTextSizeA(fs, 1e9f, 0, "?");
  dl.AddText(bold, fs, v2(std::round(c.x - ts.x / 2), std::round(c.y - ts.y / 2)),
             col({1, 1, 1, 1}, alpha), "?");
}

// A rounded rectangle filled to `amount` of its width (or height) from the left (or bottom).
void filled_rect(ImDrawList& dl, ImVec2 a, ImVec2 b, ImU32 k, float radius, FillMethod method,
                 float amount) {
  if (method == FillMethod::None || amount >= 0.999f) {
    dl.AddRectFilled(a, b, k, radius);
    return;
  }
  if (amount <= 0.001f) return;
  // A pie slice that starts at the top and grows clockwise: an amount of 0.25 ends at the
  // right-hand side and uses 10 arc segments. At least 6 are used, so small slices keep a curved
  // edge.
  if (method == FillMethod::Radial) {
    ImVec2 c = v2((a.x + b.x) / 2, (a.y + b.y) / 2);
    float r = std::min(b.x - a.x, b.y - a.y) / 2;
    const float top = -3.14159265f / 2;
    dl.PathLineTo(c);
    dl.PathArcTo(c, r, top, top + amount * 2 * 3.14159265f,
                 std::max(6, static_cast<int>(40 * amount)));
    dl.PathFillConvex(k);
    return;
  }
  // Horizontal fill moves the right edge and keeps the left; the other case moves the top edge and
  // keeps the bottom.
  ImVec2 fb = b, fa = a;
  if (method == FillMethod::Horizontal)
    fb.x = a.x + (b.x - a.x) * amount;
  else
    fa.y = b.y - (b.y - a.y) * amount;
  // The radius is limited to half the filled part's shorter side. A 100 x 20 box with radius 10
  // filled to 0.1 is 10 wide, so its radius drops to 5.
  float rr = std::min(radius, std::min(fb.x - fa.x, fb.y - fa.y) / 2);
  dl.AddRectFilled(fa, fb, k, std::max(rr, 0.f));
}

}  // namespace

WidgetPainter::WidgetPainter() = default;
// The OpenGL context must still be current here, because shutdown() deletes textures. Calling
// shutdown() earlier is fine: the second call returns at once.
WidgetPainter::~WidgetPainter() {
  shutdown();
}

// `why` is set when init fails and false is returned; `warning` reports a missing font, after
// which start-up carries on with ImGui's built-in one. Until this succeeds ready_ stays false and
// the frame methods return without drawing.
bool WidgetPainter::init(const std::string& data_dir, std::string& why, std::string& warning) {
  data_dir_ = data_dir;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // With null names ImGui does not write its settings and log files into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();

  // MENAGERIE_FONTS (folders joined by ':') replaces the usual places.
  std::vector<std::string> dirs = {data_dir + "/fonts", "/usr/share/fonts/truetype/dejavu",
                                   "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"};
  if (const char* env = std::getenv("MENAGERIE_FONTS"); env && *env) {
    dirs.clear();
    std::string list = env;
    // Splits on ':' and skips empty entries. For "/a::/b" the pieces end at 2, 3 and 6: "/a" is
    // added, the empty one is dropped, "/b" is added, and b = 7 ends the loop. The min() turns
    // "not found" into the end of the string.
    for (size_t b = 0, e; b <= list.size(); b = e + 1) {
      e = std::min(list.find(':', b), list.size());
      if (e > b) dirs.push_back(list.substr(b, e - b));
    }
  }
  std::string looked;
  for (const auto& d : dirs) looked += (looked.empty() ? "" : ", ") + d;
  // The two weights are searched separately and the first readable file wins, so they may come
  // from different folders.
  bool reg = false, bld = false;
  for (const auto& d : dirs) {
    if (!reg) reg = read_file(d + "/DejaVuSans.ttf", regular_);
    if (!bld) bld = read_file(d + "/DejaVuSans-Bold.ttf", bold_);
  }
  // Bold text then uses the regular face rather than failing. have_ttf_ depends on the regular
  // face alone, so a bold file found without it is not used.
  if (reg && !bld) bold_ = regular_;
  have_ttf_ = reg;
  if (!reg) {
    warning = "menagerie: font DejaVuSans.ttf not found (looked in " + looked +
              "); using the built-in font. Install fonts-dejavu-core for crisp text.";
  }
  // On failure the context is destroyed here, because shutdown() does nothing while ready_ is
  // false.
  if (!ImGui_ImplOpenGL3_Init(kContextGlslVersion)) {
    why = "the widget renderer could not start on this OpenGL";
    ImGui::DestroyContext();
    return false;
  }
  ready_ = true;
  // Must follow the renderer's start, since it creates the font texture through that renderer.
  rebuild_atlas();
  return true;
}

// Order matters: the renderer keeps its state in the ImGui context, so it is shut down before the
// context is destroyed. Clearing ready_ makes later calls harmless no-ops.
void WidgetPainter::shutdown() {
  if (!ready_) return;
  for (auto& [name, s] : sprites_)
    if (s.texture) glDeleteTextures(1, &s.texture);
  sprites_.clear();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
  ready_ = false;
}

// Builds the whole atlas again from wanted_. Every ImFont pointer handed out before becomes
// invalid, so this must not run between NewFrame() and the end of rendering; font() therefore just
// records a missing size and begin() does the rebuild.
void WidgetPainter::rebuild_atlas() {
  ImGuiIO& io = ImGui::GetIO();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts->Clear();
  fonts_.clear();
  for (const auto& key : wanted_) {
    float px = size_of(key.second);
    ImFont* f = nullptr;
    if (have_ttf_) {
      ImFontConfig cfg;
      // The bytes belong to regular_ and bold_. Without this the atlas would try to free memory it
      // does not own. Both vectors must stay unchanged until Build() has read them.
      cfg.FontDataOwnedByAtlas = false;
      cfg.OversampleH = 1;  // drawn at its own pixel size, snapped to whole pixels
      cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      std::vector<char>& data = key.first ? bold_ : regular_;
      f = io.Fonts->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), px, &cfg,
                                         kRanges);
    } else {
      ImFontConfig cfg;
      // The built-in font is a bitmap design of 13 pixels, so it is rasterised at whole multiples
      // to stay sharp: 20 px becomes 26, and anything smaller than 13 becomes 13.
      cfg.SizePixels = std::max(13.f, std::round(px / 13) * 13);
      f = io.Fonts->AddFontDefault(&cfg);
    }
    if (f) fonts_[key] = f;
  }
  // font() falls back to the atlas's first font when fonts_ is empty, so the atlas must hold at
  // least one.
  if (fonts_.empty()) io.Fonts->AddFontDefault();
  io.Fonts->Build();
  ImGui_ImplOpenGL3_CreateFontsTexture();
  io.Fonts->ClearTexData();  // the pixels live in the texture now
  ++rebuilds_;
}

// Returns a usable font at once, though perhaps not of the size asked for. Callers pass their own
// px to ImGui when measuring and drawing, which scales the glyphs, so a substitute changes the
// sharpness and not the intended size.
ImFont* WidgetPainter::font(bool bold, float px) {
  std::pair<bool, int> key{bold, bucket_of(px)};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  wanted_.insert(key);
  // Until the next frame's rebuild, the nearest size there is.
  ImFont* best = nullptr;
  int best_d = 1 << 30;
  for (auto& [k, f] : fonts_) {
    // Distance is counted in rungs, with one extra for the wrong weight. For bold rung 6, a
    // regular rung 6 (distance 1) is preferred to a bold rung 8 (distance 2).
    int d = std::abs(k.second - key.second) + (k.first != bold ? 1 : 0);
    if (d < best_d) {
      best_d = d;
      best = f;
    }
  }
  return best ? best : ImGui::GetIO().Fonts->Fonts[0];
}

// Starts a frame: collect the text sizes, rebuild the atlas if needed, then open the ImGui frame.
// Painting must come after this and before render().
void WidgetPainter::begin(const UiLayout& layout, int width, int height, float dt) {
  if (!ready_) return;
  // A phone keeps its text at 11 pixels at least, whatever the interface scale.
  min_text_scale_ =
      layout.form() == ScreenForm::Desktop ? layout.scale() : std::max(layout.scale(), 1.f);
  // Every label's size is rasterised before the frame that shows it; sizes that a label shrinks
  // to while fitting its box arrive through font() and follow a frame later.
  for (const UiDrawItem& it : layout.items())
    if (auto* t = as<Text>(it.widget); t && !t->text_is_none && !t->text.empty())
      wanted_.insert({t->bold, bucket_of(std::max(t->fontSize * t->screen_scale,
                                                  kMinTextPx * min_text_scale_))});
  // Labels laid out but hidden (a closed menu) too, so that opening them rebuilds nothing.
  if (const World* world = layout.world())
    for (Component* c : world->components())
      if (auto* t = as<Text>(c);
          t && c->alive() && t->draw_order < 0 && t->screen_scale > 0 && !t->text.empty())
        wanted_.insert({t->bold, bucket_of(std::max(t->fontSize * t->screen_scale,
                                                    kMinTextPx * min_text_scale_))});
  // The sizes gathered above use the same formula as draw_text(), so a label's first font is
  // normally ready before it is drawn. The rebuild has to happen before NewFrame(), which locks
  // the atlas.
  bool missing =
      std::any_of(wanted_.begin(), wanted_.end(), [&](const auto& k) { return !fonts_.count(k); });
  if (missing) rebuild_atlas();
  ImGuiIO& io = ImGui::GetIO();
  // A minimised window can report a size of 0; one pixel keeps the display size positive.
  io.DisplaySize =
      ImVec2(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui requires a positive time step, so a zero or negative dt is replaced by 1/60 s.
  io.DeltaTime = dt > 0 ? dt : 1.f / 60;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
}

// Closes the frame that begin() opened and draws the collected lists into the framebuffer bound at
// that moment.
void WidgetPainter::render() {
  if (!ready_) return;
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Loads a sprite on first use and keeps its texture; null tells draw_item() to try another look.
// Failed names are remembered too, so the disk is not searched every frame and an error is printed
// once.
const WidgetPainter::Sprite* WidgetPainter::sprite(const std::string& name) {
  if (name.empty() || missing_sprites_.count(name)) return nullptr;
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return &it->second;
  std::string path = data_dir_ + "/sprites/" + name + ".png";
  std::error_code ec;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string why;
  // `why` stays empty when the file simply does not exist, and that case is silent, since the name
  // may belong to a drawn icon. A file that exists but cannot be read is reported. Passing `ec`
  // keeps exists() from throwing.
  if (!std::filesystem::exists(path, ec) || !read_png(path, w, h, px, why)) {
    if (!why.empty()) std::fprintf(stderr, "menagerie: sprite %s\n", why.c_str());
    missing_sprites_.insert(name);
    return nullptr;
  }
  Sprite s{0, w, h};
  glGenTextures(1, &s.texture);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  // OpenGL's default minifying filter needs mipmaps, and none are uploaded, so without this line
  // the texture would be incomplete. Clamping to the edge stops the opposite border from bleeding
  // in.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Reads w * h * 4 bytes from px, so read_png() has to deliver tightly packed RGBA rows.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return &sprites_.emplace(name, s).first->second;
}

// Items are drawn in layout order, later ones over earlier ones. The open list comes last so that
// no widget covers it.
void WidgetPainter::paint(const UiLayout& layout, const PointerDispatch* pointer) {
  if (!ready_) return;
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  for (const UiDrawItem& it : layout.items()) draw_item(dl, it);
  if (pointer && pointer->open_dropdown()) draw_open_list(dl, layout, *pointer);
}

// Depends on the window size alone, so the button can be placed without a running painter. At 1280
// x 720, u is 1 and the result is x 1074, y 16, 190 x 48; at 1080 x 1920, u is 1.5 and it is 285 x
// 72. Smaller windows keep u at 1, so the button does not shrink.
Rect WidgetPainter::advert_close_rect(int width, int height) {
  const float u =
      std::max(1.f, std::min(static_cast<float>(width), static_cast<float>(height)) / 720);
  const float w = 190 * u, h = 48 * u;
  return {static_cast<float>(width) - w - 16 * u, 16 * u, w, h};
}

void WidgetPainter::paint_advert(float seconds_left, bool earned, const Rect& close,
                                 bool close_hovered) {
  if (!ready_) return;
  // The foreground list is drawn after the background list that paint() uses, so the advert covers
  // the whole interface whichever is called first.
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // Unlike in advert_close_rect(), this scale may fall below 1, so the texts shrink with a small
  // window while the button keeps its size.
  const float u = std::min(size.x, size.y) / 720;
  dl.AddRectFilledMultiColor(v2(0, 0), size, col({0.18f, 0.1f, 0.35f, 1}),
                             col({0.1f, 0.2f, 0.4f, 1}), col({0.05f, 0.3f, 0.35f, 1}),
                             col({0.25f, 0.1f, 0.3f, 1}));
  // `y` is the top of the line, not its middle. A line wider than 90% of the window is scaled once
  // by the ratio: 450 px wide at size 20 with 360 px allowed gives size 16. It is measured again
  // because the smaller size may use another font.
  auto centred = [&](const std::string& text, float px, bool bold, float y, Color c) {
    ImFont* f = font(bold, px);
    ImVec2 ts = f->CalcTextSizeA(px, 1e9f, 0, text.c_str());
    if (ts.x > size.x * 0.9f) {  // a narrow window: smaller, so that the line fits
      px *= size.x * 0.9f / ts.x;
      f = font(bold, px);
      ts = f->CalcTextSizeA(px, 1e9f, 0, text.c_str());
    }
    dl.AddText(f, px, v2(std::round((size.x - ts.x) / 2), std::round(y)), col(c), text.c_str());
  };
  // A stand-in product: three rings that pulse with the countdown.
  const ImVec2 c = v2(size.x / 2, size.y * 0.42f);
  // 6.28 is about 2 pi, so the rings swell and shrink by 6% once per second of countdown.
  const float pulse = 1 + 0.06f * std::sin(seconds_left * 6.28f);
  for (int i = 0; i < 3; ++i)
    dl.AddCircle(c, (60 + 34 * static_cast<float>(i)) * u * pulse,
                 col({1, 0.85f, 0.4f, 0.8f - 0.2f * i}), 64, 6 * u);
  centred("ADVERT", 56 * u, true, c.y - 28 * u, {1, 1, 1, 1});
  centred("A stand-in for a rewarded advert of a real network", 20 * u, false, size.y * 0.1f,
          {0.9f, 0.9f, 1, 0.9f});
  // Rounding up keeps the countdown honest: 0.2 s left still reads 1, and 0 appears once no time
  // is left.
  char line[64];
  if (earned)
    std::snprintf(line, sizeof line, "Reward earned!");
  else
    std::snprintf(line, sizeof line, "Reward in %d s", static_cast<int>(std::ceil(seconds_left)));
  centred(line, 30 * u, true, size.y * 0.74f, {1, 1, 1, 1});
  centred(earned ? "Close the advert to go back to the zoo" : "Closing it now earns nothing",
          18 * u, false, size.y * 0.74f + 40 * u, {0.9f, 0.85f, 0.85f, 0.9f});
  const Color button = earned ? Color{0.3f, 0.75f, 0.35f, 1} : Color{0.35f, 0.35f, 0.4f, 0.9f};
  dl.AddRectFilled(
      v2(close.x, close.y), v2(close.x + close.w, close.y + close.h),
      col(close_hovered ? Color{button.r * 1.1f, button.g * 1.1f, button.b * 1.1f, 1} : button),
      close.h / 2);
  // Both signs lie inside kRanges; a symbol outside it would have no glyph in the TrueType font.
  const char* label = earned ? "CLOSE  \u2713" : "CLOSE  \u00D7";
  const float px = close.h * 0.45f;
  ImFont* f = font(true, px);
  ImVec2 ts = f->CalcTextSizeA(px, 1e9f, 0, label);
  dl.AddText(
      f, px,
      v2(std::round(close.x + (close.w - ts.x) / 2), std::round(close.y + (close.h - ts.y) / 2)),
      col({1, 1, 1, 1}), label);
}

void WidgetPainter::draw_open_list(ImDrawList& dl, const UiLayout& layout,
                                   const PointerDispatch& pointer) {
  // The caller must have checked that a list is open, as paint() does.
  const Dropdown& d = *pointer.open_dropdown();
  const int n = static_cast<int>(d.options.size());
  // The rectangle of option n - 1 is needed below, so an empty list has to leave here.
  if (n == 0) return;
  const float s = d.screen_scale;
  Rect first = PointerDispatch::option_rect(layout, d, 0);
  Rect last = PointerDispatch::option_rect(layout, d, n - 1);
  // The background spans from the first option's top-left to the last one's bottom-right, which
  // relies on the options forming one column from top to bottom. The shadow is the same box moved
  // by 2 and 3 scaled pixels.
  ImVec2 a = v2(first.x, first.y), b = v2(last.x + last.w, last.y + last.h);
  float radius = std::min(6 * s, first.h / 2);
  dl.AddRectFilled(v2(a.x + 2 * s, a.y + 3 * s), v2(b.x + 2 * s, b.y + 3 * s),
                   col({0, 0, 0, 0.22f}), radius);
  dl.AddRectFilled(a, b, col({1, 1, 1, 1}), radius);
  // One text size, taken from the first row, serves every row, so the font is looked up once.
  float px = std::min(18 * s, first.h * 0.6f);
  ImFont* f = font(false, px);
  for (int i = 0; i < n; ++i) {
    Rect r = PointerDispatch::option_rect(layout, d, i);
    if (i == pointer.hovered_option())
      dl.AddRectFilled(v2(r.x, r.y), v2(r.x + r.w, r.y + r.h), col({0.86f, 0.92f, 1, 1}), radius);
    const std::string& label = d.options[static_cast<size_t>(i)];
    ImVec2 ts = f->CalcTextSizeA(px, 1e9f, 0, label.c_str());
    float ty = std::round(r.y + (r.h - ts.y) / 2);
    dl.AddText(f, px, v2(std::round(r.x + 8 * s), ty), col({0.1f, 0.1f, 0.1f, 1}), label.c_str());
    if (i == d.value())
      draw_icon(dl, Icon::Check, v2(r.x + r.w - r.h * 0.9f, r.y + r.h * 0.2f),
                v2(r.x + r.w - r.h * 0.3f, r.y + r.h * 0.8f), {1, 1, 1, 1}, 1, nullptr);
  }
  dl.AddRect(a, b, col({0.3f, 0.3f, 0.35f, 1}), radius, 0, std::max(1.f, 1.5f * s));
}

// Draws one widget according to the first type that matches, then returns. it.alpha multiplies
// every colour, so a fading group fades evenly. Boxes of half a pixel or less are skipped.
void WidgetPainter::draw_item(ImDrawList& dl, const UiDrawItem& it) {
  Widget* w = it.widget;
  const Rect& r = w->screen_rect;
  if (r.w <= 0.5f || r.h <= 0.5f) return;
  ImVec2 a = v2(r.x, r.y), b = v2(r.x + r.w, r.y + r.h);
  const float s = w->screen_scale;

  if (as<Text>(w)) {
    draw_text(dl, it);
    return;
  }
  if (auto* img = as<Image>(w)) {
    Color c = img->color;
    // An image that shares its object with a button is tinted by the button's state. The button
    // branch below draws nothing in that case, so the two must be changed together.
    if (auto* sel = sibling<Button>(img->object())) c = mul(c, state_color(*sel));
    float radius = std::clamp(img->cornerRadius * s, 0.f, std::min(r.w, r.h) / 2);
    // The look is chosen in order: the sprite file, an icon drawn in code, the badge for an
    // unknown name, and a plain rectangle when no name is set. A file therefore overrides a drawn
    // icon of the same name.
    if (const Sprite* sp = sprite(img->sprite)) {
      // The fill crops the rectangle and the texture coordinates together, so the picture is
      // revealed rather than squashed. At f = 0.25 a 200 px wide image is drawn 50 px wide with u
      // from 0 to 0.25; a vertical fill shows the bottom quarter, with v from 0.75 to 1.
      ImVec2 fb = b, fa = a, uv1 = v2(1, 1), uv0 = v2(0, 0);
      float f = img->fillAmount();
      if (img->fillMethod == FillMethod::Horizontal) {
        fb.x = a.x + r.w * f;
        uv1.x = f;
      } else if (img->fillMethod == FillMethod::Vertical) {
        fa.y = b.y - r.h * f;
        uv0.y = 1 - f;
      }
      if (f > 0.001f || img->fillMethod == FillMethod::None)
        dl.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(sp->texture)), fa,
                           fb, uv0, uv1, col(c, it.alpha), radius);
      return;
    }
    Icon icon = drawn_icon_of(img->sprite);
    if (icon != Icon::None) {
      draw_icon(dl, icon, a, b, c, it.alpha, font(true, r.h * 0.6f));
      return;
    }
    if (!img->sprite.empty()) {  // a sprite that is not there: a plain grey badge with a "?"
      draw_stand_in(dl, a, b, it.alpha, font(true, std::min(r.w, r.h) * 0.6f));
      return;
    }
    filled_rect(dl, a, b, col(c, it.alpha), radius, img->fillMethod, img->fillAmount());
    return;
  }
  if (auto* btn = as<Button>(w)) {
    if (sibling<Image>(btn->object())) return;  // the image shows the button's state
    Color c = state_color(*btn);
    float radius = std::min(8 * s, std::min(r.w, r.h) / 2);
    // The darker lip below the face gives depth. Pressing removes it and lowers the face by 60% of
    // its height: at scale 1 the lip is 3 px and the face moves 1.8 px.
    float lip = std::max(1.f, 3 * s);
    if (!btn->pressed)
      dl.AddRectFilled(v2(a.x, a.y + lip), v2(b.x, b.y + lip),
                       col(darker(c, 0.7f), it.alpha * 0.9f), radius);
    float push = btn->pressed ? lip * 0.6f : 0;
    dl.AddRectFilled(v2(a.x, a.y + push), v2(b.x, b.y + push), col(c, it.alpha), radius);
    return;
  }
  if (auto* sl = as<Slider>(w)) {
    // A slider the player cannot move is a progress bar: full height, no knob, never dimmed.
    const bool bar = !sl->interactable;
    Color st = bar ? Color{1, 1, 1, 1} : state_color(*sl);
    // A movable slider has a thin track, 35% of the height and at least 4 px: a 20 px box gets 7
    // px. A progress bar fills the box.
    float th = bar ? r.h : std::max(4.f, r.h * 0.35f), cy = (a.y + b.y) / 2;
    float radius = bar ? std::min(r.h / 2, 8 * s) : th / 2;
    dl.AddRectFilled(v2(a.x, cy - th / 2), v2(b.x, cy + th / 2),
                     col(mul({0.86f, 0.88f, 0.9f, 1}, st), it.alpha), radius);
    float t = std::clamp(sl->normalizedValue(), 0.f, 1.f), kx = a.x + r.w * t;
    // A nonzero fill is at least two radii wide, so its rounded ends keep their shape. In a 200 px
    // bar with radius 8, a value of 0.01 would be 2 px wide but is drawn 16 px wide.
    if (t > 0.001f)
      dl.AddRectFilled(v2(a.x, cy - th / 2), v2(std::max(kx, a.x + 2 * radius), cy + th / 2),
                       col(mul(sl->fillColor, st), it.alpha), radius);
    if (bar) return;
    // The knob is centred on the value, so at either end of the range it reaches past the track by
    // its radius.
    float kr = std::max(th, r.h * 0.45f);
    dl.AddCircleFilled(v2(kx, cy + 1.5f * s), kr, col({0, 0, 0, 0.25f}, it.alpha), 20);
    dl.AddCircleFilled(v2(kx, cy), kr, col(mul({1, 1, 1, 1}, st), it.alpha), 20);
    dl.AddCircle(v2(kx, cy), kr, col({0.6f, 0.62f, 0.66f, 1}, it.alpha), 20, std::max(1.f, s));
    return;
  }
  if (auto* tg = as<Toggle>(w)) {
    Color st = state_color(*tg);
    float side = std::min(r.w, r.h);
    // The box is a square at the left edge, centred vertically, whatever the widget's width.
    ImVec2 ta = v2(a.x, (a.y + b.y - side) / 2), tb = v2(a.x + side, (a.y + b.y + side) / 2);
    dl.AddRectFilled(ta, tb, col(mul({1, 1, 1, 1}, st), it.alpha), side * 0.2f);
    dl.AddRect(ta, tb, col({0.3f, 0.3f, 0.35f, 1}, it.alpha), side * 0.2f, 0, std::max(1.f, 2 * s));
    if (tg->isOn())
      draw_icon(dl, Icon::Check, v2(ta.x + side * 0.1f, ta.y + side * 0.1f),
                v2(tb.x - side * 0.1f, tb.y - side * 0.1f), st, it.alpha, nullptr);
    return;
  }
  if (auto* dd = as<Dropdown>(w)) {
    Color st = state_color(*dd);
    float radius = std::min(6 * s, r.h / 2);
    dl.AddRectFilled(a, b, col(mul({1, 1, 1, 1}, st), it.alpha), radius);
    dl.AddRect(a, b, col({0.3f, 0.3f, 0.35f, 1}, it.alpha), radius, 0, std::max(1.f, 1.5f * s));
    float ah = r.h * 0.22f, ax = b.x - r.h * 0.5f, ay = (a.y + b.y) / 2;
    ImVec2 tri[3] = {v2(ax - ah, ay - ah / 2), v2(ax + ah, ay - ah / 2), v2(ax, ay + ah / 2)};
    dl.AddConvexPolyFilled(tri, 3, col({0.25f, 0.25f, 0.3f, 1}, it.alpha));
    int v = dd->value();
    // A value outside the options leaves the box without a label instead of reading past the list.
    if (v >= 0 && v < static_cast<int>(dd->options.size())) {
      float px = std::min(18 * s, r.h * 0.6f);
      ImFont* f = font(false, px);
      const std::string& label = dd->options[static_cast<size_t>(v)];
      ImVec2 ts = f->CalcTextSizeA(px, 1e9f, 0, label.c_str());
      dl.AddText(f, px, v2(std::round(a.x + 8 * s), std::round(ay - ts.y / 2)),
                 col({0.1f, 0.1f, 0.1f, 1}, it.alpha), label.c_str());
    }
    return;
  }
  // Canvases and panel groups draw nothing themselves.
}

// The cast is unchecked: draw_item() has already tested the type. The text is laid out at
// shrinking sizes until it fits, first with side margins and then, if needed, at the full width;
// the better result is drawn.
void WidgetPainter::draw_text(ImDrawList& dl, const UiDrawItem& it) {
  auto* t = static_cast<Text*>(it.widget);
  if (t->text_is_none || t->text.empty()) return;
  const Rect& r = t->screen_rect;
  // No text smaller than 11 pixels on a 1280 x 720 screen at the player's scale of 100%: the
  // floor follows the screen canvas's scale.
  const float floor_px = kMinTextPx * min_text_scale_;
  float px = std::max({4.f, t->fontSize * t->screen_scale, floor_px});
  const char* begin = t->text.c_str();
  const char* end = begin + t->text.size();

  // Split into lines that fit the width; shrink when a line or a word still does not fit.
  struct Line {
    // A half-open range into the label's own string, with trailing spaces cut off, and its width
    // in pixels at the size tried. The text must not change until the lines are drawn.
    const char* b;
    const char* e;
    float w;
  };
  std::vector<Line> lines;
  ImFont* f = nullptr;
  // A box that holds one line only: shrink the text onto it (down to the floor) before wrapping.
  const float start_px = px;
  // Each side gives up 0.3 of the text size or 5% of the box, whichever is less. At 20 px text a
  // 200 px box keeps 188 and a 100 px box keeps 90.
  const float margin_w = std::max(1.f, r.w - 2 * std::min(px * 0.3f, r.w * 0.05f));
  // Text keeps a small margin from its box's sides, unless the margin alone splits a word or
  // adds a line.
  struct Fit {
    std::vector<Line> lines;
    float px = 0;
    ImFont* f = nullptr;
    bool too_wide = true;
  } kept;
  for (float avail_w : {margin_w, r.w}) {
    px = start_px;
    // A box lower than 1.8 text heights has no room for a second line. The text is scaled straight
    // to the width, with 2% to spare for rounding: 250 px wide at size 20 with 200 allowed gives
    // 15.68.
    if (r.h < 1.8f * px && std::find(begin, end, '\n') == end) {
      f = font(t->bold, px);
      float w = f->CalcTextSizeA(px, 1e9f, 0, begin, end).x;
      if (w > avail_w) px = std::max(px * avail_w / w * 0.98f, floor_px);
    }
    bool too_wide = false;
    // Each failed attempt makes the text 12% smaller and wraps it afresh, so the eighth is
    // measured at about 0.41 of the first size unless the floor ends the search sooner.
    for (int attempt = 0; attempt < 8; ++attempt) {
      f = font(t->bold, px);
      lines.clear();
      // The word-wrap call takes a scale rather than a size, and font() may have returned a
      // substitute of another size, so the ratio is worked out from the font actually in hand.
      float scale = px / f->FontSize;
      too_wide = false;
      const char* p = begin;
      while (p < end) {
        const char* nl = std::find(p, end, '\n');
        const char* q = p;
        while (q < nl) {
          const char* cut = f->CalcWordWrapPositionA(scale, q, nl, avail_w);
          // When not even the first character fits, this forces a step forward; without it the
          // loop would not end.
          if (cut == q) cut = q + 1;
          // A cut inside a word ("25,|090") counts as too wide: shrink rather than split it.
          if (cut < nl && cut[-1] != ' ' && *cut != ' ') too_wide = true;
          const char* e = cut;
          while (e > q && (e[-1] == ' ')) --e;
          float lw = f->CalcTextSizeA(px, 1e9f, 0, q, e).x;
          if (lw > avail_w + 0.5f) too_wide = true;
          lines.push_back({q, e, lw});
          q = cut;
          while (q < nl && *q == ' ') ++q;
        }
        // Keeps an empty line as a blank row: "a", two line breaks and "b" give three lines. A
        // line break at the very end adds none, since the outer loop stops there.
        if (p == nl) lines.push_back({p, p, 0});
        p = nl < end ? nl + 1 : end;
      }
      float total = static_cast<float>(lines.size()) * px;
      // Up to 15% too much height is accepted: three lines of 15 px pass in a 40 px box (45
      // against 46). At the floor, or 7 px if that is larger, the search stops even when the text
      // does not fit.
      if ((!too_wide && total <= r.h * 1.15f) || px <= std::max(7.f, floor_px)) break;
      px = std::max(px * 0.88f, floor_px);
    }
    if (avail_w == margin_w) {
      // Text that fits on one line inside the margins needs no second try. Anything else is kept
      // for comparison with the full-width pass, whose result replaces it unless the kept one
      // fitted and the new one is too wide or saves no line.
      if (!too_wide && lines.size() <= 1) break;
      kept = {lines, px, f, too_wide};
    } else if (!kept.too_wide && (too_wide || lines.size() >= kept.lines.size())) {
      lines = std::move(kept.lines);
      px = kept.px;
      f = kept.f;
    }
  }
  float line_h = px;
  float total = static_cast<float>(lines.size()) * line_h;
  // The block is centred, so text too tall for its box sticks out equally above and below.
  float y = r.y + (r.h - total) / 2;
  ImU32 k = col(t->color, it.alpha);
  for (const Line& ln : lines) {
    float x = r.x;
    if (t->alignment == TextAlign::Center)
      x = r.x + (r.w - ln.w) / 2;
    else if (t->alignment == TextAlign::Right)
      x = r.x + r.w - ln.w;
    // Blank lines draw nothing but still move y down. Positions are rounded to whole pixels, which
    // keeps the glyphs sharp.
    if (ln.e > ln.b) dl.AddText(f, px, v2(std::round(x), std::round(y)), k, ln.b, ln.e);
    y += line_h;
  }
}

}  // namespace engine::sdl
