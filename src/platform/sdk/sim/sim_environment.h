// What every desktop simulator shares: the live simulation config, the event journal and the overlay
// the game window draws the simulated ads from.
#pragma once

#include <chrono>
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
