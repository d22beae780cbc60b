// The Android side of the game as the services layer calls it: system toasts, intents (the Wi-Fi
// network picker, the browser), the application's main-thread watchdog ("ANRSupervisor"), the maker's
// plug-in ("logMessage", "logWarning", "logError", "getAdvertisingId"), device facts, the system
// language and connectivity. On a phone these go through the Java bridge; on the desktop through
// DesktopBridge. Main thread, unless a member says otherwise.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/sim_config.h"

namespace android {

using sdk::Reachability;

// The outcome of a bridge call that can fail on the Java side (no activity, a missing class, an
// exception); `error` says what went wrong, for the caller's log line.
struct BridgeResult {
  bool ok = true;
  std::string error;
  static BridgeResult Ok() { return {}; }
  static BridgeResult Fail(std::string error) { return {false, std::move(error)}; }
  explicit operator bool() const { return ok; }
};

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

// The application's watchdog of the main thread ("ANRSupervisor": "create", "start",
// "generateANROnMainThreadTEST").
class AnrSupervisor {
 public:
  virtual ~AnrSupervisor() = default;
  virtual void Create() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Test hook: makes the main thread stop responding long enough for the watchdog to notice.
  virtual void GenerateAnrOnMainThreadTest() = 0;
  // The main thread is alive (the host calls this once per frame).
  virtual void Heartbeat() = 0;
};

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;

  // ---- the activity: toasts and intents ----
  virtual bool HasCurrentActivity() const = 0;
  // "android.widget.Toast" makeText(activity, message, LENGTH_LONG or LENGTH_SHORT).show().
  virtual BridgeResult ShowToast(std::string_view message, bool isLong) = 0;
  // "android.content.Intent" with WifiManager.ACTION_PICK_WIFI_NETWORK, started from the activity.
  virtual BridgeResult OpenWifiPicker() = 0;
  // The system browser; only http and https addresses are opened.
  virtual BridgeResult OpenUrl(std::string_view url) = 0;

  // ---- the maker's plug-in ("com.tarnwell.device.TWMonetization"); any thread ----
  virtual void LogMessage(std::string_view message) = 0;
  virtual void LogWarning(std::string_view message) = 0;
  virtual void LogError(std::string_view message) = 0;
  // No value when the identifier cannot be had (no activity, the call failed, the user opted out).
  virtual std::optional<std::string> GetAdvertisingId() = 0;

  // ---- device facts ----
  virtual int SystemMemoryMb() const = 0;
  virtual std::string DeviceModel() const = 0;
  // 0..1, or -1 when unknown.
  virtual float BatteryLevel() const = 0;
  virtual BatteryStatus GetBatteryStatus() const = 0;
  virtual int RefreshRate() const = 0;
  // The system language by its English name ("English", "German", ...).
  virtual std::string SystemLanguage() const = 0;
  // Whether, and how, the internet is reachable as the platform reports it (no request is sent).
  virtual Reachability InternetReachability() const = 0;

  // ---- the watchdog ----
  virtual AnrSupervisor& Watchdog() = 0;
};

// Where the game finds the bridge. Install on the main thread at start-up; Current() is null until then
// (callers skip their call and log).
class Bridge {
 public:
  static void Install(std::shared_ptr<AndroidBridge> bridge);
  static void Reset();
  static AndroidBridge* Current();
  // For calls off the main thread (the plug-in log): keeps the bridge alive for the call.
  static std::shared_ptr<AndroidBridge> Shared();
};

}  // namespace android
