#include "game/finish_line.h"

#include "game/chest_manager.h"
#include "game/game_manager.h"
#include "platform/engine/core/game_object.h"
//LINK #include "platform/engine/physics/collider.h"
//LINK #include "platform/engine/render/particle_system.h"
//LINK #include "ui/sfx_controller.h"

void FinishLine::PlayWinParticles() {
  //LINK for (auto& p : winParticles) if (p) p->Play();
}

void FinishLine::OnTriggerEnter(engine::Collider& other) {
  (void)other;
  //LINK if (other.gameObject().CompareTag(detectionTag)) OnFinishLine(&other.gameObject(), 0);
}

void FinishLine::OnFinishLine(engine::GameObject* player, int step) {
  (void)player, (void)step;
  if (_gameManager) _gameManager->LevelComplete();
  PlayWinParticles();
  //LINK if (!colliders.empty() && colliders[0]) colliders[0]->SetEnabled(false);
}

void FinishTower::OnStart() {
  colliders.clear();
  //LINK gather
}

void FinishTower::OnTriggerEnter(engine::Collider& other) {
  (void)other;
  //LINK tower step
}

void FinishTower::OnFinishLine(engine::GameObject* player, int step) {
  (void)player;
  if (step == 2) {
    EnableChest();
  } else if (step == 1) {
    PlayWinParticles();
    //LINK sound unlock 0.5
    OpenChest();
  }
}

void FinishTower::EnableChest() {
  detectionTag = AlternativeDetectionTag;
  if (finalChest) finalChest->gameObject().SetActive(true);
}

void FinishTower::OpenChest() {
  if (finalChest) finalChest->OpenChest();
  if (_gameManager) StartRoutine(_gameManager->GameOver(true));
}

void FinishFight::OnTriggerEnter(engine::Collider& other) {
  (void)other;
  //LINK if (!other.gameObject().CompareTag(detectionTag)) return; disable own collider
}

void FinishFight::WinFight() {
  PlayWinParticles();
  if (_gameManager) StartRoutine(_gameManager->GameOver(true));
}
