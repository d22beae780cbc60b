/*
 * Keeps one installed haptics object and supplies a desktop one that logs, counts and announces
 * each request.
 */
#include "platform/android/haptics.h"

#include <cstdio>
#include <string>

#include "platform/engine/log/log.h"

namespace android {

namespace {

std::shared_ptr<Haptics>& Installed() {
  static std::shared_ptr<Haptics> haptics;
  return haptics;
}

}  // namespace

const char* HapticName(HapticFeedback kind) {
  switch (kind) {
    case HapticFeedback::Selection:
      return "Selection";
    case HapticFeedback::Success:
      return "Success";
    case HapticFeedback::Warning:
      return "Warning";
    case HapticFeedback::Failure:
      return "Failure";
    case HapticFeedback::LightImpact:
      return "LightImpact";
    case HapticFeedback::MediumImpact:
      return "MediumImpact";
    case HapticFeedback::HeavyImpact:
      return "HeavyImpact";
    case HapticFeedback::RigidImpact:
      return "RigidImpact";
    case HapticFeedback::SoftImpact:
      return "SoftImpact";
    case HapticFeedback::None:
      return "None";
  }
  // Reached only by a value outside the listed kinds; having no default lets compilers warn about
  // a missing case.
  return "Unknown";
}

// Makes a desktop object when none is installed, so Install(nullptr) leads to a fresh one at the
// next call. The reference does not own the object: a later Install may destroy it.
Haptics& Haptics::Current() {
  auto& h = Installed();
  if (!h) h = std::make_shared<DesktopHaptics>();
  return *h;
}

void Haptics::Install(std::shared_ptr<Haptics> haptics) {
  Installed() = std::move(haptics);
}

void DesktopHaptics::Trigger(HapticFeedback kind) {
  // None leaves the count and last_ as they were, and listeners do not hear of it.
  if (kind == HapticFeedback::None) return;
  ++count_;
  last_ = kind;
  // Written on the stack: a haptic comes with every kill, and a frame should not allocate for it.
  char line[64];
  std::snprintf(line, sizeof line, "Haptic: %s", HapticName(kind));
  engine::Log::Info(line);
  // Comes after count_ and last_ are updated, so they already include this haptic when listeners
  // run.
  triggered.Invoke(kind);
}

}  // namespace android
