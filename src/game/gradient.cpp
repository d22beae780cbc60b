/*
 * Blends the two keys around t by distance; keys must be sorted by time, and an empty gradient
 * gives white.
 */
#include "game/gradient.h"

#include <algorithm>

engine::Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return engine::Color::White();
  if (t <= keys.front().time) return keys.front().color;
  if (t >= keys.back().time) return keys.back().color;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const GradientKey& b = keys[i];
    if (t > b.time) continue;
    const GradientKey& a = keys[i - 1];
    float span = b.time - a.time;
    // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4 = 0.25.
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
            a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
  }
  return keys.back().color;
}
