// Short texts for large amounts: a value in thousands-steps with a suffix such as " M" or " B".
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/culture.h"

namespace Morvik {

class NumberFormat {
 public:
  // Suffix per number of divisions by 1000; entries 0 and 1 are never chosen.
  static const std::array<std::string_view, 102>& shortNotation();

  // Formats `target` into `out` (cleared first): below 1,000,000 (negatives and NaN too) with
  // lowDecimalFormat and no suffix, +infinity as its default text, otherwise as v with
  // stringFormatValue followed by notations[i], where v = target / 1000 divided by 1000 while v
  // rounds half to even to 1000 or more, and i counts the divisions. Returns false (out left
  // empty) when i is past the end of `notations`. Uses Culture::current() unless `culture` is
  // given. Allocates only when `out` lacks capacity for the text.
  static bool FormatEveryThirdPower(std::span<const std::string_view> notations, double target,
                                    std::string_view lowDecimalFormat,
                                    std::string_view stringFormatValue, std::string& out,
                                    const engine::Culture* culture = nullptr);

  // The same in the current culture, with none as std::nullopt.
  static std::optional<std::string> FormatEveryThirdPower(
      std::span<const std::string_view> notations, double target, std::string_view lowDecimalFormat,
      std::string_view stringFormatValue);
};

}  // namespace Morvik
