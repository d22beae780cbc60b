/*
 * Forwards trigger and bool calls by parameter name, so callers need only a forward declaration of
 * the animator.
 */
#include "platform/engine/anim/animator.h"

namespace hero_anim {

bool IsTriggerSet(engine::Animator& animator, const char* name) {
  return animator.IsTriggerSet(name);
}
void ResetTrigger(engine::Animator& animator, const char* name) {
  animator.ResetTrigger(name);
}
bool GetBool(engine::Animator& animator, const char* name) {
  return animator.GetBool(name);
}

}  // namespace hero_anim
