/*
 * Gives the thrower an animator with a single idle state and one bool, so a test can read back
 * whether "RightShoot" is set.
 */
#include "arm_animator.h"

#include <memory>

#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/animator_controller.h"
#include "web/throwing_tutorial.h"

engine::Animator& AddArmAnimator(engine::GameObject& object, ThrowingTutorial& thrower) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddBool("RightShoot");
  controller->AddState("Idle", engine::AnimationClip("Idle", 1, true));
  auto& animator = object.AddComponent<engine::Animator>(controller);
  // The component belongs to the object, and the thrower is merely pointed at it.
  thrower.playerAnimator = &animator;
  return animator;
}

bool RightShoot(const engine::Animator& animator) {
  return animator.GetBool("RightShoot");
}
