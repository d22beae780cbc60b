// A level's own logic: the hero's path, its checkpoints with their enemies and hostage, when a
// checkpoint is cleared, sending the hero on, and the level's completion.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
}

class Enemy;
class Hostage;
class ChestManager;
class GameManager;

struct Checkpoint {
  std::vector<engine::Ref<Enemy>> enemies;
  engine::Ref<::Hostage> Hostage;
};

class LevelInfo : public engine::Component {
 public:
  bool cannotGrab = false;
  int currentCheckpoint = 0;
  // Transforms are reached through their objects (a safe reference needs an object).
  engine::Ref<engine::GameObject> helicopter;
  // The path object of the level; its children, in order, are the waypoints.
  engine::Ref<engine::GameObject> playerPath;
  std::vector<int> stoppingWaypoints;
  std::vector<int> jumpingWaypoints;
  std::vector<Checkpoint> totalCheckpoints;
  engine::Ref<ChestManager> treasureChest;
  engine::Ref<GameManager> gameManager;
  bool isTutorial = false;
  int lastCheckPoint = 0;

  void InitCheckpoints();
  void Init(GameManager* gameManager);
  void InitCheckpoint(int checkpointIndex);
  void StartCheckpoint();
  void InspectCheckpoint();
  void RemoveEnemyFromList(Enemy* enemy);
  void OnPlayerDeath();
  void HeliCopterFly();
  void HostagesFinalPos();
  void StopTutorial() { isTutorial = false; }
  engine::Ref<engine::GameObject> GetPlayerPath() const { return playerPath; }
  const std::vector<int>& GetPlayerStoppingPoints() const { return stoppingWaypoints; }
  const std::vector<int>& GetPlayerJumpingPoints() const { return jumpingWaypoints; }

  // The completion routine (hostages to the helicopter, then the level is won).
  engine::Routine GameComplete();

 private:
  void MovePlayerToNextCheckpoint();
  bool ifCheckpointCleared();
  void ifAllCheckpointsCleared();
  void InitEnemy(Enemy& enemy, bool tutorialSteps);

  // Set once the completion has begun: the delayed inspections of the last checkpoint's enemies
  // would otherwise start it again, each running the hostages to the helicopter anew.
  bool completing_ = false;
};
