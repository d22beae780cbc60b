/*
 * Restores the scene-wide look to its defaults and swaps the sky's ramp.
 */
#include "platform/engine/render/render_settings.h"

namespace engine {

void RenderSettings::SetSkyRamp(Texture ramp) {
  // A material already in place is kept, so its other properties survive a ramp change.
  if (!skybox) skybox = std::make_shared<Material>(ShaderKind::Sky);
  skybox->SetTexture(property::RampTex(), std::move(ramp));
}

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogMode = FogMode::Linear;
  fogStartDistance = 0;
  fogEndDistance = 300;
  fogDensity = 0.01f;
  ambientLight = {0.45f, 0.45f, 0.5f, 1};
  skybox.reset();
}

}  // namespace engine
