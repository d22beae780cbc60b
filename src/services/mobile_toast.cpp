#include "services/mobile_toast.h"

#include "ads/monetization_logger.h"
#include "platform/android/android_bridge.h"

void MobileToast::Show(const std::string& message, bool isLong) {
  android::AndroidBridge* bridge = android::Bridge::Current();
  if (!bridge) {
    MonetizationLogger::LogError("MobileToast : no Android bridge for \"" + message + "\"");
    return;
  }
  // Without a current activity Android has nowhere to show the toast; that is not an error.
  if (!bridge->HasCurrentActivity()) return;
  if (android::BridgeResult result = bridge->ShowToast(message, isLong); !result)
    MonetizationLogger::LogError("MobileToast : " + result.error);
}
