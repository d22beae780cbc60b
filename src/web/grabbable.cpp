#include "web/grabbable.h"

void Grabbable::ApplyDefaults(const GrabbableDefaults& defaults) {
  isGrabbedOffset = defaults.isGrabbedOffset;
  GrabbedMovementForce = defaults.GrabbedMovementForce;
  OnExitGrabForce = defaults.OnExitGrabForce;
}

Grabbable* Grabbable::GetGrabbableObject(int damage) {
  hitDamage = damage;
  return this;
}

void Grabbable::OnGrabbedMovement(engine::Vec2 movementPosition) { MovePullPoint(movementPosition); }
void Grabbable::OnGrabbedUpdate(engine::Vec2 inputVector) { MovePullPoint(inputVector); }
void Grabbable::OnContactEnter(const engine::Collision&) {}
void Grabbable::OnCreate() {}
void Grabbable::OnStart() {}
void Grabbable::OnPhysicsStep() {}
void Grabbable::GotGrabbed(engine::Vec3) {}
void Grabbable::StopGrabbed(engine::Vec3) {}
void Grabbable::MovePullPoint(engine::Vec2) {}
