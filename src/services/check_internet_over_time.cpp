/*
 * Accumulates unscaled frame time and calls back when a check finds a changed connection state.
 */
#include "services/check_internet_over_time.h"

#include "ads/ad_constants.h"
#include "platform/engine/core/world.h"

void CheckInternetOverTime::SetCallback(std::function<void(bool)> onStatusChange) {
  statusChanged = std::move(onStatusChange);
}

void CheckInternetOverTime::OnUpdate() {
  timer += world().time().unscaledDeltaTime();
  // Counting starts at -1, so the first check comes after about three seconds.
  if (timer <= kInterval) return;
  timer = 0;
  const bool available = AdConstants::InternetAvailable();
  if (available == status) return;
  status = available;
  if (statusChanged) statusChanged(status);
}
