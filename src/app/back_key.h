// What the back key (Android's back button, Escape on the desktop) does on every screen, as phone
// players expect: it closes what is open on top (the quit question, the no-internet panel when the
// connection is back, a star panel, the developers' ad test screen, the settings or the shop), leaves the
// first-person prototype for the game, and on the main menu asks before the game closes. It never skips what
// must be seen or answered: a full-screen ad, the age gate and policy of the first start, a finished level's
// panel.
#pragma once

#include <memory>

#include "platform/engine/core/event.h"

namespace engine {
class InputSystem;
class World;
}  // namespace engine
namespace sdk {
class AdOverlay;
}

namespace app {

class BackKey {
 public:
  BackKey(engine::World& world, engine::InputSystem& input, std::shared_ptr<sdk::AdOverlay> overlay);
  ~BackKey();
  BackKey(const BackKey&) = delete;
  BackKey& operator=(const BackKey&) = delete;

  // One press of the back key.
  void Press();

 private:
  engine::World& world_;
  engine::InputSystem& input_;
  std::shared_ptr<sdk::AdOverlay> overlay_;
  engine::ListenerId listener_ = 0;
};

}  // namespace app
