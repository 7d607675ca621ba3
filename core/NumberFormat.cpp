// Short texts for large amounts, with a fast exact path for the thousands-steps.
#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/bit_cast.h"

namespace Morvik {
namespace {

// 10^-3k rounded to nearest, k = 0..102 (enough for the largest double).
constexpr double kInvPow1000[] = {
    1e0,    1e-3,   1e-6,   1e-9,   1e-12,  1e-15,  1e-18,  1e-21,  1e-24,  1e-27,  1e-30,  1e-33,
    1e-36,  1e-39,  1e-42,  1e-45,  1e-48,  1e-51,  1e-54,  1e-57,  1e-60,  1e-63,  1e-66,  1e-69,
    1e-72,  1e-75,  1e-78,  1e-81,  1e-84,  1e-87,  1e-90,  1e-93,  1e-96,  1e-99,  1e-102, 1e-105,
    1e-108, 1e-111, 1e-114, 1e-117, 1e-120, 1e-123, 1e-126, 1e-129, 1e-132, 1e-135, 1e-138, 1e-141,
    1e-144, 1e-147, 1e-150, 1e-153, 1e-156, 1e-159, 1e-162, 1e-165, 1e-168, 1e-171, 1e-174, 1e-177,
    1e-180, 1e-183, 1e-186, 1e-189, 1e-192, 1e-195, 1e-198, 1e-201, 1e-204, 1e-207, 1e-210, 1e-213,
    1e-216, 1e-219, 1e-222, 1e-225, 1e-228, 1e-231, 1e-234, 1e-237, 1e-240, 1e-243, 1e-246, 1e-249,
    1e-252, 1e-255, 1e-258, 1e-261, 1e-264, 1e-267, 1e-270, 1e-273, 1e-276, 1e-279, 1e-282, 1e-285,
    1e-288, 1e-291, 1e-294, 1e-297, 1e-300, 1e-303, 1e-306};

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Rounded half to even, v reaches 1000 exactly when v >= 999.5.
constexpr double kStep = 999.5;

// Relative distance within which w = target * 10^-3i stands for the divided-down value: each of
// at most 102 divisions and the product each err by half an ulp (2^-53), 104 * 2^-53 < 2^-44.
constexpr double kTol = 0x1p-44;

// The divisions done one by one.
void scale_exact(double target, int& i, double& v) {
  v = target / 1000;
  i = 1;
  while (v >= kStep) {
    v /= 1000;
    ++i;
  }
}

// Finds i and a value w whose text under a format with `decimals` decimals, and whose test
// against kStep, equal those of the divided-down value. Returns false when w lies too close to a
// rounding boundary (or the format is not a fixed one) to be sure; the caller then divides.
bool scale_fast(double target, int decimals, int& i, double& w) {
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kPow10))) return false;
  int e2 = static_cast<int>(engine::bit_cast<uint64_t>(target) >> 52) - 1023;
  // floor(e2 * log10(2)) / 3 never passes the answer; a step or two up remain.
  int k = std::max(2, ((e2 * 1233) >> 12) / 3);
  double prev = target * kInvPow1000[k - 1];
  w = target * kInvPow1000[k];
  while (w >= kStep && k + 1 < static_cast<int>(std::size(kInvPow1000))) {
    prev = w;
    w = target * kInvPow1000[++k];
  }
  if (!(w < kStep * (1 - kTol)) || !(prev >= kStep * (1 + kTol))) return false;
  double s = w * kPow10[decimals];
  // s lies in (0, 1e12): truncation is its floor.
  const double whole = static_cast<double>(static_cast<int64_t>(s));
  if (std::fabs(s - whole - 0.5) <= s * kTol) return false;
  i = k;
  return true;
}

// 10^3k rounded to nearest, k = 0..102.
constexpr auto kPow1000 = [] {
  std::array<double, std::size(kInvPow1000)> t{};
  long double p = 1;  // 10^3k is exact in long double up to k = 9; later steps round once more
  for (size_t k = 0; k < t.size(); ++k) {
    t[k] = static_cast<double>(p);
    p *= 1000;
  }
  return t;
}();

// Divides `target` >= 1e6 down to i thousands-steps and the value v that is formatted.
void scale(double target, int decimals, int& i, double& v) {
  if (!scale_fast(target, decimals, i, v)) scale_exact(target, i, v);
}

// Past the end of a table of `size` suffixes, the last suffix stays, with v divided only that
// far: the largest amounts still show a number. False for a table with no suffix in use.
bool clamp_step(double target, size_t size, int& i, double& v) {
  if (static_cast<size_t>(i) < size) return true;
  if (size <= 2) return false;
  i = static_cast<int>(size) - 1;
  v = target;
  for (int k = 0; k < i; ++k) v /= 1000;
  return true;
}

// A large amount as a mantissa with two decimals and a power of ten: 1.23e15, or with the
// exponent a multiple of three, 12.30E+15.
void append_exponent(std::string& out, double target, engine::NumberNotation notation,
                     const engine::Culture& c) {
  const bool engineering = notation == engine::NumberNotation::Engineering;
  int e = static_cast<int>(std::floor(std::log10(target)));
  if (engineering) e -= e % 3;
  double m = target / std::pow(10.0, e);
  const double limit = engineering ? 1000 : 10;
  if (std::round(m * 100) >= limit * 100) {  // 9.995e15 shows as 1.00e16
    const int step = engineering ? 3 : 1;
    e += step;
    m = target / std::pow(10.0, e);
  }
  c.append_fixed(out, m, 2, false);
  out.append(engineering ? "E+" : "e");
  out.append(std::to_string(e));
}

}  // namespace

const std::array<std::string_view, 102>& NumberFormat::shortNotation() {
  static constexpr std::array<std::string_view, 102> kTable = {
      " ",         " ",         " M",        " B",       " T",       " Q",        " QUI",
      " SEX",      " SEP",      " OCT",      " NON",     " DEC",     " UNDEC",    " DUO",
      " TRED",     " QUATT",    " QUIN",     " SEXDEC",  " SEPT",    " OCTDEC",   " NOV",
      " VIG",      " UNIV",     " DUOV",     " TREV",    " QUATV",   " QUINV",    " SEXV",
      " SEPTV",    " OCTV",     " NOVV",     " TRIG",    " UNIT",    " DUOT",     " TRET",
      " QUATT",    " QUINT",    " SEXT",     " SEPTT",   " OCTT",    " NOVT",     " QUADT",
      " UNQUAD",   " DUOQUAD",  " TREQ",     " QUATQ",   " QUINQ",   " SEXQ",     " SEPTQ",
      " OCTQ",     " NOVQ",     " QUINQT",   " UNQUIN",  " DUOQUIN", " TREQUIN",  " QUATQUIN",
      " QUINQUIN", " SEXQUIN",  " SEPTQUIN", " OCTQUIN", " NOVQUIN", " SEXAG",    " UNSEX",
      " DUOSEX",   " TRESEX",   " QUATSEX",  " QUINSEX", " SEXSEX",  " SEPTSEX",  " OCTSEX",
      " NOVSEX",   " SEPTUAG",  " UNSEPT",   " DUOSEPT", " TRESEPT", " QUATSEPT", " QUINSEPT",
      " SEXSEPT",  " SEPTSEPT", " OCTSEPT",  " NOVSEPT", " OCTOG",   " UNOCT",    " DUOOCT",
      " TREOCT",   " QUATOCT",  " QUINOCT",  " SEXOCT",  " SEPTOCT", " OCTOCT",   " NOVOCT",
      " NONAG",    " UNNON",    " DUONON",   " TRENON",  " QUATNON", " QUINNON",  " SEXNON",
      " SEPTNON",  " OCTNON",   " NOVNON",   " CENTI"};
  return kTable;
}

bool NumberFormat::FormatEveryThirdPower(std::span<const std::string_view> notations, double target,
                                         std::string_view lowDecimalFormat,
                                         std::string_view stringFormatValue, std::string& out,
                                         const engine::Culture* culture) {
  const engine::Culture& c = culture ? *culture : engine::Culture::current();
  out.clear();
  if (target == std::numeric_limits<double>::infinity()) {
    c.append(out, target, "G15");
    return true;
  }
  if (!(target >= 1000000.0)) {
    c.append(out, target, lowDecimalFormat);
    return true;
  }
  if (c.notation() != engine::NumberNotation::Suffixes) {
    append_exponent(out, target, c.notation(), c);
    return true;
  }
  int decimals = -1;
  bool grouped = false;
  const bool fixed = engine::Culture::fixed_format(stringFormatValue, decimals, grouped);
  int i;
  double v;
  scale(target, fixed ? decimals : -1, i, v);
  if (!clamp_step(target, notations.size(), i, v)) return false;
  if (fixed) {
    c.append_fixed(out, v, decimals, grouped, notations[i]);
  } else {
    c.append(out, v, stringFormatValue);
    out.append(notations[i]);
  }
  return true;
}

std::optional<std::string> NumberFormat::FormatEveryThirdPower(
    std::span<const std::string_view> notations, double target, std::string_view lowDecimalFormat,
    std::string_view stringFormatValue) {
  std::string out;
  if (!FormatEveryThirdPower(notations, target, lowDecimalFormat, stringFormatValue, out))
    return std::nullopt;
  return out;
}

NumberFormat::ShortText::ShortText(std::string_view lowDecimalFormat,
                                   std::string_view stringFormatValue)
    : low_(lowDecimalFormat), format_(stringFormatValue) {
  if (!engine::Culture::fixed_format(format_, decimals_, grouped_) ||
      decimals_ >= static_cast<int>(std::size(kPow10)))
    decimals_ = -1;
}

const std::string* NumberFormat::ShortText::get(double target, const engine::Culture& culture) {
  const uint64_t bits = engine::bit_cast<uint64_t>(target);
  if (culture_ == &culture && (bits == bits_ || (above_ < target && target < below_)))
    return shown_ ? &text_ : nullptr;
  culture_ = &culture;
  bits_ = bits;
  above_ = below_ = 0;
  ++made_;
  const auto& table = shortNotation();
  if (decimals_ < 0 || !(target >= 1000000.0) ||
      target == std::numeric_limits<double>::infinity() ||
      culture.notation() != engine::NumberNotation::Suffixes) {
    shown_ = FormatEveryThirdPower(table, target, low_, format_, text_, &culture);
    return shown_ ? &text_ : nullptr;
  }
  // FormatEveryThirdPower step by step, keeping the step i and the value v.
  int i;
  double v;
  scale(target, decimals_, i, v);
  text_.clear();
  if (static_cast<size_t>(i) >= table.size()) {
    // Beyond the last suffix: only this very target gets the kept text.
    shown_ = FormatEveryThirdPower(table, target, low_, format_, text_, &culture);
    return shown_ ? &text_ : nullptr;
  }
  shown_ = true;
  culture.append_fixed(text_, v, decimals_, grouped_, table[i]);

  // The digits are n = v * 10^d rounded; a target whose exact quotient by 1000^i lies inside
  // (n - 1/2, n + 1/2) / 10^d and inside [0.9995, 999.5) gets step i and the digits n by either
  // way of dividing. The bounds keep 2^-40 of relative room for the roundings of both.
  const double s = v * kPow10[decimals_];
  const double whole = static_cast<double>(static_cast<int64_t>(s));
  const double frac = s - whole;
  const double room = s * 0x1p-40;
  double n;
  if (frac < 0.5 - room)
    n = whole;
  else if (frac > 0.5 + room)
    n = whole + 1;
  else
    return &text_;  // too close to a tie to tell which way the digits went
  const double lo = std::max((n - 0.5) / kPow10[decimals_], kStep / 1000);
  const double hi = std::min((n + 0.5) / kPow10[decimals_], kStep);
  above_ = std::max(lo * kPow1000[i] * (1 + 0x1p-40), 1000000.0);
  below_ = hi * kPow1000[i] * (1 - 0x1p-40);
  return &text_;
}

}  // namespace Morvik
