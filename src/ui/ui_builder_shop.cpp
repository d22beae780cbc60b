// The skin shop: the worn skin on show, a tile per skin with its coin and ad offers, and BACK.
#include <string>

#include "game/game_manager.h"
#include "platform/engine/ui/selection_highlight.h"
#include "ui/detail/ui_builder_detail.h"
#include "ui/shop.h"
#include "ui/shop_button.h"

namespace ui_builder_detail {

// Puts a Shop on the panel and builds one tile per sprite in ui.skinSprites. The sprite's index is
// the skin number throughout: it picks the portrait and the price, and it is what the click
// handlers pass to the Shop.
void BuildShop(Builder& b, GameObject& panel, GameUi& ui) {
  const UiConfig& c = b.cfg_;
  Transform* p = &panel.transform();
  b.Backdrop(p, {0.04f, 0.06f, 0.20f, 0.95f}, {0.14f, 0.22f, 0.55f, 0.85f});
  b.ShadowLabel(p, "Title", "SKINS", c.titleFontSize, c.text, At({0.5f, 1}, {0, -250}, {900, 150}));

  b.Picture(p, "Spotlight", At({0.5f, 1}, {0, -625}, {520, 520}), ui_art::Circle(300), {1, 1, 1, 0.12f});
  // front() needs at least one sprite, so ui.skinSprites must be filled before this runs.
  GameObject& hand = b.Picture(p, "ShowHand", At({0.5f, 1}, {0, -625}, {400, 460}), ui.skinSprites.front());
  hand.GetComponent<Image>()->preserveAspect = true;

  Shop& shop = panel.AddComponent<Shop>();
  shop.showHand = hand.GetComponent<Image>();
  shop.skinSprites = ui.skinSprites;
  shop.skinPrices = c.skinPrices;

  const int count = static_cast<int>(ui.skinSprites.size());
  const int columns = 3;
  const Vec2 tileSize{300, 340};
  const float gap = 30;
  // The click handlers hold this reference instead of a plain pointer and test it before each
  // call.
  engine::Ref<Shop> shopRef(&shop);
  for (int i = 0; i < count; ++i) {
    // Tiles fill rows of three, centred on the panel, 330 apart across and 370 down. Skin 4 has
    // row 1 and col 1, which puts it at x 0 and y 520; skin 0 is at x -330 and y 890.
    const int row = i / columns, col = i % columns;
    // Above the back button, which keeps clear of the banner along the bottom edge.
    const Vec2 pos{(col - 1) * (tileSize.x + gap), 890 - row * (tileSize.y + gap)};
    GameObject& tile = b.Node(p, "Tile" + std::to_string(i), At({0.5f, 0}, pos, tileSize));
    // The 300 and 340 repeat tileSize, so change them together or the card art no longer matches
    // its rectangle.
    b.Img(tile, ui_art::RoundedRect(300, 340, c.cornerRadius), c.card, true);
    engine::Button& select = tile.AddComponent<engine::Button>();
    engine::SelectionHighlight& glow = tile.AddComponent<engine::SelectionHighlight>();
    glow.color = c.coin;
    glow.thickness = 10;
    glow.glowLayers = 2;
    b.Picture(&tile.transform(), "Portrait", At({0.5f, 1}, {0, -130}, {200, 230}), ui.skinSprites[i]);

    // The coin and ad offers share one position and size at the foot of the tile. Both start
    // inactive, and ShopButton receives both, so that at most one should be switched on at a time.
    GameObject& coinsBtn = b.Pill(&tile.transform(), "CoinsBtn", At({0.5f, 0}, {0, 52}, {250, 84}), c.play);
    // The pill has a button of its own, so it must be hit itself; otherwise the press would belong
    // to the tile's select button.
    coinsBtn.GetComponent<Image>()->raycastTarget = true;
    b.Picture(&coinsBtn.transform(), "Coin", At({0, 0.5f}, {40, 0}, {62, 62}), ui_art::Coin(62));
    // The price is read without a bounds check: skinPrices must be at least as long as
    // skinSprites. UiConfig fits the prices to its own skins, so the sprites must follow the same
    // list.
    b.Label(&coinsBtn.transform(), "Price", std::to_string(c.skinPrices[i]), c.smallFontSize * 1.1f, c.text,
            At({0.5f, 0.5f}, {24, 0}, {170, 80}));
    engine::Button& buy = coinsBtn.AddComponent<engine::Button>();
    coinsBtn.SetActive(false);

    GameObject& adBtn = b.Pill(&tile.transform(), "RewardedBtn", At({0.5f, 0}, {0, 52}, {250, 84}), c.reward);
    adBtn.GetComponent<Image>()->raycastTarget = true;
    b.Picture(&adBtn.transform(), "Ad", At({0, 0.5f}, {44, 0}, {62, 62}),
              ui_art::IconSprite(Icon::Video, 62));
    b.Label(&adBtn.transform(), "Text", "FREE", c.smallFontSize * 1.1f, c.text,
            At({0.5f, 0.5f}, {24, 0}, {170, 80}));
    engine::Button& watch = adBtn.AddComponent<engine::Button>();
    adBtn.SetActive(false);

    ShopButton& offers = tile.AddComponent<ShopButton>();
    offers.coinsBtn = &coinsBtn;
    offers.rewardedBtn = &adBtn;
    // Pushed in loop order, so shopButtons[i] belongs to skin i.
    shop.shopButtons.push_back(&offers);

    // The index is captured by value, so each tile keeps its own number after the loop has moved
    // on.
    b.OnClick(select, [shopRef, i] {
      if (shopRef) shopRef->SelectSkin(i);
    });
    b.OnClick(buy, [shopRef, i] {
      if (shopRef) shopRef->OnUnlockByCoins(i);
    });
    b.OnClick(watch, [shopRef, i] {
      if (shopRef) shopRef->OnUnlockByRewardedAd(i);
    });
  }

  GameObject& particle = b.Picture(p, "UnlockParticle", At({0.5f, 1}, {0, -640}, {700, 700}),
                                   ui_art::Sparkle(256), {1.0f, 0.95f, 0.5f, 0.85f});
  particle.AddComponent<Celebration>();
  // Starts hidden, a little larger than the hand on show and almost centred on it; the Shop gets
  // the object through unlockParticle.
  particle.SetActive(false);
  shop.unlockParticle = &particle;

  engine::Button& back =
      b.Btn(p, "BackButton", At({0.5f, 0}, {0, 255}, {520, 160}), c.play, "BACK", Icon::Back);
  b.OnClick(back, [] {
    if (GameManager* gm = Live()) gm->BackToMainMenu();
  });
  ui.shopBackButton = &back;
  ui.shop = &shop;
}

}  // namespace ui_builder_detail
