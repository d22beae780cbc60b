// The menu buttons of the game manager: panel switches, links, each followed by the click sound.

#include "game/game_manager.h"
#include "game/services_link.h"
#include "ui/sfx_controller.h"
#include "ui/shop.h"
#include "ui/ui_manager.h"

void GameManager::OpenSettings() {
  if (uiManager) uiManager->OnPanelChanged(Panel::Settings);
  ClickSound();
}

void GameManager::BackToMainMenu() {
  if (uiManager) uiManager->OnPanelChanged(Panel::MainMenu);
  ClickSound();
}

void GameManager::OpenShop() {
  // The shop gets this manager before its panel comes up, so the panel opens on a shop that
  // already has its manager.
  if (shopManager) shopManager->Init(this);
  if (uiManager) uiManager->OnPanelChanged(Panel::Shop);
  ClickSound();
}

void GameManager::OpenPrivacyPolicy() {
  ServicesLink::OpenUrl(PrivacyPolicyLink);
  ClickSound();
}

void GameManager::OpenRateUs() {
  // The package name is appended with nothing in between, so the link must end ready for it, as
  // the default ending in "id=" does.
  ServicesLink::OpenUrl(RateUsLink + ServicesLink::PackageIdentifier());
  ClickSound();
}

void GameManager::ClickSound() {
  if (soundManager) soundManager->PlaySound(SoundClip::click, 0.7f, true);
}
