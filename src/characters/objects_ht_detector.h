// Raises the designer's event when an object tagged "Hit" touches this one.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"

namespace engine {
struct Collision;
}

inline constexpr const char* kHitTag = "Hit";

class ObjectsHtDetector : public engine::Component {
 public:
  engine::Event<> _onHit;

  void OnContactEnter(const engine::Collision& collision) override;
};
