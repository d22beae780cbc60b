/*
 * Copies the position and rotation of each limb's goal into the animator whenever the inverse
 * kinematics callback runs, so a goal that moves is followed.
 */
#include "characters/limbs_handler.h"

#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"

namespace {

void Pin(engine::Animator& anim, engine::IKGoal goal, const Limb& limb) {
  if (!limb.GoalTarget) return;
  const engine::Transform& t = limb.GoalTarget->transform();
  anim.SetIKPositionWeight(goal, limb.PositionWeight);
  anim.SetIKRotationWeight(goal, limb.RotationWeight);
  anim.SetIKPosition(goal, t.position());
  anim.SetIKRotation(goal, t.rotation());
}

}  // namespace

void LimbsHandler::OnCreate() {
  // An animator assigned beforehand is kept; otherwise the one on this same object is used.
  if (!_anim) _anim = gameObject().GetComponent<engine::Animator>();
}

// The layer is ignored, so any layer that calls sets the same goals again.
void LimbsHandler::OnInverseKinematics(int) {
  engine::Animator* anim = _anim.get();
  if (!anim) return;
  Pin(*anim, engine::IKGoal::LeftFoot, _leftFoot);
  Pin(*anim, engine::IKGoal::RightFoot, _rightFoot);
  Pin(*anim, engine::IKGoal::LeftHand, _leftHand);
  Pin(*anim, engine::IKGoal::RightHand, _rightHand);
}
