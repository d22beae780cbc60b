/*
 * Carries one level from its first enemy to its win or loss. InitCheckpoints gives the enemies
 * their target, StartCheckpoint wakes those of the current stop, and InspectCheckpoint tests
 * whether they are beaten and sends the hero on. currentCheckpoint ties these together: it picks
 * the enemies to wake, remove and test, and a cleared stop moves it forward. Win and loss both end
 * in the manager's GameOver routine.
 */
#include "game/level_info.h"

#include <algorithm>

#include "characters/enemy.h"
#include "characters/hostage.h"
#include "game/chest_manager.h"
#include "game/game_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/tween/tween.h"
#include "player/camera_manager.h"
#include "player/focus_panel.h"
#include "player/player_controller.h"
#include "ui/sfx_controller.h"

void LevelInfo::Init(GameManager* manager) {
  gameManager = manager;
  InitCheckpoints();
}

// The target is null when there is no manager or player yet. tutorialSteps is true from
// InitCheckpoints and false from InitCheckpoint, so setting a single stop up again brings up no
// markers.
void LevelInfo::InitEnemy(Enemy& enemy, bool tutorialSteps) {
  engine::Transform* target =
      gameManager && gameManager->playerController ? &gameManager->playerController->transform() : nullptr;
  enemy.Init(target, this, gameManager.get());
  if (!tutorialSteps || !isTutorial) return;
  engine::GameObject* panel =
      gameManager && gameManager->focusPanel ? &gameManager->focusPanel->gameObject() : nullptr;
  enemy.InitFocusObject(panel);
  enemy.StartFocus();
}

void LevelInfo::InitCheckpoints() {
  for (Checkpoint& checkpoint : totalCheckpoints)
    for (auto& enemy : checkpoint.enemies)
      if (enemy) InitEnemy(*enemy, true);
  // The markers share one panel, and the last to focus holds it: the first stop's markers take it
  // back, as that is where the hero halts first.
  if (isTutorial && !totalCheckpoints.empty())
    for (auto& enemy : totalCheckpoints.front().enemies)
      if (enemy) enemy->StartFocus();
}

void LevelInfo::InitCheckpoint(int checkpointIndex) {
  if (checkpointIndex < 0 || checkpointIndex >= static_cast<int>(totalCheckpoints.size())) return;
  for (auto& enemy : totalCheckpoints[checkpointIndex].enemies)
    if (enemy) InitEnemy(*enemy, false);
}

void LevelInfo::StartCheckpoint() {
  const int count = static_cast<int>(totalCheckpoints.size());
  // The chest opens as the last stop begins, so with three checkpoints at index 2. A level with a
  // single checkpoint leaves it shut.
  if (count >= 2 && currentCheckpoint == count - 1 && treasureChest) treasureChest->OpenChest();
  if (currentCheckpoint < 0 || currentCheckpoint >= count) return;
  // A copy: waking an enemy may kill it, and a death takes it out of the list.
  std::vector<engine::Ref<Enemy>> enemies = totalCheckpoints[currentCheckpoint].enemies;
  for (auto& enemy : enemies) {
    if (!enemy) continue;
    if (gameManager && gameManager->playerController)
      gameManager->playerController->AddTarget(enemy->LookAtTarget.get());
    enemy->StartAttack();
    if (isTutorial) enemy->StartFocus();
  }
}

void LevelInfo::InspectCheckpoint() {
  engine::Log::Info("Flow : Level Info : Inspect Checkpoint");
  // The test changes state: a true answer has already moved currentCheckpoint on or begun the
  // completion. Calling it just to look would skip ahead.
  if (ifCheckpointCleared()) MovePlayerToNextCheckpoint();
}

void LevelInfo::MovePlayerToNextCheckpoint() {
  if (!gameManager || gameManager->isGameover) return;
  if (gameManager->playerController) gameManager->playerController->ResumePlayer();
}

bool LevelInfo::ifCheckpointCleared() {
  engine::Log::Info("Flow /: Level Info /: If Checkpoint Cleared");
  const int count = static_cast<int>(totalCheckpoints.size());
  // No checkpoint at this index counts as an empty one. An empty list is no win: the enemies of a
  // checkpoint leave it as they die, so every fought checkpoint ends empty. The level is complete when
  // its end says so, and until then the aim must go on locking on.
  const bool inRange = currentCheckpoint >= 0 && currentCheckpoint < count;
  if (!inRange || totalCheckpoints[currentCheckpoint].enemies.empty()) {
    ifAllCheckpointsCleared();
    return true;
  }
  // Empty references count as beaten, like enemies still listed in the dead state; one other enemy
  // is enough to hold the hero here.
  for (auto& enemy : totalCheckpoints[currentCheckpoint].enemies)
    if (enemy && enemy->currentState != state::dead) return false;
  ifAllCheckpointsCleared();
  return true;
}

void LevelInfo::ifAllCheckpointsCleared() {
  const int count = static_cast<int>(totalCheckpoints.size());
  // With three checkpoints, clearing index 0 or 1 moves on, and clearing index 2 begins the
  // completion. With none, 0 >= -1 holds and the level completes at the first inspection.
  if (currentCheckpoint >= count - 1) {
    if (completing_) return;
    completing_ = true;
    engine::Log::Info("Flow : Level Info : If All Checkpoints Cleared");
    StartRoutine(GameComplete());
    return;
  }
  Checkpoint& checkpoint = totalCheckpoints[currentCheckpoint];
  if (checkpoint.Hostage) {
    // Remembered before currentCheckpoint moves on, because HostagesFinalPos runs four seconds
    // later and must still find this stop's hostage.
    lastCheckPoint = currentCheckpoint;
    checkpoint.Hostage->HappyMoodOn();
    if (!gameManager || !gameManager->hostageHitWeb)
      Invoke("HostagesFinalPos", 4.0f, [this] { HostagesFinalPos(); });
  }
  currentCheckpoint += 1;
}

engine::Routine LevelInfo::GameComplete() {
  const bool annoying = gameManager && gameManager->Annoying;
  if (!annoying) {
    co_await engine::WaitSeconds{1.7f};
    // The runs are started without waiting for them, so the hostages set off together and the win
    // follows one second later, wherever they have got to.
    for (Checkpoint& checkpoint : totalCheckpoints)
      if (checkpoint.Hostage) StartRoutine(checkpoint.Hostage->MoveToHeli());
    co_await engine::WaitSeconds{1.0f};
  } else {
    engine::Log::Info("Flow : Level Info : Game Complete");
    if (gameManager->soundManager)
      gameManager->soundManager->PlaySound(SoundClip::complete, 0.75f, HapticFeedback::Success);
    co_await engine::WaitSeconds{1.0f};
  }
  if (gameManager) StartRoutine(gameManager->GameOver(true));
}

// Looks in the current checkpoint alone; an enemy of another stop stays listed. The erase shifts
// the vector, so a loop that can lead here must walk a copy, as StartCheckpoint does.
void LevelInfo::RemoveEnemyFromList(Enemy* enemy) {
  if (currentCheckpoint < 0 || currentCheckpoint >= static_cast<int>(totalCheckpoints.size())) return;
  auto& enemies = totalCheckpoints[currentCheckpoint].enemies;
  auto it = std::find_if(enemies.begin(), enemies.end(),
                         [enemy](const engine::Ref<Enemy>& e) { return e.get() == enemy; });
  if (it != enemies.end()) enemies.erase(it);
}

void LevelInfo::OnPlayerDeath() {
  if (gameManager) StartRoutine(gameManager->GameOver(false));
}

void LevelInfo::HeliCopterFly() {
  if (!helicopter) return;
  engine::Log::Info("Flow : Level Info : Helicopter Fly");
  // The lift-off is the level's last sight: the rig's second ending view watches it.
  if (CameraManager* cameras = world().FindComponent<CameraManager>())
    cameras->OnCameraChanged(CameraState::Ending2);
  engine::TweenLocalPositionY(helicopter->transform(), 15.0f, 3.0f).SetEase(engine::Ease::Linear);
}

void LevelInfo::HostagesFinalPos() {
  if (lastCheckPoint < 0 || lastCheckPoint >= static_cast<int>(totalCheckpoints.size())) return;
  auto& hostage = totalCheckpoints[lastCheckPoint].Hostage;
  if (!hostage) return;
  engine::GameObject& object = hostage->gameObject();
  // Hidden first, so the jump to the waiting place is not seen. Without a pos the hostage stays
  // hidden where it stood.
  object.SetActive(false);
  if (hostage->pos) object.transform().SetPosition(hostage->pos->transform().position());
}
