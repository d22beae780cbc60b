// Tells the scene's scrolling texture how fast to scroll for this level.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

class MovementBroadcast : public engine::Component {
 public:
  // Texture offset units per second.
  engine::Vec2 speed{0, 0};

 protected:
  void OnCreate() override;
};
