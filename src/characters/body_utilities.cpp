#include "characters/body_utilities.h"

#include <vector>

#include "platform/engine/core/game_object.h"
//LINK #include "platform/engine/physics/rigidbody.h"

void DisableCenterOfMass::OnCreate() {
  //LINK
}

void DisableKinematic::OnCreate() {
  //LINK
}

void LockRotation::OnLateUpdate() {
  const float yaw = engine::ToEuler(transform().rotation()).y;
  transform().SetRotation(engine::Euler(0, yaw, 0));
}

void RotationOverride::OnLateUpdate() {
  const engine::Vec3 current = transform().eulerAngles();
  const engine::Vec3 d = current - _rot;
  if (glm::dot(d, d) < 1e-10f) return;
  transform().SetEulerAngles(_rot);
}
