/*
 * Shows one of a tile's two purchase buttons; a coin total equal to the price is enough for the
 * coin button.
 */
#include "ui/shop_button.h"

#include <string>

#include "platform/engine/ui/text.h"

void ShopButton::Init(int currentPrice, int coins) {
  if (coins < currentPrice) {
    if (coinsBtn) coinsBtn->SetActive(false);
    if (rewardedBtn) rewardedBtn->SetActive(true);
    return;
  }
  if (rewardedBtn) rewardedBtn->SetActive(false);
  if (!coinsBtn) return;
  engine::Transform& button = coinsBtn->transform();
  // Index 1 needs at least two children.
  if (button.childCount() > 1)
    if (auto* label = button.GetChild(1)->gameObject().GetComponent<engine::Text>())
      label->SetText(std::to_string(currentPrice));
  coinsBtn->SetActive(true);
}
