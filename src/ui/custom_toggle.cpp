/*
 * Switches off the current image and enables the requested one, rejecting an index outside the
 * list.
 */
#include "ui/custom_toggle.h"

#include <string>

#include "platform/engine/log/log.h"

void CustomToggle::ToggleImage(int target) {
  const int n = static_cast<int>(targetImages.size());
  if (target < 0 || target >= n) {
    engine::Log::Error("CustomToggle: no image " + std::to_string(target) + " (it has " + std::to_string(n) +
                       ")");
    return;
  }
  // The old index is checked too, as currentTarget is public and the list may be shorter.
  if (currentTarget >= 0 && currentTarget < n && targetImages[currentTarget])
    targetImages[currentTarget]->SetEnabled(false);
  if (targetImages[target]) targetImages[target]->SetEnabled(true);
  currentTarget = target;
}
