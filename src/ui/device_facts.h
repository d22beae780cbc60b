// What the interface and the performance tuning need to know about the device: memory, model, battery,
// display refresh rate, and the operating system's low-memory warning. The built-in facts answer from
// the Android bridge when one is installed (on the desktop its stand-in reads the simulation config),
// else from the fields of a FixedDeviceFacts; tests install facts of their own.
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

  // The operating system's low-memory warning, raised on the main thread (the platform layer, or a
  // test, calls RaiseLowMemory).
  static engine::Event<>& LowMemoryWarning();
  static void RaiseLowMemory();

  static DeviceFacts& Current();
  // nullptr goes back to the built-in facts.
  static void Install(std::shared_ptr<DeviceFacts> facts);
};

// Facts that are whatever their fields say.
class FixedDeviceFacts : public DeviceFacts {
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
