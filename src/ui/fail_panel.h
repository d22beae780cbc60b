// The level-failed panel's skip: a rewarded advertisement loads the next level as if this one was won.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"

class GameManager;

class FailPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> skipLevelButton;
  engine::Ref<GameManager> gameManager;

  // Bound to the skip-level button.
  void OnReward();

 private:
  void OnSkipLevel();
};
