// What the running game does when the player leaves and comes back, and when the system runs low on
// memory: play pauses while the player is away (game time stands still and the sound stops, whatever
// the game itself has paused meanwhile), the mediation network hears of the change as a phone's SDK
// would (so the ads manager can show its app-open ad on return), and the low-memory warning reaches
// the performance tuning.
#pragma once

#include <memory>

#include "platform/engine/core/event.h"

namespace engine {
class World;
}
namespace sdk {
class MediationSim;
}

namespace app {

class AppLifecycle {
 public:
  AppLifecycle(engine::World& world, std::shared_ptr<sdk::MediationSim> mediation);
  ~AppLifecycle();
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

 private:
  void OnAway(bool away);

  engine::World& world_;
  std::shared_ptr<sdk::MediationSim> mediation_;
  engine::ListenerId awayListener_ = 0;
  engine::ListenerId lowMemoryListener_ = 0;
};

}  // namespace app
