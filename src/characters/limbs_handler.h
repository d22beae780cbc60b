// Pins a character's hands and feet to goal objects through the animator's inverse kinematics.
// Limbs without a goal are left to the animation.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

struct Limb {
  engine::Ref<engine::GameObject> GoalTarget;
  // 0 to 1.
  float PositionWeight = 1;
  float RotationWeight = 1;
};

class LimbsHandler : public engine::Component {
 public:
  Limb _leftFoot;
  Limb _rightFoot;
  Limb _leftHand;
  Limb _rightHand;
  engine::Ref<engine::Animator> _anim;

  void OnInverseKinematics(int layer) override;

 protected:
  void OnCreate() override;
};
