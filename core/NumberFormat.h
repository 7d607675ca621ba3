// Short texts for large amounts: a value in thousands-steps with a suffix such as " M" or " B".
#pragma once

#include <array>
#include <cstdint>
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
  // rounds half to even to 1000 or more, and i counts the divisions. Past the end of `notations`
  // the last entry stays, with v divided that many times only, so every finite amount has a
  // text; returns false (out left empty) only for a table of two entries or fewer. A culture with
  // another notation writes amounts of a million or more as 1.23e15 (scientific) or 1.23E+15
  // (engineering) instead. Uses Culture::current() unless `culture` is given. Allocates only when
  // `out` lacks capacity for the text.
  static bool FormatEveryThirdPower(std::span<const std::string_view> notations, double target,
                                    std::string_view lowDecimalFormat,
                                    std::string_view stringFormatValue, std::string& out,
                                    const engine::Culture* culture = nullptr);

  // The same in the current culture, with none as std::nullopt.
  static std::optional<std::string> FormatEveryThirdPower(
      std::span<const std::string_view> notations, double target, std::string_view lowDecimalFormat,
      std::string_view stringFormatValue);

  // The text of FormatEveryThirdPower with shortNotation() and the two formats given, kept for
  // the last target: a label refreshed with a slowly changing amount is formatted only when its
  // text can change. A target gets the kept text when it has the same bits and culture, or, with
  // a fixed stringFormatValue, when it lies well inside the range of targets of at least a
  // million that round to the same thousands-step and digits.
  class ShortText {
   public:
    ShortText(std::string_view lowDecimalFormat, std::string_view stringFormatValue);
    // The text, or null for none.
    const std::string* get(double target, const engine::Culture& culture);
    // Counts the texts made: unchanged while get() gave the kept one.
    uint64_t made() const { return made_; }

   private:
    std::string low_, format_;
    int decimals_ = -1;  // of format_ when it is a fixed format the range can be found for
    bool grouped_ = false;
    const engine::Culture* culture_ = nullptr;  // null: nothing kept
    uint64_t bits_ = 0;
    double above_ = 0, below_ = 0;  // targets strictly between these give the kept text
    bool shown_ = false;
    uint64_t made_ = 0;
    std::string text_;
  };
};

}  // namespace Morvik
