/*
 * Keeps its object across scene loads and starts the bridge's watchdog; without a bridge, both
 * methods log an error and leave the watchdog alone.
 */
#include "services/preempt_anrs.h"

#include "ads/monetization_logger.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/core/world.h"

void PreemptANRs::OnStart() {
  world().DontDestroyOnLoad(gameObject());
  android::AndroidBridge* bridge = android::Bridge::Current();
  if (!bridge) {
    MonetizationLogger::LogError("ANRSupervisor : no Android bridge");
    return;
  }
  // Created before it is started; the test button calls Start again but never Create.
  bridge->Watchdog().Create();
  bridge->Watchdog().Start();
}

void PreemptANRs::OnTestButtonClicked() {
  android::AndroidBridge* bridge = android::Bridge::Current();
  if (!bridge) {
    MonetizationLogger::LogError("ANRSupervisor : no Android bridge");
    return;
  }
  bridge->Watchdog().Start();
  bridge->Watchdog().GenerateAnrOnMainThreadTest();
}
