// What the running game does when the player leaves and comes back, and when the system runs low on
// memory: play pauses while the player is away (game time stands still and the sound stops, whatever
// the game itself has paused meanwhile), the mediation network hears of the change as a phone's SDK
// would (so the ads manager can show its app-open ad on return), and the low-memory warning reaches
// the performance tuning. A change while a full-screen ad covers the game belongs to the ad (on a
// phone it is an activity of its own): the network is not told of it, so the ad on screen is left as
// it is and no app-open ad is tried over it.
#pragma once

#include <functional>

#include "platform/engine/core/event.h"

namespace engine {
class World;
}

namespace app {

class AppLifecycle {
 public:
  // `tellNetwork(away)` passes a change on to the mediation network; `adOnScreen` says whether a
  // full-screen ad covers the game. Either may be empty.
  AppLifecycle(engine::World& world, std::function<void(bool away)> tellNetwork,
               std::function<bool()> adOnScreen);
  ~AppLifecycle();
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

 private:
  void OnAway(bool away);

  engine::World& world_;
  std::function<void(bool)> tellNetwork_;
  std::function<bool()> adOnScreen_;
  // The network was told the player left, and is owed the return.
  bool networkToldAway_ = false;
  engine::ListenerId awayListener_ = 0;
  engine::ListenerId lowMemoryListener_ = 0;
};

}  // namespace app
