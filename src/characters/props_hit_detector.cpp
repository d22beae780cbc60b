/*
 * Answers a projectile's contact by raising the event, then freeing the prop's body and giving it
 * one impulse.
 */
#include "characters/props_hit_detector.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "web/throwable_projectile.h"

void PropsHitDetector::OnCreate() {
  if (!_rb) _rb = gameObject().GetComponent<engine::Rigidbody>();
}

void PropsHitDetector::OnContactEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->GetComponent<ThrowableProjectile>()) Hit();
}

void PropsHitDetector::Hit() {
  _onHit.Invoke();
  engine::Rigidbody* rb = _rb.get();
  if (!rb) return;
  // Forces do not move a kinematic body, so it is made dynamic before the impulse.
  rb->SetKinematic(false);
  engine::Vec3 push{0};
  if (engine::Camera* cam = engine::Camera::main()) {
    push = cam->transform().forward();
    // Normalizing after the height is dropped restores full length: a forward of (0.6, -0.8, 0)
    // becomes (1, 0, 0). Without a main camera the push stays zero.
    push.y = 0;
    push = engine::Normalize(push);
  }
  // Scaled by the frame time, so a longer frame pushes harder.
  rb->AddForce(push * _hitForce * world().time().deltaTime(), engine::ForceMode::Impulse);
}
