// Scene-wide look: the sky material (a ramp texture in "_RampTex"), fog and ambient light. Gameplay sets
// these directly (a level's sky option swaps the ramp and tints the fog).
#pragma once

#include <memory>

#include "platform/engine/core/math.h"
#include "platform/engine/render/material.h"

namespace engine {

enum class FogMode : std::uint8_t { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
  static inline FogMode fogMode = FogMode::Linear;
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static inline float fogDensity = 0.01f;
  static inline Color ambientLight{0.45f, 0.45f, 0.5f, 1};
  // Cameras that clear to the sky draw this material's ramp (their background colour without one).
  static inline std::shared_ptr<Material> skybox;

  // Makes the sky material if there is none and sets its ramp. The ramp's u runs from straight down
  // (0) through the horizon (0.5) to straight up (1); rows are read in the middle.
  static void SetSkyRamp(Texture ramp);

  static void Reset();
};

}  // namespace engine
