// Number cultures: standard numeric formats ("N", "F", "G"), default texts and parsing of doubles.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class CultureId { en_US, de_DE, invariant };

// How texts of large amounts are written: with thousands suffixes (1.23 Q), in scientific
// notation (1.23e15) or in engineering notation, exponents in steps of three (1.23E+15). A
// player's choice, carried by the culture so that every cached text made for another one is made
// again.
enum class NumberNotation { Suffixes, Scientific, Engineering };

// The number conventions of one device culture. Formats follow the usual standard numeric format
// strings: "N<d>" grouped with d decimals, "F<d>" ungrouped with d decimals (d from 0 to 99,
// 2 when left out), "G<n>" general with n significant digits (n from 0 to 99; "G", "G0" and the
// empty format mean 15). Rounding is half away from zero on the exact value of the double. A value
// that rounds to zero prints without a sign; infinities print "Infinity" / "-Infinity" and NaN
// prints "NaN" in every culture and format. The letters may be given in lower case; "g" writes
// the exponent with 'e'.
class Culture {
 public:
  static const Culture& get(CultureId id, NumberNotation n = NumberNotation::Suffixes) {
    const auto i = static_cast<uint32_t>(id);
    const auto k = static_cast<uint32_t>(n);
    return kTable[(i < 2 ? i : 2) + 3 * (k < 2 ? k : 2)];
  }
  // Process-wide current culture; en-US with suffixes until set.
  static const Culture& current() { return *current_.load(std::memory_order_relaxed); }
  // Sets the culture, with suffixes.
  static void set_current(CultureId id);
  // Keeps the current culture and writes large amounts in notation `n`.
  static void set_notation(NumberNotation n);
  // Accepts "en-US", "de-DE" and "invariant", in any case and with '-' or '_'.
  static bool from_name(std::string_view name, CultureId& out);
  // Decimals that an "N" or "F" format rounds to, or -1 for any other format.
  static int fixed_decimals(std::string_view format);
  // Reads an "N" or "F" format: its decimals, and whether it groups ("N"). False for any other.
  static bool fixed_format(std::string_view format, int& decimals, bool& grouped);

  CultureId id() const { return id_; }
  NumberNotation notation() const { return notation_; }
  std::string_view name() const { return name_; }
  char decimal_separator() const { return decimal_; }
  char group_separator() const { return group_; }

  // Appends the text of `value`; allocates only when `out` lacks capacity. Returns false for an
  // unknown format, after appending the "G" text.
  bool append(std::string& out, double value, std::string_view format) const;
  // append() with a format read by fixed_format(), then `suffix`.
  void append_fixed(std::string& out, double value, int decimals, bool grouped,
                    std::string_view suffix = {}) const;
  std::string format(double value, std::string_view format) const;
  // Writes the text into buf (no terminator); returns the chars written, or 0 when it does not
  // fit or the format is unknown.
  size_t format_to(char* buf, size_t cap, double value, std::string_view format) const;

  // General text with up to 15 significant digits ("G15"): 0.1, 1234.5, 1.23456789012346E+17.
  std::string default_text(double value) const;
  // General text with up to 7 significant digits ("G7"): 3.4, 1.677722E+07.
  std::string default_text(float value) const;

  // Reads a number back: optional blanks around it, a sign, group separators in the integer part,
  // the decimal separator, an exponent (e or E, optional sign, digits), or "Infinity" / "NaN"
  // (any case, the first with an optional sign). Out-of-range magnitudes become infinity or zero.
  // Returns false, leaving `out` as it was, for empty text or anything else.
  bool parse(std::string_view text, double& out) const;
  bool parse(std::string_view text, float& out) const;

  // Longest text append() can produce.
  static constexpr size_t kMaxText = 640;

 private:
  constexpr Culture(CultureId id, std::string_view name, char decimal, char group,
                    NumberNotation notation)
      : id_(id), name_(name), decimal_(decimal), group_(group), notation_(notation) {}

  size_t write(char* buf, double value, std::string_view format, bool& known) const;

  // en-US, de-DE, invariant (the order of CultureId), once per notation.
  static const Culture kTable[9];
  static std::atomic<const Culture*> current_;

  CultureId id_;
  std::string_view name_;
  char decimal_;
  char group_;
  NumberNotation notation_;
};

inline constexpr Culture Culture::kTable[9] = {
    Culture(CultureId::en_US, "en-US", '.', ',', NumberNotation::Suffixes),
    Culture(CultureId::de_DE, "de-DE", ',', '.', NumberNotation::Suffixes),
    Culture(CultureId::invariant, "invariant", '.', ',', NumberNotation::Suffixes),
    Culture(CultureId::en_US, "en-US", '.', ',', NumberNotation::Scientific),
    Culture(CultureId::de_DE, "de-DE", ',', '.', NumberNotation::Scientific),
    Culture(CultureId::invariant, "invariant", '.', ',', NumberNotation::Scientific),
    Culture(CultureId::en_US, "en-US", '.', ',', NumberNotation::Engineering),
    Culture(CultureId::de_DE, "de-DE", ',', '.', NumberNotation::Engineering),
    Culture(CultureId::invariant, "invariant", '.', ',', NumberNotation::Engineering),
};
inline constinit std::atomic<const Culture*> Culture::current_{&Culture::kTable[0]};

// Shortest text that reads back to the same value, in the invariant culture: 6.688314614784526,
// 1E+20, 1E-05, 0.5. Exponent form when the exponent is below -4 or past both the digit count and
// 15 (7 for a float).
std::string shortest_text(double value);
std::string shortest_text(float value);

}  // namespace engine
