// What every desktop simulator shares: the live simulation config, the event journal and the overlay
// the game window draws the simulated ads from.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/event_journal.h"
#include "platform/sdk/sim_config.h"

namespace sdk {

struct SimEnvironment {
  std::shared_ptr<SimControl> control = std::make_shared<SimControl>();
  std::shared_ptr<EventJournal> journal = std::make_shared<EventJournal>();
  std::shared_ptr<AdOverlay> overlay = std::make_shared<AdOverlay>();

  std::chrono::milliseconds Latency() const {
    return std::chrono::milliseconds(control->Read([](const SimConfig& c) { return c.latencyMs; }));
  }
};

// Whole seconds that came from outside (a refresh rate set by the game from a remote value) as a
// delay. Multiplied out in an int, anything past 2147483 s wrapped to a negative delay and the banner
// reloaded without end; here the seconds are widened first and the delay saturates at one day.
inline std::chrono::milliseconds SecondsAsDelay(std::int64_t seconds) {
  constexpr std::int64_t kMaxSeconds = 24 * 3600;
  return std::chrono::milliseconds(std::clamp<std::int64_t>(seconds, 0, kMaxSeconds) * 1000);
}

// A seeded chance roll shared by one simulator's threads, so a run with a given seed and call order
// repeats. Certain outcomes (0 or 1) draw nothing.
class SimDice {
 public:
  explicit SimDice(std::uint32_t seed) : rng_(seed) {}
  bool Roll(double chance) {
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    std::lock_guard lock(mutex_);
    return std::uniform_real_distribution<double>(0, 1)(rng_) < chance;
  }

 private:
  std::mutex mutex_;
  std::mt19937 rng_;
};

}  // namespace sdk
