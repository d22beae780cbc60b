/*
 * Decides on enabling whether this component's input handler runs, by looking for an active one
 * under another enabler.
 */
#include "services/event_system_enabler.h"

#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui_input_bridge.h"

bool EventSystemEnabler::AnotherEventSystemActive() const {
  std::vector<EventSystemEnabler*> all;
  world().FindComponents(all);
  for (EventSystemEnabler* other : all) {
    // Skipping itself matters: its own handler may already be active and would otherwise count as
    // the rival that switches it off.
    if (other == this || !other->isActiveAndEnabled()) continue;
    if (other->eventSystem && other->eventSystem->isActiveAndEnabled()) return true;
  }
  return false;
}

void EventSystemEnabler::OnEnable() {
  const bool own = !AnotherEventSystemActive();
  if (eventSystem) eventSystem->SetEnabled(own);
  if (inputModule) inputModule->SetEnabled(own);
  // The pointer feed itself is one engine system per world.
  if (own && !world().GetSystem<engine::UiInputBridge>()) world().AddSystem<engine::UiInputBridge>();
}
