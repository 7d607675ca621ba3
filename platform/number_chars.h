// engine::num::to_chars / from_chars: the standard <charconv> functions, with floating-point
// versions of the same output where the standard library has none.
#pragma once

#include <charconv>

namespace engine {

// Floating-point text conversion on top of the C library's correctly rounded printf and strtod,
// giving the bytes the standard functions give. Always built, so a native build can hold them to
// the standard ones; used only where those are missing.
namespace portable_chars {
// Shortest text that reads back as the same value, fixed or scientific, whichever is shorter.
std::to_chars_result to_chars(char* first, char* last, double value);
std::to_chars_result to_chars(char* first, char* last, float value);
// Shortest round-trip digits in the given format.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format fmt);
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format fmt);
// `precision` digits after the point, exactly rounded (printf's %.*e, %.*f, %.*g).
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format fmt,
                              int precision);
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format fmt,
                              int precision);
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format fmt = std::chars_format::general);
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format fmt = std::chars_format::general);
}  // namespace portable_chars

namespace num {
using std::from_chars;
using std::to_chars;
#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)
using portable_chars::from_chars;
using portable_chars::to_chars;
#endif
}  // namespace num

}  // namespace engine
