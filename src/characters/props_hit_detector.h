// On a prop: a web projectile striking it raises the designer's event and pushes the prop away from
// the camera, horizontally, whatever the web's own direction.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/object.h"

namespace engine {
class Rigidbody;
struct Collision;
}  // namespace engine

class PropsHitDetector : public engine::Component {
 public:
  float _hitForce = 0;
  engine::Event<> _onHit;
  // Fetched on creation.
  engine::Ref<engine::Rigidbody> _rb;

  void Hit();
  void OnContactEnter(const engine::Collision& collision) override;

 protected:
  void OnCreate() override;
};
