// The web shooter's few calls on the hero's alternate animator, kept in their own file: the animation
// headers and the input headers each declare an engine::Key of their own and cannot meet in one file.
#pragma once

#include <string_view>

namespace engine {
class Animator;
}  // namespace engine

int HeroAnimatorHash(std::string_view name);
// Both do nothing without an animator.
void HeroAnimatorTrigger(engine::Animator* animator, int id);
void HeroAnimatorBool(engine::Animator* animator, int id, bool value);
