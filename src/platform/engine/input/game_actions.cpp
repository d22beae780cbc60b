/*
 * Sets up the two actions on an input system. An action that already exists under one of the names
 * is left as it is, so its bindings and slow-tap time stay.
 */
#include "platform/engine/input/game_actions.h"

#include <string>

#include "platform/engine/input/input_system.h"

namespace engine {

void AddGameActions(InputSystem& input, const GameActionsConfig& config) {
  if (!input.FindAction(kFireAction)) {
    input.AddAction(std::string(kFireAction), InputActionType::Button)
        .AddBinding("pointer/press")
        .AddInteraction(InputInteraction::SlowTap(config.slowTapSeconds));
  }
  if (!input.FindAction(kLookAction))
    input.AddAction(std::string(kLookAction), InputActionType::Value).AddBinding("pointer/position");
}

}  // namespace engine
