/*
 * Answers the game's Android calls on the desktop by reading the simulation config at each call,
 * so a change to it shows on the next one. Tick drives what depends on time: it stores the clock
 * that InternetReachability reads, and ages the toasts that ShowToast adds and Toasts copies out.
 * The mutex guards the toast list, while the clock is an atomic read without it.
 * DesktopBridgeSystem calls Tick as each frame ends; without those calls toasts would not expire
 * and the offline clock would stay at 0.
 */
#include "platform/android/desktop_bridge.h"

#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/redactor.h"

namespace android {

// watchdog_ is declared after env_, so env_ is already filled when the watchdog's arguments are
// built; they must use env_, as the parameter env has been moved from. The lambda reads
// watchdogSeconds afresh whenever it is called.
DesktopBridge::DesktopBridge(sdk::SimEnvironment env, UrlOpener opener)
    : env_(std::move(env)),
      opener_(std::move(opener)),
      watchdog_(
          [control = env_.control] {
            return control->Read([](const sdk::SimConfig& c) { return c.watchdogSeconds; });
          },
          env_.journal) {
  sdk::Redactor::AddSecret(env_.control->Read([](const sdk::SimConfig& c) { return c.advertisingId; }));
}

bool DesktopBridge::HasCurrentActivity() const {
  return env_.control->Read([](const sdk::SimConfig& c) { return c.activity; });
}

BridgeResult DesktopBridge::ShowToast(std::string_view message, bool isLong) {
  if (!HasCurrentActivity()) {
    env_.journal->Append("android", "toast_failed",
                         {{"message", std::string(message)}, {"reason", "no activity"}});
    return BridgeResult::Fail("there is no current activity");
  }
  {
    // Held only for the push, so logging and journaling run without the lock.
    std::lock_guard lock(mutex_);
    toasts_.push_back({std::string(message), isLong, isLong ? kLongToastSeconds : kShortToastSeconds});
  }
  engine::Log::Info("Toast : " + sdk::Redactor::Redact(message));
  env_.journal->Append("android", "toast", {{"message", std::string(message)}, {"long", isLong}});
  return BridgeResult::Ok();
}

BridgeResult DesktopBridge::OpenWifiPicker() {
  // Both flags come from one Read. The activity is tested first, so a missing one decides the
  // error even when wifiPickerFails is set.
  auto [activity, fails] = env_.control->Read([](const sdk::SimConfig& c) {
    return std::pair{c.activity, c.wifiPickerFails};
  });
  if (!activity) return BridgeResult::Fail("there is no current activity");
  if (fails) {
    env_.journal->Append("android", "wifi_picker_failed");
    return BridgeResult::Fail(
        "android.content.ActivityNotFoundException: no activity handles "
        "android.net.wifi.PICK_WIFI_NETWORK");
  }
  env_.journal->Append("android", "start_activity", {{"action", "android.net.wifi.PICK_WIFI_NETWORK"}});
  return BridgeResult::Ok();
}

BridgeResult DesktopBridge::OpenUrl(std::string_view url) {
  // Checked before openUrls is looked at, so a bad address fails even when opening is switched
  // off. The quoted address is cut to 200 characters to bound the log line.
  if (std::string error = UrlOpener::Check(url); !error.empty()) {
    const std::string line = "OpenURL refused '" + sdk::Redactor::Redact(url.substr(0, 200)) + "': " + error;
    engine::Log::Error(line);
    env_.journal->Append("android", "open_url_refused",
                         {{"url", std::string(url.substr(0, 200))}, {"reason", error}});
    return BridgeResult::Fail(error);
  }
  env_.journal->Append("android", "open_url", {{"url", std::string(url)}});
  // With openUrls off the request is journaled and reported as a success, but nothing is opened.
  if (!env_.control->Read([](const sdk::SimConfig& c) { return c.openUrls; })) return BridgeResult::Ok();
  if (std::string error = opener_.Open(url); !error.empty()) {
    engine::Log::Error("OpenURL failed: " + error);
    return BridgeResult::Fail(error);
  }
  return BridgeResult::Ok();
}

// The level doubles as the journal's event name, such as "logWarning".
void DesktopBridge::Plugin(const char* level, std::string_view message) {
  env_.journal->Append("plugin", level, {{"message", std::string(message)}});
}

void DesktopBridge::LogMessage(std::string_view message) {
  Plugin("logMessage", message);
}
void DesktopBridge::LogWarning(std::string_view message) {
  Plugin("logWarning", message);
}
void DesktopBridge::LogError(std::string_view message) {
  Plugin("logError", message);
}

std::optional<std::string> DesktopBridge::GetAdvertisingId() {
  auto [activity, id] = env_.control->Read([](const sdk::SimConfig& c) {
    return std::pair{c.activity, c.advertisingId};
  });
  // Records whether an identifier was available, not the identifier itself.
  env_.journal->Append("plugin", "getAdvertisingId", {{"available", activity && !id.empty()}});
  if (!activity || id.empty()) return std::nullopt;
  // The config may have changed since start-up; whatever is handed out must stay masked.
  sdk::Redactor::AddSecret(id);
  return id;
}

int DesktopBridge::SystemMemoryMb() const {
  return env_.control->Read([](const sdk::SimConfig& c) { return c.memoryMb; });
}

std::string DesktopBridge::DeviceModel() const {
  return env_.control->Read([](const sdk::SimConfig& c) { return c.model; });
}

float DesktopBridge::BatteryLevel() const {
  return static_cast<float>(env_.control->Read([](const sdk::SimConfig& c) { return c.battery; }));
}

BatteryStatus DesktopBridge::GetBatteryStatus() const {
  return env_.control->Read([](const sdk::SimConfig& c) {
    // A negative level means unknown and outranks the charging flag. While charging, 0.5 gives
    // Charging and 1 gives Full.
    if (c.battery < 0) return BatteryStatus::Unknown;
    if (c.charging) return c.battery >= 1 ? BatteryStatus::Full : BatteryStatus::Charging;
    return BatteryStatus::Discharging;
  });
}

int DesktopBridge::RefreshRate() const {
  return env_.control->Read([](const sdk::SimConfig& c) { return c.refreshRate; });
}

std::string DesktopBridge::SystemLanguage() const {
  return env_.control->Read([](const sdk::SimConfig& c) { return c.language; });
}

Reachability DesktopBridge::InternetReachability() const {
  const double now = now_.load();
  return env_.control->Read([now](const sdk::SimConfig& c) {
    // A scheduled offline span overrides the configured reachability.
    return c.OfflineAt(now) ? Reachability::NotReachable : c.reachability;
  });
}

std::vector<ToastMessage> DesktopBridge::Toasts() const {
  // The lock covers the copy, so the window can draw from its own list while toasts are added or
  // aged.
  std::lock_guard lock(mutex_);
  return toasts_;
}

void DesktopBridge::Tick(double now) {
  now_ = now;
  const bool offline = env_.control->Read([now](const sdk::SimConfig& c) { return c.OfflineAt(now); });
  // Only changes are journaled; as the flag starts false, a run that begins online writes nothing.
  if (offline != scheduledOffline_) {
    scheduledOffline_ = offline;
    env_.journal->Append("android", offline ? "scheduled_offline" : "scheduled_online");
  }
  std::lock_guard lock(mutex_);
  // The negative start value makes the first step 0, so early toasts do not lose the whole clock
  // reading. If the first tick comes at 10.0 and the next at 10.5, a short toast goes from 2.0 to
  // 1.5 seconds.
  const double dt = lastTick_ < 0 ? 0 : now - lastTick_;
  // Updated before the empty-list return; otherwise a toast shown after a quiet stretch would age
  // by that whole stretch and vanish at once.
  lastTick_ = now;
  if (toasts_.empty()) return;
  for (auto& t : toasts_) t.remaining -= dt;
  std::erase_if(toasts_, [](const ToastMessage& t) { return t.remaining <= 0; });
}

void DesktopBridgeSystem::OnFrameDone(engine::World& world) {
  bridge_->Watchdog().Heartbeat();
  // Unscaled time lets toasts run out at their normal pace when game time is slowed or stopped.
  bridge_->Tick(world.time().unscaledTime());
}

}  // namespace android
