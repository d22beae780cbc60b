// A colour gradient: colour keys at times in [0, 1], evaluated by linear blending between neighbours and
// clamped outside the keys (the sky options are authored this way).
#pragma once

#include <vector>

#include "platform/engine/core/math.h"

struct GradientKey {
  float time = 0;
  engine::Color color;
};

struct Gradient {
  std::vector<GradientKey> keys;

  engine::Color Evaluate(float t) const;
};
