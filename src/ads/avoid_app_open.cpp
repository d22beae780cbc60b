/*
 * Switches its own object off at the first touch after the grace period; the static flag makes
 * later instances do so at start.
 */
#include "ads/avoid_app_open.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

void AvoidAppOpen::OnStart() {
  gameObject().SetActive(flag);
}

void AvoidAppOpen::OnUpdate() {
  timer += world().time().unscaledDeltaTime();
  if (timer <= kGraceSeconds || !flag) return;
  const int touches = links_.services->TouchCount();
  if (touches < 1) return;
  flag = false;
  gameObject().SetActive(false);
  links_.manager->SetAppOpenAutoShow(false);
}
