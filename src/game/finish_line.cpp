/*
 * Ends the level in one of three ways, each started by a tag check on the object entering a
 * trigger. An ending plays the win particles, starts a routine of the game manager and raises the
 * finish event. The tower uses up one of its colliders per matching entry, and the number left
 * selects the step. The fight's trigger only arms it; ending it takes a separate call to WinFight.
 */
#include "game/finish_line.h"

#include <string>

#include "game/chest_manager.h"
#include "game/game_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/particle_system.h"
#include "ui/sfx_controller.h"

void FinishLine::PlayWinParticles() {
  for (auto& p : winParticles)
    if (p) p->Play();
}

void FinishLine::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(detectionTag)) OnFinishLine(&other.gameObject(), 0);
}

void FinishLine::OnFinishLine(engine::GameObject* /*player*/, int /*step*/) {
  engine::Log::Info("Flow : Finish Line : On Finish Line");
  // The line is the level's end, with its complete panel at once; when the level has already ended
  // (its last checkpoint's completion came first) the game manager's guard leaves that end alone.
  if (_gameManager) StartRoutine(_gameManager->FinishReached());
  PlayWinParticles();
  // With its collider off, the line is not crossed a second time through it.
  if (!colliders.empty() && colliders[0]) colliders[0]->SetEnabled(false);
  _onFinish.Invoke();
}

void FinishTower::OnStart() {
  std::vector<engine::Collider*> own;
  gameObject().GetComponents(own);
  // Replaces anything already in the list, so the object's own colliders set the number of steps.
  colliders.assign(own.begin(), own.end());
}

void FinishTower::OnTriggerEnter(engine::Collider& other) {
  if (colliders.empty() || !other.gameObject().CompareTag(detectionTag)) return;
  // The count is taken before the removal below: three colliders give steps 3, 2 and 1, so the
  // second entry shows the chest and the third opens it.
  OnFinishLine(&other.gameObject(), static_cast<int>(colliders.size()));
  if (colliders[0]) colliders[0]->SetEnabled(false);
  colliders.erase(colliders.begin());
}

void FinishTower::OnFinishLine(engine::GameObject* /*player*/, int step) {
  engine::Log::Info("Flow : Finish Tower : On Finish Line " + std::to_string(step));
  if (step == 2) {
    EnableChest();
  } else if (step == 1) {
    PlayWinParticles();
    if (_gameManager && _gameManager->soundManager)
      _gameManager->soundManager->PlaySound(SoundClip::unlock, 0.5f);
    OpenChest();
  }
}

void FinishTower::EnableChest() {
  // From here on the tower advances for the alternative tag instead of the first one.
  detectionTag = AlternativeDetectionTag;
  if (finalChest) finalChest->gameObject().SetActive(true);
}

void FinishTower::OpenChest() {
  if (finalChest) finalChest->OpenChest();
  if (_gameManager) StartRoutine(_gameManager->GameOver(true));
  _onFinish.Invoke();
}

void FinishFight::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(detectionTag)) return;
  // Armed once: the hero's entry starts the fight, later entries change nothing.
  engine::Log::Info("Flow : Finish Fight : Armed");
  if (engine::Collider* own = gameObject().GetComponent<engine::Collider>()) own->SetEnabled(false);
}

// The disabled collider is itself the armed state, so anything else that disables it also arms the
// fight. An object without a collider is never armed.
bool FinishFight::IsArmed() {
  engine::Collider* own = gameObject().GetComponent<engine::Collider>();
  return own && !own->enabled();
}

void FinishFight::WinFight() {
  engine::Log::Info("Flow : Finish Fight : Win Fight");
  PlayWinParticles();
  if (_gameManager) StartRoutine(_gameManager->GameOver(true));
  _onFinish.Invoke();
}
