// Set pieces at the end of the hero's path: a finish line that completes the level on entry, a tower
// that shows its chest and opens it step by step, and a fight won by a scene event.
#pragma once

#include <string>
#include <vector>

#include "game/gradient.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/object.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace engine

class GameManager;
class ChestManager;

class FinishLine : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Collider>> colliders;
  std::string detectionTag = "Player";
  std::vector<engine::Ref<engine::ParticleSystem>> winParticles;
  engine::Ref<GameManager> _gameManager;
  // Raised when the piece ends the level (the line crossed, the tower's chest opened, the fight won), so
  // the scene can turn its cameras to the finish.
  engine::Event<> _onFinish;

  void OnTriggerEnter(engine::Collider& other) override;
  virtual void OnFinishLine(engine::GameObject* player, int step);

 protected:
  void PlayWinParticles();
};

class FinishTower : public FinishLine {
 public:
  Gradient stairsGradient;
  std::string AlternativeDetectionTag = "Chest";
  engine::Ref<ChestManager> finalChest;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnFinishLine(engine::GameObject* player, int step) override;
  void EnableChest();
  void OpenChest();

 protected:
  void OnStart() override;
};

class FinishFight : public FinishLine {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void WinFight();
  // The hero has entered the fight's volume.
  bool IsArmed();
};
