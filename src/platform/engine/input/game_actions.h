// The game's input actions: "fire", the primary pointer button with a slow-tap interaction, and
// "look", the primary pointer's screen position.
#pragma once

#include <string_view>

namespace engine {

class InputSystem;

inline constexpr std::string_view kFireAction = "fire";
inline constexpr std::string_view kLookAction = "look";

struct GameActionsConfig {
  // A release after at least this long reports performed, an earlier one canceled.
  float slowTapSeconds = 0.1f;
};

void AddGameActions(InputSystem& input, const GameActionsConfig& config = {});

}  // namespace engine
