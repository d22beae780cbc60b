/*
 * Keeps a plain list of animator pointers and walks it in each animation phase. Animators add
 * themselves when enabled and take themselves off when disabled or destroyed, which can happen in
 * the middle of a walk because events and IK callbacks run other code. Removal during a walk
 * leaves a null entry, so indices do not shift, and the nulls are swept out at the end.
 */
#include "platform/engine/anim/animation_system.h"

#include <algorithm>

#include "platform/engine/anim/animator.h"
#include "platform/engine/core/world.h"

namespace engine {

AnimationSystem& AnimationSystem::Ensure(World& world) {
  if (AnimationSystem* s = world.GetSystem<AnimationSystem>()) return *s;
  return world.AddSystem<AnimationSystem>();
}

void AnimationSystem::Register(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) != animators_.end()) return;
  if (animators_.capacity() == animators_.size())
    animators_.reserve(std::max<std::size_t>(16, animators_.size() * 2));
  animators_.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  if (iterating_) {
    *it = nullptr;
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

std::size_t AnimationSystem::animatorCount() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](const Animator* a) { return a != nullptr; }));
}

void AnimationSystem::OnAnimation(World& world) {
  const Time& time = world.time();
  const float dt = time.deltaTime();
  const float realDt = time.unscaledDeltaTime();
  // Fixed before the sweeps: animators registered meanwhile land past n, and access by index
  // survives a reallocation of the vector.
  const std::size_t n = animators_.size();
  iterating_ = true;
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i])
      a->EvaluatePose(a->updateMode == AnimatorUpdateMode::UnscaledTime ? realDt : dt);
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->DispatchEvents();
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->RunInverseKinematics();
  iterating_ = false;
  if (holes_) {
    std::erase(animators_, nullptr);
    holes_ = false;
  }
}

}  // namespace engine
