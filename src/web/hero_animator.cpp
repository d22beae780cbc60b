/*
 * Turns parameter names into animator ids and passes triggers and bools on to an animator,
 * skipping a null one.
 */
#include "web/hero_animator.h"

#include "platform/engine/anim/animator.h"

int HeroAnimatorHash(std::string_view name) {
  return engine::Animator::StringToHash(name);
}

void HeroAnimatorTrigger(engine::Animator* animator, int id) {
  if (animator) animator->SetTrigger(id);
}

void HeroAnimatorBool(engine::Animator* animator, int id, bool value) {
  if (animator) animator->SetBool(id, value);
}
