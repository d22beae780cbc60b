// Hint objects shown one after another: the enemy's tutorial switch shows the next one and closes it.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"

class Tutorial : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> tutorialObjects;
  int tutorialPoint = 0;
  // The first hint about holding and throwing: where a level that teaches grabbing starts, so its
  // first hint is not the one about tapping.
  int grabbingHint = 1;

  void ShowTutorialHint();
  void CloseTutorialHint();
  // Moves the sequence on to `point` (never back), hiding the hint shown now.
  void SkipTo(int point);
};
