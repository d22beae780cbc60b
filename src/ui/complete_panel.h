// The skin-unlock progress on the level-complete panel: each won level adds ten points towards the first
// locked skin; the tenth unlocks it.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

class Shop;

class CompletePanel : public engine::Component {
 public:
  engine::Ref<Shop> shop;
  std::vector<engine::Sprite> skinSprites;
  engine::Ref<engine::Image> unlockSkinImage;
  engine::Ref<engine::Image> unlockDummyImage;
  engine::Ref<engine::Text> percentageText;
  engine::Ref<engine::GameObject> skinUnlockedTitle;
  engine::Ref<engine::GameObject> skinUnlockedParticle;

  // Runs every time the panel becomes visible.
  void Init();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Tween fill_;
};
