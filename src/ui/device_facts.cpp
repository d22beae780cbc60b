/*
 * Answers device questions through one replaceable object. Current creates the bridge-backed facts
 * on first use or after Install(nullptr), and Install swaps in another set. The low-memory event
 * is separate from that object, so its listeners stay subscribed when the facts are replaced.
 */
#include "ui/device_facts.h"

#include "platform/android/android_bridge.h"

namespace {

// Asks the Android bridge while one is installed; its own fields answer otherwise.
class BridgeDeviceFacts final : public FixedDeviceFacts {
 public:
  // The bridge is looked up on every call, so installing or removing one takes effect at the next
  // question.
  int SystemMemoryMb() const override {
    auto* b = android::Bridge::Current();
    return b ? b->SystemMemoryMb() : memoryMb;
  }
  std::string DeviceModel() const override {
    auto* b = android::Bridge::Current();
    return b ? b->DeviceModel() : model;
  }
  float BatteryLevel() const override {
    auto* b = android::Bridge::Current();
    return b ? b->BatteryLevel() : batteryLevel;
  }
  BatteryState GetBatteryState() const override {
    auto* b = android::Bridge::Current();
    if (!b) return batteryState;
    switch (b->GetBatteryStatus()) {
      case android::BatteryStatus::Unknown:
        return BatteryState::Unknown;
      case android::BatteryStatus::Charging:
        return BatteryState::Charging;
      case android::BatteryStatus::Discharging:
        return BatteryState::Discharging;
      case android::BatteryStatus::NotCharging:
        return BatteryState::NotCharging;
      case android::BatteryStatus::Full:
        return BatteryState::Full;
    }
    // Reached only for a status value outside the cases above.
    return BatteryState::Unknown;
  }
  int RefreshRate() const override {
    auto* b = android::Bridge::Current();
    return b ? b->RefreshRate() : refreshRate;
  }
};

// A function-local static is built on first use, which avoids depending on the initialization
// order of other globals.
std::shared_ptr<DeviceFacts>& Installed() {
  static std::shared_ptr<DeviceFacts> facts;
  return facts;
}

}  // namespace

engine::Event<>& DeviceFacts::LowMemoryWarning() {
  static engine::Event<> warning;
  return warning;
}

void DeviceFacts::RaiseLowMemory() {
  LowMemoryWarning().Invoke();
}

// The reference is good only while these facts stay installed; ask again rather than keep it
// across an Install.
DeviceFacts& DeviceFacts::Current() {
  auto& f = Installed();
  if (!f) f = std::make_shared<BridgeDeviceFacts>();
  return *f;
}

void DeviceFacts::Install(std::shared_ptr<DeviceFacts> facts) {
  Installed() = std::move(facts);
}
