// A skin tile's two purchase buttons: buy with coins when the total covers the price, else unlock by a
// rewarded advertisement.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"

class ShopButton : public engine::Component {
 public:
  // Its child 1 carries the price label.
  engine::Ref<engine::GameObject> coinsBtn;
  engine::Ref<engine::GameObject> rewardedBtn;

  void Init(int currentPrice, int coins);
};
