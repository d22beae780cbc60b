// What the interface and the performance tuning need to know about the device: memory, model, battery,
// display refresh rate and the operating system's low-memory warning. On a phone these come from the
// Android bridge; the scene composition installs an adapter over it. Until one is installed a
// FixedDeviceFacts with the values of an ordinary mid-range phone answers (desktop, tests).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/event.h"

enum class BatteryState { Unknown, Charging, Discharging, NotCharging, Full };

class DeviceFacts {
 public:
  virtual ~DeviceFacts() = default;

  // Total memory in MB as the operating system reports it.
  virtual int SystemMemoryMb() const = 0;
  virtual std::string DeviceModel() const = 0;
  // 0..1, or -1 when unknown.
  virtual float BatteryLevel() const = 0;
  virtual BatteryState GetBatteryState() const = 0;
  // Hz of the main display.
  virtual int RefreshRate() const = 0;

  // Raised on the main thread when the operating system warns that memory is low.
  engine::Event<> lowMemory;

  static DeviceFacts& Current();
  // The same, kept alive for a holder that subscribes to `lowMemory`.
  static std::shared_ptr<DeviceFacts> Shared();
  // nullptr goes back to the built-in FixedDeviceFacts.
  static void Install(std::shared_ptr<DeviceFacts> facts);
};

// Facts that are whatever their fields say (desktop runs, tests, the simulation config).
class FixedDeviceFacts final : public DeviceFacts {
 public:
  int memoryMb = 4096;
  std::string model = "Desktop";
  float batteryLevel = 1.0f;
  BatteryState batteryState = BatteryState::Charging;
  int refreshRate = 60;

  int SystemMemoryMb() const override { return memoryMb; }
  std::string DeviceModel() const override { return model; }
  float BatteryLevel() const override { return batteryLevel; }
  BatteryState GetBatteryState() const override { return batteryState; }
  int RefreshRate() const override { return refreshRate; }
};
