#include "ui/ui_start_rewards.h"

#include "game/game_manager.h"
#include "platform/engine/store/prefs.h"
#include "ui/sfx_controller.h"
#include "ui/ui_services.h"

using engine::Prefs;

namespace {

SFXController* Sound(GameManager* gm) {
  if (!gm) gm = GameManager::instance.get();
  return gm ? gm->soundManager.get() : nullptr;
}

}  // namespace

void UI_StartRewards::OnStart() {
  if (!gameManager) gameManager = GameManager::instance;
  engine::Ref<UI_StartRewards> self(this);
  if (AddUnitsBtn)
    AddUnitsBtn->onClick.Add([self] {
      if (self) self->OnAddUnits();
    });
  if (EarnCoinsBtn)
    EarnCoinsBtn->onClick.Add([self] {
      if (self) self->OnAddCoins();
    });
  LoadValues();
}

void UI_StartRewards::LoadValues() {
  addUnitsCount = Prefs::GetInt(kAddUnitsKey, 1);
  addUnitsLevel = Prefs::GetInt("AddUnitsLevel", 1);
  if (addUnitsText) addUnitsText->SetText(std::to_string(addUnitsLevel));
  earnCoinsCount = Prefs::GetInt(kEarnCoinsKey, 50);
  earnCoinsLevel = Prefs::GetInt("EarnCoinsLevel", 1);
  if (earnCoinsText) earnCoinsText->SetText(std::to_string(earnCoinsLevel));
}

void UI_StartRewards::SaveValue(const std::string& key, int value, int level) {
  Prefs::SetInt(key, value);
  Prefs::SetInt(key + "Level", level);
  LoadValues();
}

// Each upgrade is paid for by watching a rewarded advertisement. The pressed button stays locked while
// the advertisement plays; the grant opens it again. When no advertisement could be shown at all the
// ads layer has already told the player why, so the button opens at once for another try. An
// advertisement closed early pays nothing and leaves the button locked until the menu is rebuilt.
void UI_StartRewards::OnAddUnits() {
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::click, 0.5f);
  if (AddUnitsBtn) AddUnitsBtn->SetInteractable(false);
  engine::Ref<UI_StartRewards> self(this);
  const bool shown = UiServices::ShowRewarded(
      [self] {
        if (self) self->AddUnits(self->addUnitsCount);
      },
      kAddUnitsPlacement);
  if (!shown && AddUnitsBtn) AddUnitsBtn->SetInteractable(true);
}

void UI_StartRewards::OnAddCoins() {
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::click, 0.5f);
  if (EarnCoinsBtn) EarnCoinsBtn->SetInteractable(false);
  engine::Ref<UI_StartRewards> self(this);
  const bool shown = UiServices::ShowRewarded(
      [self] {
        if (self) self->AddCoins(kEarnCoinsStep);
      },
      kEarnCoinsPlacement);
  if (!shown && EarnCoinsBtn) EarnCoinsBtn->SetInteractable(true);
}

void UI_StartRewards::AddUnits(int /*amount*/) {
  if (auto* sound = Sound(gameManager.get()))
    sound->PlaySound(SoundClip::unlock, 0.75f, HapticFeedback::Success);
  if (AddUnitsBtn) AddUnitsBtn->SetInteractable(true);
  addUnitsLevel += 1;
  SaveValue(kAddUnitsKey, addUnitsCount, addUnitsLevel);
}

void UI_StartRewards::AddCoins(int amount) {
  GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
  if (auto* sound = Sound(gm)) sound->PlaySound(SoundClip::unlock, 0.75f, HapticFeedback::Success);
  if (gm) gm->SaveResources("Coins", amount);
  if (EarnCoinsBtn) EarnCoinsBtn->SetInteractable(true);
  earnCoinsCount += amount;
  earnCoinsLevel += 1;
  SaveValue(kEarnCoinsKey, earnCoinsCount, earnCoinsLevel);
}
