/*
 * Forwards the clip, staying silent while no manager exists yet.
 */
#include "ui/sound_player.h"

#include "game/game_manager.h"

void SoundPlayer::Play() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->soundManager) gm->soundManager->PlaySound(_clip);
}
