#include "game/multi_env.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
//LINK #include "platform/engine/render/material.h"
//LINK #include "platform/engine/render/render_settings.h"

void MultiEnv::OnStart() { Set(0); }

void MultiEnv::ApplyRampAndFog(const Gradient& gradient) {
  (void)gradient;
  //LINK ramp + fog
}

void MultiEnv::Set(int index) {
  currentIndex = index;
  if (index >= 0 && index < static_cast<int>(skys.size())) ApplyRampAndFog(skys[index]);
  if (setatStart) return;
  engine::Log::Info("Sky Index: " + std::to_string(index));
  if (Sun) Sun->SetActive(index == 0);
  if (Sparkle) Sparkle->SetActive(index == 3);
}

void MultiEnv::Set(const Gradient& color, bool disableEnvironment) {
  ApplyRampAndFog(color);
  if (disableEnvironment && !Environments.empty() && o) o->SetActive(false);
}
