/*
 * Checks how the skin shop offers, sells and equips skins, and how the level-complete panel fills
 * up progress towards the next locked one. Both sides meet in the saved preferences: an unlock
 * flag and a progress number per skin, the equipped skin and the coin total. Shop tests build the
 * tiles with MakeShop and then call Open, which must come second because it initialises the shop
 * that was just wired. The complete-panel tests reuse that shop but never open it, since an unlock
 * has to work there too.
 */
#include "ui/shop.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "ui/complete_panel.h"
#include "ui/shop_button.h"
#include "ui_test_fixture.h"

namespace {

using engine::Prefs;

class ShopTest : public UiSceneTest {
 protected:
  SFXController& sound = MakeSound();
  GameManager& gm = MakeGameManager(&sound);
  Shop* shop = nullptr;
  std::vector<ShopButton*> tiles;

  // Skin 0 is owned; the others are priced 100, 150, 50, 300.
  void MakeShop(int skins = 5) {
    // One price per skin, so MakeShop can be asked for at most five skins.
    const int prices[] = {0, 100, 150, 50, 300};
    engine::GameObject& panel = world.CreateObject("ShopPanel");
    // MakeShop leaves the panel inactive; the tests work on the shop through direct calls.
    panel.SetActive(false);
    shop = &panel.AddComponent<Shop>();
    shop->showHand = &world.CreateObject("Hand", &panel.transform()).AddComponent<engine::Image>();
    shop->unlockParticle = &world.CreateObject("Particle", &panel.transform());
    shop->unlockParticle->SetActive(false);
    for (int i = 0; i < skins; ++i) {
      auto sprite = std::make_shared<engine::Rgba8Image>();
      shop->skinSprites.push_back(sprite);
      shop->skinPrices.push_back(prices[i]);
      engine::GameObject& tile = world.CreateObject("Tile" + std::to_string(i), &panel.transform());
      ShopButton& b = tile.AddComponent<ShopButton>();
      b.coinsBtn = &world.CreateObject("Coins", &tile.transform());
      // The icon has to be created before the price: Price() takes the text from child 1.
      world.CreateObject("Icon", &b.coinsBtn->transform());
      world.CreateObject("Price", &b.coinsBtn->transform()).AddComponent<engine::Text>();
      b.rewardedBtn = &world.CreateObject("Ad", &tile.transform());
      // Both offers start hidden, so a tile the shop leaves alone shows neither, which is what
      // NoOffer expects.
      b.coinsBtn->SetActive(false);
      b.rewardedBtn->SetActive(false);
      shop->shopButtons.push_back(&b);
      tiles.push_back(&b);
    }
    Prefs::SetInt(SkinUnlockedKey(0), 1);
  }

  std::string Price(int i) {
    return tiles[i]->coinsBtn->transform().GetChild(1)->gameObject().GetComponent<engine::Text>()->text();
  }
  // Exactly one of the two offers may show on a locked tile. If both were visible, none of these
  // three helpers would return true.
  bool CoinOffer(int i) { return tiles[i]->coinsBtn->activeSelf() && !tiles[i]->rewardedBtn->activeSelf(); }
  bool AdOffer(int i) { return !tiles[i]->coinsBtn->activeSelf() && tiles[i]->rewardedBtn->activeSelf(); }
  bool NoOffer(int i) { return !tiles[i]->coinsBtn->activeSelf() && !tiles[i]->rewardedBtn->activeSelf(); }
  // The coins are stored before the manager reloads, and the shop is initialised last. The manager
  // keeps its own totalCoins, so a changed preference alone would not be enough.
  void Open(int coins) {
    Prefs::SetInt(kCoinsKey, coins);
    gm.LoadResources();
    shop->Init(&gm);
  }
};

// With 120 coins the skins at 100 and 50 can be bought, while those at 150 and 300 offer the
// advertisement.
TEST_F(ShopTest, OffersFollowTheCoinTotalAndABuyRefreshesThem) {
  MakeShop();
  Open(120);
  EXPECT_TRUE(CoinOffer(1));
  EXPECT_EQ(Price(1), "100");
  EXPECT_TRUE(AdOffer(2));
  EXPECT_TRUE(CoinOffer(3));
  EXPECT_TRUE(AdOffer(4));
  EXPECT_TRUE(NoOffer(0));  // owned tiles are left alone
  EXPECT_TRUE(log.Contains("Skin 1 is locked"));
  EXPECT_FALSE(log.Contains("Skin 0 is locked"));

  // Buying takes 120 down to 20 in both the preference and the manager, unlocks the skin, equips
  // it and re-evaluates the other tiles.
  shop->OnUnlockByCoins(1);
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 20);
  EXPECT_EQ(gm.totalCoins, 20);
  EXPECT_EQ(Prefs::GetInt(SkinUnlockedKey(1)), 1);
  EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey), 1);
  EXPECT_TRUE(NoOffer(1));
  EXPECT_TRUE(AdOffer(2));
  EXPECT_TRUE(AdOffer(3));  // 50 is now more than the 20 left
  EXPECT_TRUE(AdOffer(4));
  EXPECT_TRUE(shop->unlockParticle->activeSelf());
  EXPECT_TRUE(log.Contains("Index: 1"));
}

// The comparison includes equality: a price of 100 can be paid with exactly 100 coins. Opening the
// shop a second time works out the offers afresh.
TEST_F(ShopTest, NinetyNineCoinsOfferOnlyTheAdvertisement) {
  MakeShop();
  Open(99);
  EXPECT_TRUE(AdOffer(1));
  Open(100);
  EXPECT_TRUE(CoinOffer(1));
}

// Selecting a locked skin changes the picture of the hand only. Neither the stored skin nor
// selectedSkin may follow, or a player could equip a skin without owning it.
TEST_F(ShopTest, ALockedTileOnlyPreviews) {
  MakeShop();
  Open(50);
  shop->SelectSkin(2);
  EXPECT_EQ(shop->showHand->sprite, shop->skinSprites[2]);
  EXPECT_FALSE(Prefs::HasKey(kCurrentSkinKey));
  EXPECT_EQ(shop->selectedSkin, 0);
  shop->SelectSkin(0);
  // The fallback of -1 tells a stored 0 apart from a missing key.
  EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey, -1), 0);
}

TEST_F(ShopTest, RewardedUnlockAsksWithTheSkinsPlacementAndUnlocksOnlyWhenGranted) {
  MakeShop();
  Open(0);
  adAnswer = Ad::Refuse;
  // The placement name ends in the skin's index, so each skin has its own. A refused request
  // leaves the skin locked and can simply be repeated.
  shop->OnUnlockByRewardedAd(4);
  EXPECT_EQ(rewardedRequests, std::vector<std::string>{"UnlockSkin4"});
  EXPECT_FALSE(shop->IsUnlocked(4));
  adAnswer = Ad::Grant;
  shop->OnUnlockByRewardedAd(4);
  EXPECT_TRUE(shop->IsUnlocked(4));
  EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey), 4);
}

TEST_F(ShopTest, LockedIndexIsTheLowestAndMinusOneWhenAllAreOwned) {
  MakeShop(3);
  Prefs::SetInt(SkinUnlockedKey(2), 1);
  EXPECT_EQ(shop->GetLockedSkinIndex(), 1);
  Prefs::SetInt(SkinUnlockedKey(1), 0);  // zero and below mean locked
  EXPECT_EQ(shop->GetLockedSkinIndex(), 1);
  Prefs::SetInt(SkinUnlockedKey(1), 1);
  EXPECT_EQ(shop->GetLockedSkinIndex(), -1);
}

// Index 7 is outside a list of three skins, so the shop falls back to skin 0 in memory and leaves
// the preference as it was.
TEST_F(ShopTest, AStoredSkinOutsideTheListCountsAsTheFirst) {
  MakeShop(3);
  Prefs::SetInt(kCurrentSkinKey, 7);
  Open(0);
  EXPECT_EQ(shop->selectedSkin, 0);
  EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey), 7);  // not rewritten
  EXPECT_EQ(shop->showHand->sprite, shop->skinSprites[0]);
}

// ---- The skin progress of the complete panel ----

class CompletePanelTest : public ShopTest {
 protected:
  CompletePanel* panel = nullptr;
  engine::GameObject* panelObject = nullptr;

  void MakePanel() {
    MakeShop();
    panelObject = &world.CreateObject("Complete");
    // Activating the object is what starts the panel's progress, so it stays off until every field
    // below is set.
    panelObject->SetActive(false);
    panel = &panelObject->AddComponent<CompletePanel>();
    panel->shop = shop;
    panel->skinSprites = shop->skinSprites;
    panel->unlockSkinImage =
        &world.CreateObject("Skin", &panelObject->transform()).AddComponent<engine::Image>();
    auto& dummy = world.CreateObject("Dummy", &panelObject->transform());
    panel->unlockDummyImage = &dummy.AddComponent<engine::Image>();
    dummy.SetActive(false);
    panel->percentageText =
        &world.CreateObject("Percent", &panelObject->transform()).AddComponent<engine::Text>();
    panel->skinUnlockedTitle = &world.CreateObject("Title", &panelObject->transform());
    panel->skinUnlockedParticle = &world.CreateObject("Particle", &panelObject->transform());
    panel->skinUnlockedTitle->SetActive(false);
    panel->skinUnlockedParticle->SetActive(false);
  }
  // One won level: the panel is shown, runs its fill, and goes away with the scene.
  void ShowOnce() {
    panelObject->SetActive(true);
    // The fill is complete within 1.6 s, so the final percentage can be read afterwards.
    Step(1.6f);
    panelObject->SetActive(false);
  }
};

// Each showing adds 10 to the first locked skin. The tenth reaches 100 and unlocks it but does not
// store the 100, so the key keeps 90 for good.
TEST_F(CompletePanelTest, TenWonLevelsStoreTenToNinetyAndUnlockTheSkin) {
  MakePanel();
  for (int level = 1; level <= 9; ++level) {
    ShowOnce();
    EXPECT_EQ(Prefs::GetInt(SkinStatusKey(1)), level * 10) << "after level " << level;
    EXPECT_FALSE(shop->IsUnlocked(1));
    EXPECT_EQ(panel->percentageText->text(), std::to_string(level * 10) + "%");
  }
  ShowOnce();
  EXPECT_TRUE(shop->IsUnlocked(1));
  EXPECT_EQ(Prefs::GetInt(SkinStatusKey(1)), 90);
  EXPECT_EQ(panel->percentageText->text(), "100%");
  // The next locked skin starts from its own key.
  ShowOnce();
  EXPECT_EQ(Prefs::GetInt(SkinStatusKey(2)), 10);
}

TEST_F(CompletePanelTest, NinetyOnTheFirstLockedSkinFillsToFullAndUnlocksIt) {
  MakePanel();
  // With skins 0 and 1 owned, skin 2 is the lowest locked one and its stored 90 is what counts.
  Prefs::SetInt(SkinUnlockedKey(1), 1);
  Prefs::SetInt(SkinStatusKey(2), 90);
  panelObject->SetActive(true);
  // Nothing has been stepped yet: the unlock and its title happen on activation, while the picture
  // still shows the old 90 and fills up afterwards.
  EXPECT_FLOAT_EQ(panel->unlockSkinImage->fillAmount(), 0.9f);
  EXPECT_EQ(panel->unlockSkinImage->sprite, shop->skinSprites[2]);
  EXPECT_TRUE(panel->skinUnlockedTitle->activeSelf());
  EXPECT_TRUE(panel->skinUnlockedParticle->activeSelf());
  // The unlock plays its sound, persists and equips the skin in a scene where the shop never opened.
  EXPECT_TRUE(shop->IsUnlocked(2));
  EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey), 2);
  EXPECT_EQ(Prefs::GetInt(SkinStatusKey(2)), 90);
  EXPECT_GE(Voices(), 2);  // unlock and the selection click
  Step(1.6f);
  EXPECT_FLOAT_EQ(panel->unlockSkinImage->fillAmount(), 1.0f);
}

// With no locked skin left there is no progress to count. The dummy picture fills from empty to
// full in its place, and the percentage is hidden.
TEST_F(CompletePanelTest, EverySkinOwnedFillsTheDummyWithoutPercentage) {
  MakePanel();
  for (int i = 0; i < 5; ++i) Prefs::SetInt(SkinUnlockedKey(i), 1);
  panelObject->SetActive(true);
  engine::Image& dummy = *panel->unlockDummyImage;
  EXPECT_TRUE(dummy.gameObject().activeSelf());
  EXPECT_FALSE(panel->percentageText->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(dummy.fillAmount(), 0.0f);
  Step(0.75f);
  EXPECT_GT(dummy.fillAmount(), 0.2f);
  EXPECT_LT(dummy.fillAmount(), 1.0f);
  Step(0.8f);
  EXPECT_FLOAT_EQ(dummy.fillAmount(), 1.0f);
  EXPECT_FALSE(Prefs::HasKey(SkinStatusKey(0)));
}

}  // namespace
