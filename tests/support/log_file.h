// Reading the game's webfling.log in tests: each line is led by its UTC time, which tests that compare
// whole lines leave aside.
#pragma once

#include <cctype>
#include <string>

namespace testing_support {

// The line without its leading "YYYY-MM-DD HH:MM:SS.mmmZ " time, or as it is when it has none.
inline std::string WithoutLogTime(const std::string& line) {
  static constexpr char kShape[] = "0000-00-00 00:00:00.000Z ";
  constexpr std::size_t n = sizeof kShape - 1;
  if (line.size() < n) return line;
  for (std::size_t i = 0; i < n; ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (kShape[i] == '0' ? !digit : line[i] != kShape[i]) return line;
  }
  return line.substr(n);
}

}  // namespace testing_support
