// Internal to the bot: what its .cpp files share. Only src/app/autoplay*.cpp include this.
#pragma once

#include <cstdint>

#include "platform/engine/ui/button.h"

namespace app::detail {

// The bot's finger; far from the small ids touch screens hand out, so a real finger never shares it.
constexpr std::int64_t kFinger = 0x5b07;
// Buttons are pressed with another finger than the one that plays.
constexpr std::int64_t kButtonFinger = 0x5b08;

// Shown, enabled and interactable: a button a finger could press now.
inline bool Usable(const engine::Button* button) {
  return button && button->isActiveAndEnabled() && button->interactable();
}

}  // namespace app::detail
