/*
 * Reads a configuration text as a number or a boolean without ever failing.
 */
#include "platform/sdk/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace sdk {

std::int64_t ConfigValue::LongValue() const {
  std::int64_t n = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  // The number must fill the whole text: "12" gives 12, while "12a", " 12", an empty text and an
  // overflowing number give 0.
  return r.ec == std::errc() && r.ptr == text.data() + text.size() ? n : 0;
}

bool ConfigValue::BooleanValue() const {
  std::string t = text;
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return t == "true" || t == "1" || t == "yes" || t == "on" || t == "t" || t == "y";
}

}  // namespace sdk
