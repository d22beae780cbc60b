// Keeps exactly one interface input handler when a scene that brings its own is loaded: when enabled,
// it switches its own handler off if another one is already active, otherwise on.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

class EventSystemEnabler final : public engine::Component {
 public:
  // The interface input handler and its input module next to this component.
  engine::Ref<engine::Component> eventSystem;
  engine::Ref<engine::Component> inputModule;

 protected:
  void OnEnable() override;

 private:
  bool AnotherEventSystemActive() const;
};
