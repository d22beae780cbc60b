// The desktop stand-in for the Android side. Device facts, language, connectivity, the advertising
// identifier and whether an activity exists come from the live simulation config; toasts are kept as
// short on-screen messages for the window to draw and are logged; the plug-in's log lines and every
// call go to the event journal; addresses open with the desktop's opener (http and https only); the
// watchdog is a real stall detector of the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/android/android_bridge.h"
#include "platform/android/stall_watchdog.h"
#include "platform/android/url_opener.h"
#include "platform/engine/core/system.h"
#include "platform/sdk/sim/sim_environment.h"

namespace android {

struct ToastMessage {
  std::string text;
  bool isLong = false;
  double remaining = 0;  // seconds left on screen
};

class DesktopBridge : public AndroidBridge {
 public:
  // Android's own toast durations.
  static constexpr double kShortToastSeconds = 2.0;
  static constexpr double kLongToastSeconds = 3.5;

  explicit DesktopBridge(sdk::SimEnvironment env, UrlOpener opener = UrlOpener());

  bool HasCurrentActivity() const override;
  BridgeResult ShowToast(std::string_view message, bool isLong) override;
  BridgeResult OpenWifiPicker() override;
  BridgeResult OpenUrl(std::string_view url) override;

  void LogMessage(std::string_view message) override;
  void LogWarning(std::string_view message) override;
  void LogError(std::string_view message) override;
  std::optional<std::string> GetAdvertisingId() override;

  int SystemMemoryMb() const override;
  std::string DeviceModel() const override;
  float BatteryLevel() const override;
  BatteryStatus GetBatteryStatus() const override;
  int RefreshRate() const override;
  std::string SystemLanguage() const override;
  Reachability InternetReachability() const override;

  AnrSupervisor& Watchdog() override { return watchdog_; }
  StallWatchdog& stallWatchdog() { return watchdog_; }

  // ---- for the window ----
  std::vector<ToastMessage> Toasts() const;
  // Ages the toasts by the real seconds since the last call, and moves the clock of the offline spans
  // ("network.offline"), journaling each change they make.
  void Tick(double now);

 private:
  void Plugin(const char* level, std::string_view message);

  sdk::SimEnvironment env_;
  UrlOpener opener_;
  mutable std::mutex mutex_;
  std::vector<ToastMessage> toasts_;
  double lastTick_ = -1;
  // The run's unscaled time at the last Tick, for the offline spans of the simulation config.
  std::atomic<double> now_{0};
  bool scheduledOffline_ = false;
  StallWatchdog watchdog_;
};

// Beats the watchdog and ages the toasts once per frame, after everything else in the frame.
class DesktopBridgeSystem final : public engine::System {
 public:
  explicit DesktopBridgeSystem(std::shared_ptr<DesktopBridge> bridge) : bridge_(std::move(bridge)) {}
  void OnFrameDone(engine::World& world) override;

 private:
  std::shared_ptr<DesktopBridge> bridge_;
};

}  // namespace android
