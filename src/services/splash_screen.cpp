/*
 * Loads the next scene in the background while a bar shows how far it is. MyStart must run first:
 * it starts the load with scene activation held back and sets isLoading. OnUpdate then moves the
 * bar towards the reported progress each frame and, once the bar is full, lets the scene activate
 * and stops itself by clearing isLoading.
 */
#include "services/splash_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/image.h"

namespace {
// The loader stops at this progress while the activation is held back.
constexpr float kHeldProgress = 0.9f;

// The tolerance grows with the operands but has a floor, so values near zero can still match.
// Against 1 it is about 1e-6.
bool Approximately(float a, float b) {
  const float scale = std::max({1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8});
  return std::fabs(b - a) < scale;
}
}  // namespace

void SplashScreen::MyStart() {
  if (gameLogo) {
    engine::Transform& logo = gameLogo->transform();
    logo.SetLocalScale({0, 0, 0});
    gameLogo->gameObject().SetActive(true);
    engine::TweenScale(logo, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
  }
  if (progressBar) {
    if (engine::Transform* frame = progressBar->transform().parent()) frame->gameObject().SetActive(true);
    progressBar->SetFillAmount(0);
  }
  currentValue = targetValue = 0;
  // Without a load operation isLoading stays as it was and OnUpdate returns at once, so the bar
  // rests at zero.
  loadOperation = world().LoadSceneAsync(nextScene);
  if (loadOperation) {
    loadOperation->allowSceneActivation = false;
    isLoading = true;
  }
  WriteFirstLaunchDefaults();
  engine::Quality::SetTargetFrameRate(60);
}

void SplashScreen::WriteFirstLaunchDefaults() {
  if (engine::Prefs::GetInt(kFirstTimeKey, 0) > 0) return;
  engine::Prefs::SetInt(kSkin0Key, 1);
  engine::Prefs::SetInt(kFirstTimeKey, 1);
}

void SplashScreen::OnUpdate() {
  if (!isLoading || !loadOperation) return;
  // Rescales held progress to the full bar: 0.45 becomes 0.5, and 0.9 becomes 1.
  targetValue = loadOperation->progress() / kHeldProgress;
  const float step = progressAnimationMultiplier * world().time().deltaTime();
  // Clamping to the target stops the bar from overshooting. At 0.25 per second a full bar takes at
  // least four seconds, even when the scene loads faster.
  if (currentValue < targetValue)
    currentValue = std::min(currentValue + step, targetValue);
  else
    currentValue = std::max(currentValue - step, targetValue);
  if (progressBar) progressBar->SetFillAmount(currentValue);
  if (Approximately(currentValue, 1)) {
    loadOperation->allowSceneActivation = true;
    isLoading = false;
  }
}
