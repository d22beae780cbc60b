// Small random-number helpers that give the same numbers on every platform and standard library (the
// std distributions do not), so a fixed seed replays the same effect, noise or level order anywhere.
#pragma once

#include <cstdint>

namespace engine {

// One step of xorshift32 (shifts 13, 17, 5): cheap, full period over the non-zero states. Returns the
// new state; a zero state stays zero, so seed with anything else.
inline std::uint32_t XorShift32(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// [0, 1) from the top 24 bits of a draw (all a float holds).
inline float UnitFloat(std::uint32_t bits) {
  return static_cast<float>(bits >> 8) / 16777216.0f;
}

// Uniform in [0, n) from a generator of 32-bit draws, by rejection: no bias from the modulo. n >= 1.
template <class Generator>
int UniformBelow(Generator& draw, int n) {
  const auto range = static_cast<std::uint64_t>(n);
  const std::uint64_t limit = (std::uint64_t{1} << 32) / range * range;
  std::uint64_t r;
  do {
    r = static_cast<std::uint32_t>(draw());
  } while (r >= limit);
  return static_cast<int>(r % range);
}

}  // namespace engine
