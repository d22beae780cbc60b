/*
 * Holds a physics body on a damped spring and flings it on release. The grab and release events
 * lead to virtual handlers, finger input only moves the pull point, and the physics step alone
 * applies the pulling force. isGrabbed gates all of this: outside a hold, finger movement, physics
 * steps and contacts do nothing here.
 */
#include "web/grabbable.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "web/grabbable_ragdoll_part.h"

namespace {
// Share of its velocity a held body keeps each physics step: the pull settles instead of swinging.
constexpr float kHeldVelocityKeep = 0.75f;
}  // namespace

void Grabbable::ApplyDefaults(const GrabbableDefaults& defaults) {
  isGrabbedOffset = defaults.isGrabbedOffset;
  GrabbedMovementForce = defaults.GrabbedMovementForce;
  OnExitGrabForce = defaults.OnExitGrabForce;
}

void Grabbable::OnCreate() {
  // A body assigned beforehand wins, then one on this object, then one among its children.
  if (grabbleBody) return;
  if (auto* own = gameObject().GetComponent<engine::Rigidbody>())
    grabbleBody = own;
  else
    grabbleBody = gameObject().GetComponentInChildren<engine::Rigidbody>(true);
}

void Grabbable::OnStart() {
  // The listeners make virtual calls, so a derived class changes the grab by overriding GotGrabbed
  // or StopGrabbed and needs no listeners of its own.
  OnGrabbed.Add([this](engine::Vec3 origin) { GotGrabbed(origin); });
  OnStopGrabbed.Add([this](engine::Vec3 direction) { StopGrabbed(direction); });
}

Grabbable* Grabbable::GetGrabbableObject(int damage) {
  hitDamage = damage;
  return this;
}

void Grabbable::GotGrabbed(engine::Vec3 origin) {
  projectileOriginZ = origin.z + isGrabbedOffset;
  if (engine::Rigidbody* body = grabbleBody.get()) {
    body->SetUseGravity(false);
    originalPosition = body->position();
  } else {
    originalPosition = transform().position();
  }
  // Until the first finger movement the target is pulled towards where it already is.
  mousePosition = originalPosition;
  // This outlasts the release; GrabbableObject reads it to tell a flung prop from one that was
  // merely bumped.
  hasBeenGrabbed = true;
  isGrabbed = true;
}

void Grabbable::OnGrabbedMovement(engine::Vec2 movementPosition) {
  MovePullPoint(movementPosition);
}

void Grabbable::OnGrabbedUpdate(engine::Vec2 inputVector) {
  MovePullPoint(inputVector);
}

void Grabbable::MovePullPoint(engine::Vec2 screenPoint) {
  if (!isGrabbed) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const float planeZ = isGrabbedOffset > 0 ? projectileOriginZ : originalPosition.z;
  // The depth is counted from the camera, not the hero. With the hero at z = 0, an offset of 5 and
  // the camera at z = -8, the plane lies at z = 5 and the depth is 13.
  const float depth = planeZ - cam->transform().position().z;
  mousePosition = cam->ScreenToWorldPoint(engine::Vec3(screenPoint, depth));
}

void Grabbable::OnPhysicsStep() {
  if (!isGrabbed) return;
  engine::Rigidbody* body = grabbleBody.get();
  if (!body) return;
  // The force grows with the distance: a factor of 50 and a gap of 2 units give 100.
  body->AddForce(GrabbedMovementForce * (mousePosition - body->position()), engine::ForceMode::Force);
  // Without this loss the body would keep overshooting the pull point. Four steps leave about 32%
  // of the speed (0.75^4).
  body->SetVelocity(body->velocity() * kHeldVelocityKeep);
}

void Grabbable::StopGrabbed(engine::Vec3 forceDirection) {
  isGrabbed = false;
  targetHit = false;
  if (engine::Rigidbody* body = grabbleBody.get()) {
    body->SetUseGravity(true);
    body->AddForce(forceDirection * OnExitGrabForce, engine::ForceMode::Impulse);
  }
}

// targetHit is read but not set here, so every new contact during a hold can deal hitDamage again.
void Grabbable::OnContactEnter(const engine::Collision& collision) {
  if (!isGrabbed || targetHit || !collision.gameObject) return;
  auto* part = collision.gameObject->GetComponent<GrabbableRagdollPart>();
  if (part && !part->ifEnemyDead()) part->ApplyForce(transform().forward(), hitDamage, false);
}
