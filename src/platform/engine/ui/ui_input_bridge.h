// Feeds the interface from the input module: the primary pointer (left mouse or first finger) becomes
// pointer 0's down / move / up on the UiSystem, once per frame in the input phase.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/core/system.h"

namespace engine {

class UiInputBridge final : public System {
 public:
  void OnInput(World& world) override;

 private:
  bool down_ = false;
  Vec2 last_{0, 0};
};

}  // namespace engine
