// Everything a web can hold: enemy body parts and loose props. The grab protocol is
// GetGrabbableObject -> OnGrabbed -> OnGrabbedMovement every frame -> OnStopGrabbed. While held, the
// target floats without gravity and is pulled every physics step towards a point under the finger on
// a plane in front of the hero; the release flings it with an impulse.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Rigidbody;
struct Collision;
}  // namespace engine

// Defaults a target starts with unless its designer overrides them (assets/config/web.json).
struct GrabbableDefaults {
  float isGrabbedOffset = 5;
  float GrabbedMovementForce = 50;
  float OnExitGrabForce = 30;
};

class Grabbable : public engine::Component {
 public:
  // World pull point under the finger.
  engine::Vec3 mousePosition{0};
  // The body's position when it was grabbed.
  engine::Vec3 originalPosition{0};
  // Damage the target carries, set by GetGrabbableObject.
  int hitDamage = 0;
  bool isGrabbed = false;
  // Distance of the hold plane in front of the hero along world z; zero or less keeps the target's
  // own depth.
  float isGrabbedOffset = 5;
  // World z of the hold plane.
  float projectileOriginZ = 0;
  // Spring factor of the pull.
  float GrabbedMovementForce = 50;
  // The body that is moved; found on the object or its children when not set.
  engine::Ref<engine::Rigidbody> grabbleBody;
  // Raised by the web shooter with the hero's position.
  engine::Event<engine::Vec3> OnGrabbed;
  // Raised by the web shooter with the fling direction.
  engine::Event<engine::Vec3> OnStopGrabbed;
  // Strength of the fling impulse.
  float OnExitGrabForce = 30;
  // Grabbed at least once since it last lay on the ground.
  bool hasBeenGrabbed = false;
  // A flung target has already hurt an enemy.
  bool targetHit = false;

  void ApplyDefaults(const GrabbableDefaults& defaults);

  // The web struck this target during a hold.
  virtual Grabbable* GetGrabbableObject(int damage);
  // A screen point (pixels, origin bottom-left): the pull point moves under it.
  virtual void OnGrabbedMovement(engine::Vec2 movementPosition);
  virtual void OnGrabbedUpdate(engine::Vec2 inputVector);

  // The contact hook: a held target hurts the living enemy parts it is dragged against.
  void OnContactEnter(const engine::Collision& collision) override;

 protected:
  void OnCreate() override;
  // Adds the grab listeners.
  void OnStart() override;
  void OnPhysicsStep() override;

  virtual void GotGrabbed(engine::Vec3 origin);
  virtual void StopGrabbed(engine::Vec3 forceDirection);

  // The pull point for a screen point on the hold plane.
  void MovePullPoint(engine::Vec2 screenPoint);
};
