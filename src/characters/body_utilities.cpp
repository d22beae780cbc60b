/*
 * Applies its settings to a whole body once on creation, or corrects a rotation in each late
 * update, after other movement.
 */
#include "characters/body_utilities.h"

#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/rigidbody.h"

namespace {

template <class F>
void ForEachBody(engine::GameObject& root, F&& f) {
  std::vector<engine::Rigidbody*> bodies;
  root.GetComponentsInChildren(bodies, true);
  for (engine::Rigidbody* body : bodies) f(*body);
}

}  // namespace

void DisableCenterOfMass::OnCreate() {
  ForEachBody(gameObject(), [](engine::Rigidbody& body) { body.SetAutomaticCenterOfMass(false); });
}

void DisableKinematic::OnCreate() {
  ForEachBody(gameObject(), [](engine::Rigidbody& body) { body.SetKinematic(false); });
}

void LockRotation::OnLateUpdate() {
  const float yaw = engine::ToEuler(transform().rotation()).y;
  transform().SetRotation(engine::Euler(0, yaw, 0));
}

void RotationOverride::OnLateUpdate() {
  const engine::Vec3 d = transform().eulerAngles() - _rot;
  // Compares squared length, so 1e-10 means about 0.00001 degrees of difference; below that the
  // transform is left unwritten. The comparison is between angle numbers, not between the
  // orientations they describe.
  if (glm::dot(d, d) < 1e-10f) return;
  transform().SetEulerAngles(_rot);
}
