// Shared helpers for tests of the outside-service simulators and the advertising layer: a simulation
// environment with no latency, and a bounded wait for answers that arrive on other threads.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/engine/core/world.h"
#include "platform/sdk/sim/sim_environment.h"

namespace sdk_test {

inline sdk::SimEnvironment QuietEnvironment(int latencyMs = 0) {
  sdk::SimEnvironment env;
  env.control->Update([latencyMs](sdk::SimConfig& c) {
    c.latencyMs = latencyMs;
    c.mediationInitMs = 0;
    c.directInitMs = 0;
    c.directBannerRefreshSeconds = 0;
  });
  return env;
}

// Polls `done` until it holds; the limit only stops a broken test from hanging, it is not a timing
// requirement.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Steps the world until `done` holds (answers queued to the main thread run in the frames).
inline bool StepUntil(engine::World& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    world.Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

inline std::string TempDir(const std::string& name) {
  std::string dir = std::string(WEBFLING_TEST_BINARY_DIR) + "/tmp_" + name + "_" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  return dir;
}

}  // namespace sdk_test
