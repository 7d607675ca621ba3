// The icon tool's canvas: an anti-aliased RGBA picture filled with shapes given as inside-tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace icons {

constexpr int kSize = 96;
constexpr int kSamples = 4;  // per side of a pixel
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// A shape: whether a point (0..1 across the icon, y down) lies inside.
using Shape = std::function<bool(double, double)>;

// Four bytes per pixel, red, green, blue and alpha, row by row from the top. A new picture is
// fully transparent, and the colours are stored without being multiplied by alpha.
class Picture {
 public:
  Picture() : px_(kSize * kSize * 4, 0) {}

  void fill(const Shape& inside, Rgb c, double alpha = 1) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Coverage is the share of the 16 sample points that lie inside: 8 hits at full alpha give
        // 0.5, which softens the edges.
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            hits +=
                inside((x + (sx + 0.5) / kSamples) / kSize, (y + (sy + 0.5) / kSamples) / kSize);
        if (!hits) continue;
        const double a = alpha * hits / (kSamples * kSamples);
        uint8_t* p = &px_[static_cast<size_t>((y * kSize + x) * 4)];
        // Paints over what is there and divides by the new alpha, so colours do not darken at soft
        // edges. Half-covered white on opaque black gives 128. Colour parts must stay within 0..1
        // to fit a byte.
        const double da = p[3] / 255.0, oa = a + da * (1 - a);
        auto mix = [&](uint8_t& d, double s) {
          d = static_cast<uint8_t>(std::lround(oa > 0 ? (s * 255 * a + d * da * (1 - a)) / oa : 0));
        };
        mix(p[0], c.r);
        mix(p[1], c.g);
        mix(p[2], c.b);
        p[3] = static_cast<uint8_t>(std::lround(oa * 255));
      }
  }
  const std::vector<uint8_t>& pixels() const { return px_; }

 private:
  std::vector<uint8_t> px_;
};

inline Shape circle(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline Shape ring(double cx, double cy, double r, double w) {
  return [=](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    // The width is measured inwards: radius 0.16 and width 0.035 fill from 0.125 to 0.16.
    return d <= r && d >= r - w;
  };
}
inline Shape rect(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}
// Even-odd fill of a polygon.
inline Shape polygon(std::vector<std::pair<double, double>> pts) {
  return [pts](double x, double y) {
    bool in = false;
    // j trails i and starts at the last point, so the outline closes by itself. Level edges fail
    // the first test below, which keeps the division from meeting zero.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}
inline Shape star(double cx, double cy, double r, double inner = 0.45, int points = 5) {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i < 2 * points; ++i) {
    // Starts at the top, as y points down, and alternates outer and inner points.
    const double a = -kPi / 2 + i * kPi / points, rr = i % 2 ? r * inner : r;
    p.emplace_back(cx + std::cos(a) * rr, cy + std::sin(a) * rr);
  }
  return polygon(p);
}
// A union despite its name: a point in either shape counts.
inline Shape both(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) || b(x, y); };
}
inline Shape minus(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && !b(x, y); };
}
// Scales by k about the centre, then shifts; k must not be zero.
inline Shape moved(Shape s, double dx, double dy, double k = 1) {
  return [=](double x, double y) { return s(0.5 + (x - 0.5 - dx) / k, 0.5 + (y - 0.5 - dy) / k); };
}

}  // namespace icons
