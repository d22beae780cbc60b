// The device's haptic feedback: one operation, play a feedback of a given kind. On a phone this goes
// through the platform's haptic feedback constants; on the desktop DesktopHaptics writes a log line and
// raises an event instead, so tests and a developer at the desktop can see what would have been felt.
// There is no fallback to plain vibration and no gamepad rumble. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/core/event.h"

namespace android {

enum class HapticFeedback : std::int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

// "LightImpact" and so on; "Unknown" for a value outside the list.
const char* HapticName(HapticFeedback kind);

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Trigger(HapticFeedback kind) = 0;

  // The installed haptics; a DesktopHaptics until the application installs another.
  static Haptics& Current();
  // nullptr goes back to the desktop stand-in.
  static void Install(std::shared_ptr<Haptics> haptics);
};

class DesktopHaptics final : public Haptics {
 public:
  // Logs "Haptic: <kind>" and raises `triggered`. A `None` feedback is a request for nothing: neither.
  void Trigger(HapticFeedback kind) override;

  engine::Event<HapticFeedback> triggered;
  int count() const { return count_; }
  HapticFeedback last() const { return last_; }

 private:
  int count_ = 0;
  HapticFeedback last_ = HapticFeedback::None;
};

}  // namespace android
