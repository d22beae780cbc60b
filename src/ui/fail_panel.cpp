/*
 * Hides the skip button, offers a rewarded advertisement and, from its callback, advances the
 * level before restarting the game.
 */
#include "ui/fail_panel.h"

#include "game/game_manager.h"
#include "ui/sfx_controller.h"
#include "ui/ui_services.h"

void FailPanel::OnReward() {
  GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
  if (gm && gm->soundManager) gm->soundManager->PlaySound(SoundClip::click, 0.5f);
  if (skipLevelButton) skipLevelButton->SetActive(false);
  // The callback may outlive the panel, so it checks this Ref before using it.
  engine::Ref<FailPanel> self(this);
  UiServices::ShowRewarded(
      [self] {
        if (self) self->OnSkipLevel();
      },
      "SkipLevelReward");
}

void FailPanel::OnSkipLevel() {
  GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
  if (!gm) return;
  gm->NextLevel();
  gm->RestartGame();
}
