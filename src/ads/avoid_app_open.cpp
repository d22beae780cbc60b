#include "ads/avoid_app_open.h"

#include "ads/ads_links.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

void AvoidAppOpen::OnStart() {
  gameObject().SetActive(flag);
}

void AvoidAppOpen::OnUpdate() {
  timer += world().time().unscaledDeltaTime();
  if (timer <= kGraceSeconds || !flag) return;
  const int touches = AdsServicesLink::TouchCount ? AdsServicesLink::TouchCount() : 0;
  if (touches < 1) return;
  flag = false;
  gameObject().SetActive(false);
  if (AdsManagerLink::SetAppOpenAutoShow) AdsManagerLink::SetAppOpenAutoShow(false);
}
