#include "platform/android/android_bridge.h"

#include <atomic>
#include <mutex>

namespace android {
namespace {

// The plug-in log may be written from service threads, so the current bridge is read under a lock;
// Shared() keeps it alive for such a call while Reset() runs on the main thread.
struct Registry {
  std::mutex mutex;
  std::shared_ptr<AndroidBridge> bridge;
};

Registry& State() {
  static Registry r;
  return r;
}

}  // namespace

void Bridge::Install(std::shared_ptr<AndroidBridge> bridge) {
  std::lock_guard lock(State().mutex);
  State().bridge = std::move(bridge);
}

void Bridge::Reset() {
  Install(nullptr);
}

AndroidBridge* Bridge::Current() {
  std::lock_guard lock(State().mutex);
  return State().bridge.get();
}

std::shared_ptr<AndroidBridge> Bridge::Shared() {
  std::lock_guard lock(State().mutex);
  return State().bridge;
}

}  // namespace android
