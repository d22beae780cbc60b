// Included before every source of the browser build: fills the two C++20 library gaps of the browser
// toolchain's C++ library that our code meets (std::bit_cast, std::to_chars for floating point).
#pragma once

#include <version>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}
#endif

// Round-trip exact rather than shortest: enough for the text our files hold.
inline to_chars_result __webfling_float_to_chars(char* first, char* last, double v, int digits) {
  char buf[40];
  const int n = std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, errc()};
}
inline to_chars_result to_chars(char* first, char* last, float v) {
  return __webfling_float_to_chars(first, last, v, 9);
}
inline to_chars_result to_chars(char* first, char* last, double v) {
  return __webfling_float_to_chars(first, last, v, 17);
}

}  // namespace std
