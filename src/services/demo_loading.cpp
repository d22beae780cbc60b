/*
 * Fills the bar from frame time, then loads the scene.
 */
#include "services/demo_loading.h"

#include "platform/engine/core/world.h"
#include "platform/engine/ui/image.h"

engine::Routine DemoLoading::LoadNextLevel() {
  engine::World& w = world();
  float t = 0;
  if (LoadingBar) LoadingBar->SetFillAmount(0);
  for (;;) {
    co_await engine::NextFrame{};
    // Tested before adding time, so the full bar stays for a frame before loading.
    if (t >= 1) {
      w.LoadScene(SceneToLoadIndex);
      co_return;
    }
    t += w.time().deltaTime() / LoadingDuration;
    if (LoadingBar) LoadingBar->SetFillAmount(t);
  }
}
