/*
 * Passes a matching clip event's number to FireEvent, which range-checks it while still signed, so
 * -1 raises nothing.
 */
#include "characters/animation_event.h"

void AnimationEvent::FireEvent(int eventIndex) {
  if (eventIndex < 0 || eventIndex >= static_cast<int>(_events.size())) return;
  _events[static_cast<std::size_t>(eventIndex)].Invoke();
}

void AnimationEvent::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.name == kFireEventName) FireEvent(event.intParameter);
}
