// The skin shop: a row of tiles, each locked skin offering a coin purchase or a rewarded unlock; a tap
// previews the skin, and equips it when owned. The complete panel unlocks skins through it too.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/image.h"

class GameManager;
class ShopButton;

inline constexpr const char* kCurrentSkinKey = "CurrentSkin";
std::string SkinUnlockedKey(int index);  // "Skin" + N + "Unlocked"
std::string SkinStatusKey(int index);    // "Skin" + N + "Status"

class Shop : public engine::Component {
 public:
  engine::Ref<engine::Image> showHand;
  std::vector<engine::Sprite> skinSprites;
  std::vector<int> skinPrices;
  std::vector<engine::Ref<ShopButton>> shopButtons;
  engine::Ref<engine::GameObject> unlockParticle;
  int selectedSkin = 0;
  engine::Ref<GameManager> gameManager;

  void Init(GameManager* manager);
  void SelectSkin(int skinIndex);
  void OnUnlockByCoins(int index);
  void OnUnlockByRewardedAd(int index);
  void UnlockSkin(int index);
  // The lowest index whose skin is locked, or -1 when every skin is owned.
  int GetLockedSkinIndex() const;
  void RefreshShop();
  bool IsUnlocked(int index) const;

 protected:
  void OnCreate() override;

 private:
  void Preview(int skinIndex);
  engine::Tween previewAnimation_;
};
