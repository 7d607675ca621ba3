// Amounts of money stay finite: sums past the largest double stop there, and a result that is not
// a number leaves the amount as it was, so no purchase is ever free or refused for good.
#pragma once

#include <cmath>
#include <limits>

namespace Morvik {

class Money {
 public:
  static constexpr double kMax = std::numeric_limits<double>::max();

  // `v` held within [-kMax, kMax]; `kept` when `v` is not a number.
  static double Finite(double v, double kept) {
    if (std::isnan(v)) return std::isnan(kept) ? 0 : Finite(kept, 0);
    return v > kMax ? kMax : v < -kMax ? -kMax : v;
  }
  static void Add(double& amount, double delta) { amount = Finite(amount + delta, amount); }
};

}  // namespace Morvik
