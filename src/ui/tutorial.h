// Hint objects shown one after another: the enemy's tutorial switch shows the next one and closes it.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"

class Tutorial : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> tutorialObjects;
  int tutorialPoint = 0;

  void ShowTutorialHint();
  void CloseTutorialHint();
};
