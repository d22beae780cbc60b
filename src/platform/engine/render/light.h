// A directional light: it shines along its object's forward (+Z) axis. The brightest live one lights
// the scene and, when the quality level allows, casts shadows from a shadow map around the camera.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

enum class LightShadows : std::uint8_t { None, Hard, Soft };

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.7f;  // 0: no darkening, 1: only ambient light in shadow

  // Direction the light travels in (world space).
  Vec3 direction() const;

  // The brightest live light of the current world, or null.
  static Light* main();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
