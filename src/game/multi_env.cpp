/*
 * Turns a gradient into a small ramp texture and a fog colour, and switches scene objects to suit
 * a level. Both Set overloads go through ApplyRampAndFog. The two scenery methods are independent
 * of the sky and work on Environments alone.
 */
#include "game/multi_env.h"

#include <string>

#include "game/scenery.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/render_settings.h"

void MultiEnv::OnStart() {
  Set(0);
}

// Column x samples the gradient at x / 128, so column 64 holds its midpoint, and both rows carry
// the same colours. Without a SkyMat the ramp goes to the global render settings instead.
void MultiEnv::ApplyRampAndFog(const Gradient& gradient) {
  // A fresh texture each time: the renderer uploads a texture it has not seen.
  std::shared_ptr<engine::Rgba8Image> ramp = engine::MakeSharedImage(kRampWidth, kRampHeight);
  for (int x = 0; x < kRampWidth; ++x) {
    const engine::Color c = gradient.Evaluate(static_cast<float>(x) / kRampWidth);
    for (int y = 0; y < kRampHeight; ++y) engine::SetPixel(*ramp, x, y, c);
  }
  if (SkyMat)
    SkyMat->SetTexture("_RampTex", ramp);
  else
    engine::RenderSettings::SetSkyRamp(ramp);
  engine::RenderSettings::fogColor = gradient.Evaluate(0.45f);
}

void MultiEnv::Set(int index) {
  // Recorded even when out of range; in that case the previous ramp and fog stay.
  currentIndex = index;
  if (index >= 0 && index < static_cast<int>(skys.size())) ApplyRampAndFog(skys[index]);
  // With setatStart on, only the colours change; Sun and Sparkle keep their state.
  if (setatStart) return;
  engine::Log::Info("Sky Index: " + std::to_string(index));
  if (Sun) Sun->SetActive(index == 0);
  if (Sparkle) Sparkle->SetActive(index == 3);
}

void MultiEnv::ShowEnvironment(int index) {
  if (index < 0 || index >= static_cast<int>(Environments.size())) return;
  for (int i = 0; i < static_cast<int>(Environments.size()); ++i)
    if (Environments[i]) Environments[i]->SetActive(i == index);
}

void MultiEnv::Set(const Gradient& color, bool disableEnvironment) {
  ApplyRampAndFog(color);
  if (disableEnvironment && !Environments.empty() && o) o->SetActive(false);
}

void MultiEnv::KeepSceneryOffPath(const std::vector<engine::Vec3>& path) {
  for (auto& option : Environments) {
    if (!option) continue;
    for (engine::Transform* child : option->transform().children()) {
      engine::GameObject& piece = child->gameObject();
      if (piece.name() != kSceneryName) continue;
      const SceneryPiece footprint{child->position(), child->localScale()};
      // Set both ways, so a piece hidden for one level can return for the next; an empty path
      // gives an infinite gap and shows every piece.
      piece.SetActive(SceneryGapToPath(footprint, path) >= kSceneryClearance);
    }
  }
}
