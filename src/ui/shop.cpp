/*
 * Runs the skin shop on top of the preferences, which hold the unlocked flags and the chosen skin.
 * Both ways of unlocking, coins and a rewarded ad, end in UnlockSkin, which stores the flag,
 * selects the skin and refreshes the tiles. Selecting previews any skin but saves and applies only
 * an unlocked one.
 */
#include "ui/shop.h"

#include "game/game_manager.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/ui_system.h"
#include "ui/sfx_controller.h"
#include "ui/shop_button.h"
#include "ui/ui_services.h"

using engine::Prefs;

// The index is part of the stored key (3 gives "Skin3Unlocked"), so reordering the skins would
// move players' unlocks to other skins.
std::string SkinUnlockedKey(int index) {
  return "Skin" + std::to_string(index) + "Unlocked";
}
std::string SkinStatusKey(int index) {
  return "Skin" + std::to_string(index) + "Status";
}

namespace {

SFXController* Sound(GameManager* gm) {
  if (!gm) gm = GameManager::instance.get();
  return gm ? gm->soundManager.get() : nullptr;
}

}  // namespace

void Shop::OnCreate() {
  // The complete panel may unlock a skin before the shop was ever opened in this scene.
  if (!gameManager) gameManager = GameManager::instance;
}

// A skin with no stored value counts as locked, index 0 included.
bool Shop::IsUnlocked(int index) const {
  return Prefs::GetInt(SkinUnlockedKey(index), 0) > 0;
}

void Shop::Init(GameManager* manager) {
  selectedSkin = Prefs::GetInt(kCurrentSkinKey, 0);
  gameManager = manager;
  // A stored index beyond the current skins falls back to 0 in memory; the preference itself is
  // left as it was.
  if (selectedSkin < 0 || selectedSkin >= static_cast<int>(skinSprites.size())) selectedSkin = 0;
  Preview(selectedSkin);
  RefreshShop();
}

void Shop::Preview(int skinIndex) {
  if (showHand && skinIndex >= 0 && skinIndex < static_cast<int>(skinSprites.size())) {
    showHand->sprite = skinSprites[skinIndex];
    // The preview pops each time it changes.
    previewAnimation_.Kill();
    engine::Transform& hand = showHand->transform();
    // Restarts from a fixed scale, so a pop cut short by the next one leaves no odd size behind.
    hand.SetLocalScale({0.85f, 0.85f, 1});
    previewAnimation_ = engine::TweenScale(hand, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
  }
  // Checked apart from the sprites, since the two lists may differ in length.
  if (skinIndex >= 0 && skinIndex < static_cast<int>(shopButtons.size()) && shopButtons[skinIndex]) {
    if (auto* ui = world().GetSystem<engine::UiSystem>())
      ui->SetSelected(&shopButtons[skinIndex]->gameObject());
  }
}

void Shop::RefreshShop() {
  GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
  const int coins = gm ? gm->totalCoins : Prefs::GetInt(kCoinsKey, kDefaultCoins);
  const int n = static_cast<int>(skinSprites.size());
  for (int i = 0; i < n; ++i) {
    // Only locked tiles are given their price and the coin total again; unlocked ones are left
    // alone.
    if (IsUnlocked(i)) continue;
    engine::Log::Info("Skin " + std::to_string(i) + " is locked");
    if (i < static_cast<int>(shopButtons.size()) && shopButtons[i] && i < static_cast<int>(skinPrices.size()))
      shopButtons[i]->Init(skinPrices[i], coins);
  }
}

void Shop::SelectSkin(int skinIndex) {
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::click, 0.5f);
  Preview(skinIndex);
  // A locked skin stays a preview: the stored choice and the player's look do not change.
  if (!IsUnlocked(skinIndex)) return;
  Prefs::SetInt(kCurrentSkinKey, skinIndex);
  selectedSkin = skinIndex;
  GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
  if (gm) gm->ApplyPlayerSkin();
}

void Shop::UnlockSkin(int index) {
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::unlock, 0.5f);
  if (unlockParticle) unlockParticle->SetActive(true);
  engine::Log::Info("Index: " + std::to_string(index));
  // Must be stored before SelectSkin below, which reads the flag and would otherwise stop at the
  // preview.
  Prefs::SetInt(SkinUnlockedKey(index), 1);
  if (index >= 0 && index < static_cast<int>(shopButtons.size()) && shopButtons[index]) {
    ShopButton& tile = *shopButtons[index];
    if (tile.rewardedBtn) tile.rewardedBtn->SetActive(false);
    if (tile.coinsBtn) tile.coinsBtn->SetActive(false);
  }
  SelectSkin(index);
  RefreshShop();
}

void Shop::OnUnlockByCoins(int index) {
  if (index < 0 || index >= static_cast<int>(skinPrices.size())) return;
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::click, 0.5f);
  GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
  // The price is passed as a negative change: a skin priced 500 sends -500. It comes before
  // UnlockSkin so that the refresh there follows the payment.
  if (gm) gm->SaveResources(kCoinsKey, -skinPrices[index]);
  UnlockSkin(index);
}

void Shop::OnUnlockByRewardedAd(int index) {
  if (auto* sound = Sound(gameManager.get())) sound->PlaySound(SoundClip::click, 0.5f);
  engine::Ref<Shop> self(this);
  UiServices::ShowRewarded(
      [self, index] {
        // The unlock waits for this callback, and the shop may be gone by the time it runs.
        if (self) self->UnlockSkin(index);
      },
      "UnlockSkin" + std::to_string(index));
}

// Returns the lowest locked index, or -1 when every skin is unlocked or there are none.
int Shop::GetLockedSkinIndex() const {
  const int n = static_cast<int>(skinSprites.size());
  for (int i = 0; i < n; ++i)
    if (!IsUnlocked(i)) return i;
  return -1;
}
