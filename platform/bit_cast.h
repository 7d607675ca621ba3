// engine::bit_cast: std::bit_cast, or the same by copying bytes where the library lacks it.
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

namespace engine {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To bit_cast(const From& from)
noexcept {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
#endif

}  // namespace engine
