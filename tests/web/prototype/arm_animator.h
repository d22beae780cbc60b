// The thrower's arm animator for the prototype tests. Kept apart from the tests because the animation
// and input headers cannot be included in one file.
#pragma once

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class ThrowingTutorial;

// An animator on `object` whose controller declares the bool "RightShoot", handed to the thrower.
engine::Animator& AddArmAnimator(engine::GameObject& object, ThrowingTutorial& thrower);
bool RightShoot(const engine::Animator& animator);
