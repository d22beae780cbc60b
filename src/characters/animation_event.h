// Relays the events of an object's animation clips to designer-wired events: a clip event named
// "FireEvent" carries the index of the event to raise in its integer parameter.
#pragma once

#include <vector>

#include "platform/engine/anim/animator.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"

inline constexpr const char* kFireEventName = "FireEvent";

class AnimationEvent : public engine::Component, public engine::AnimationEventReceiver {
 public:
  std::vector<engine::Event<>> _events;

  // An index outside the list is ignored.
  void FireEvent(int eventIndex);

  void OnAnimationEvent(const engine::AnimationEvent& event) override;
};
