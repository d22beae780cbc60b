/*
 * Counts presses on an invisible corner button and unlocks logging at the fifth.
 */
#include "ads/monetization_debugger.h"

#include "ads/ad_constants.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

MonetizationDebugger::MonetizationDebugger(float screenWidth, float screenHeight, AdsServicesLink& services)
    : services_(services) {
  // With the default fractions, a 1000 by 2000 screen gives x 800, y 1500, width 200 and height
  // 500.
  bottomRight = Rect{(1 - width) * screenWidth, (1 - height) * screenHeight, width * screenWidth,
                     height * screenHeight};
}

void MonetizationDebugger::OnStart() {
  world().Destroy(gameObject(), kLifetimeSeconds);
}

void MonetizationDebugger::OnImmediateGui() {
  if (drawButton && drawButton(bottomRight, "Use Logs", transparent)) Press();
}

void MonetizationDebugger::Press() {
  ++logsCount;
  // Equality rather than a minimum, so further presses do not repeat the unlock.
  if (logsCount != kUnlockCount) return;
  AdConstants::EnableLogs(services_);
  engine::Log::SetEnabled(true);
}
