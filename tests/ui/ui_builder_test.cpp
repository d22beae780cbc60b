/*
 * Builds the complete interface in a test world and works it through simulated taps and fixed
 * frames, then checks panels, labels, stored prefs and painted pictures. The fixture joins
 * interface, sound and game manager in one step, so a tap travels through the UI system to a
 * button and on to the code that answers it. The prefs hold the state the tests share with the
 * game: a test seeds them, acts, and reads them back. Settings that the build has to see must be
 * in place before Build is called. Time moves when a test steps it, which makes delays and swings
 * repeatable.
 */
#include "ui/ui_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "platform/engine/core/resources.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "player/hero_body.h"
#include "player/player_config.h"
#include "ui/coins_generator.h"
#include "ui/shop.h"
#include "ui/shop_button.h"
#include "ui/tutorial.h"
#include "ui/ui_art.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"
#include "ui/ui_start_rewards.h"
#include "ui/ui_x_reward_panel.h"
#include "ui_preview.h"
#include "ui_test_fixture.h"

namespace {

using engine::Prefs;

// Build is left to the test body instead of the constructor, so a test can change the config or
// store prefs first: one stores a reward level of 3, another swaps in the loaded config.
class GameUiTest : public UiSceneTest {
 protected:
  UiConfig config;
  GameUi ui;
  // Null until Build runs. The objects live in the world, so the fixture does not delete them.
  SFXController* sound = nullptr;
  GameManager* gm = nullptr;

  void Build() {
    // The base fixture empties the prefs, so skin 0 has to be stored as unlocked before the
    // interface is built.
    Prefs::SetInt(SkinUnlockedKey(0), 1);  // first-launch default
    ui = BuildGameUi(world, config);
    // Takes the address of the ui member, so the interface has to be built first and ui must stay
    // where it is afterwards.
    sound = BuildSoundController(world, config, &ui).get();
    gm = &MakeGameManager();
    ConnectGameManager(*gm, ui, sound);
    // Tap requires rectangles that have been laid out, so a frame is run before the test goes on.
    Frame();
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
  // The record and the object must agree. The panel is compared first, so an empty record, which
  // has no object yet, is not dereferenced when another panel is asked for.
  bool Shown(Panel p) {
    return ui.uiManager->currentPanel.panel == p && ui.uiManager->currentPanel.panelObject->activeSelf();
  }
  // Taps the middle of a widget the way a finger would.
  void Tap(engine::GameObject& o) {
    auto* rect = o.GetComponent<engine::UiRect>();
    // A failed ASSERT_TRUE leaves this helper and not the test: the failure is recorded, no tap is
    // made and the calling test runs on.
    ASSERT_TRUE(rect && rect->laidOut()) << o.name();
    const engine::Vec2 p = rect->screenRect().center();
    // Just the point is passed on, so the UI system decides which widget receives it. Press and
    // release fall in the same frame; a test that needs a long press sends the two events itself.
    uiSystem.PointerDown(0, p);
    uiSystem.PointerUp(0, p);
    Frame();
  }
  // Runs a frame first so that changes made just before are in the draw list. The size matches the
  // fixture's screen, so one layout unit is one pixel.
  PreviewImage Picture(const char* name) {
    Frame();
    PreviewImage img = Paint(uiSystem.FrameList(1080, 1920), 1080, 1920);
    // Without the environment variable no file is written. The result of saving is not checked, so
    // a folder that cannot be written to does not fail a test.
    if (const char* dir = std::getenv("WEBFLING_UI_PREVIEW_DIR"))
      img.SavePpm(std::string(dir) + "/" + name + ".ppm");
    return img;
  }
  // Sum of the three channel differences, with alpha left out. Colours (0.2, 0.8, 0.3) and (0.3,
  // 0.7, 0.3) are 0.2 apart; black and white are 3 apart.
  static float Distance(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
  }
};

TEST_F(GameUiTest, TheShippedConfigLoadsCleanly) {
  // The resource root is global, so it is put back right after the load and later tests find it
  // unchanged.
  const auto root = engine::Resources::Root();
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  const UiConfig loaded = UiConfig::Load();
  engine::Resources::SetRoot(root);
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(loaded.skins.size(), loaded.skinPrices.size());
  EXPECT_EQ(loaded.rewardAmount, 50);
}

TEST(UiConfigTest, BadValuesAreNamedAndKeepTheirDefaults) {
  // The capture has to exist before the text is parsed, or the messages checked below would not be
  // in it.
  engine::ScopedLogCapture log;
  const UiConfig c = UiConfig::FromText("ui.json", R"({
    "rewardAmount": -5, "startMultiplier": 7, "play": "green", "coinSpeed": 2.5,
    "skinPrices": [0, "ten"], "skins": [{"name": "A", "suit": "#FF0000", "trim": "#00FF00"}],
    "title": "HELLO"
  })");
  // -5 lies below the allowed 0, so the default of 50 stays. The same goes for the multiplier: 7
  // is refused and 2 remains.
  EXPECT_EQ(c.rewardAmount, 50);
  EXPECT_TRUE(log.Contains("ui.json: rewardAmount: must be a whole number from 0 to 1000000"));
  EXPECT_EQ(c.startMultiplier, 2);
  EXPECT_TRUE(log.Contains("ui.json: play: must be a colour"));
  EXPECT_TRUE(log.Contains("ui.json: skinPrices[1]: must be a whole number of coins"));
  // The skins are the hero's: a list here is left unread, with a line saying where they come from.
  EXPECT_EQ(c.skins.size(), DefaultHeroSkins().size());
  EXPECT_EQ(c.skins[0].name, DefaultHeroSkins()[0].name);
  EXPECT_TRUE(log.Contains("ui.json: skins: left unread; the shop sells the hero's skins"));
  // Valid entries next to refused ones are still taken over; one bad value does not discard the
  // file.
  EXPECT_FLOAT_EQ(c.coinSpeed, 2.5f);
  EXPECT_EQ(c.title, "HELLO");

  // Prices are fitted to the skins they are handed: the last price repeats, with a line saying so.
  UiConfig two = UiConfig::FromText("ui.json", R"({"skinPrices": [0, 100]})");
  EXPECT_TRUE(log.Contains("ui.json: skinPrices: must have one price per skin (6)"));
  EXPECT_EQ(two.skinPrices, (std::vector<int>{0, 100, 100, 100, 100, 100}));
  const std::vector<HeroSkinDef> all = DefaultHeroSkins();
  const std::vector<HeroSkinDef> three(all.begin(), all.begin() + 3);
  // FromText has already stretched the list to six prices. It is cut back to two so that UseSkins
  // has to fit it again, this time to three skins.
  two.skinPrices = {0, 100};
  two.UseSkins(three);
  EXPECT_EQ(two.skins.size(), 3u);
  EXPECT_EQ(two.skinPrices, (std::vector<int>{0, 100, 100}));

  const UiConfig broken = UiConfig::FromText("ui.json", "{ not json");
  EXPECT_TRUE(log.Contains("ui.json: (root): not a valid JSON object; defaults are used"));
  EXPECT_EQ(broken.rewardAmount, 50);
}

TEST_F(GameUiTest, TheMenuButtonsDriveThePanelsThroughTheGameManager) {
  Build();
  EXPECT_TRUE(Shown(Panel::MainMenu));
  EXPECT_EQ(ui.uiManager->levelText->text(), "LEVEL 1");
  EXPECT_EQ(ui.uiManager->resourceText->text(), "50");

  Tap(ui.settingsButton->gameObject());
  EXPECT_TRUE(Shown(Panel::Settings));
  Tap(*ui.sfxToggle);
  EXPECT_FALSE(sound->Sounds);
  EXPECT_EQ(Prefs::GetString(kSoundsKey), "False");
  Tap(*ui.sfxToggle);
  EXPECT_TRUE(sound->Sounds);
  Tap(ui.settingsBackButton->gameObject());
  EXPECT_TRUE(Shown(Panel::MainMenu));

  // Writing the pref goes past the game manager, so LoadResources is needed before the counter and
  // the shop see 160 coins.
  Prefs::SetInt(kCoinsKey, 160);
  gm->LoadResources();
  Tap(ui.shopButton->gameObject());
  EXPECT_TRUE(Shown(Panel::Shop));
  EXPECT_EQ(ui.uiManager->resourceText->text(), "160");
  ShopButton& tile1 = *ui.shop->shopButtons[1];
  EXPECT_TRUE(tile1.coinsBtn->activeSelf());
  EXPECT_TRUE(ui.shop->shopButtons[2]->rewardedBtn->activeSelf());
  Tap(*tile1.coinsBtn);
  EXPECT_TRUE(ui.shop->IsUnlocked(1));
  // Tile 1 costs 150 here: 160 - 150 leaves 10. Buying also selects the skin, as the next check
  // shows.
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 10);
  EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey), 1);
  Tap(ui.shopBackButton->gameObject());

  Tap(*ui.startButton);
  EXPECT_TRUE(Shown(Panel::Gameplay));
  EXPECT_TRUE(ui.uiManager->RestartBtn->activeSelf());
}

// The start-of-game rewards stand on the main menu with their stored levels; a tap on either button
// locks that one only while its advertisement plays, and the reward raises the level on its badge.
TEST_F(GameUiTest, TheMainMenuCarriesTheStartRewardsAndATapLocksThePressedButton) {
  // Stored before Build so that the badge shows 3. Nothing is stored for the coins reward, whose
  // badge shows 1.
  Prefs::SetInt("AddUnitsLevel", 3);
  Build();
  Frame(2);
  ASSERT_TRUE(ui.startRewards);
  UI_StartRewards& rewards = *ui.startRewards;
  EXPECT_TRUE(rewards.gameObject().activeInHierarchy());
  EXPECT_EQ(rewards.addUnitsText->text(), "3");
  EXPECT_EQ(rewards.earnCoinsText->text(), "1");
  // Hold keeps the reward callback instead of running it, which leaves the button in the state it
  // has while an advertisement plays.
  adAnswer = Ad::Hold;
  Tap(rewards.EarnCoinsBtn->gameObject());
  EXPECT_FALSE(rewards.EarnCoinsBtn->interactable());
  EXPECT_TRUE(rewards.AddUnitsBtn->interactable());
  // heldReward has room for one callback and the next request overwrites it, so the first is
  // copied out here.
  std::function<void()> coinsReward = heldReward;
  Tap(rewards.AddUnitsBtn->gameObject());
  EXPECT_FALSE(rewards.AddUnitsBtn->interactable());
  EXPECT_EQ(rewardedRequests, (std::vector<std::string>{"EarnCoins", "AddUnits"}));
  // The second request is answered first. The coins button is still waiting then, which shows that
  // the two locks are independent.
  heldReward();
  EXPECT_TRUE(rewards.AddUnitsBtn->interactable());
  EXPECT_EQ(rewards.addUnitsText->text(), "4");
  coinsReward();
  EXPECT_TRUE(rewards.EarnCoinsBtn->interactable());
  EXPECT_EQ(rewards.earnCoinsText->text(), "2");
  // 50 coins at the start plus the 50 of the reward.
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 100);
  EXPECT_TRUE(Shown(Panel::MainMenu));
}

TEST_F(GameUiTest, EveryPanelDrawsAFilledBrightScreen) {
  Build();
  const PreviewImage menu = Picture("main_menu");
  // The menu leaves most of the 3D scene open, so a quarter is enough here; the full-screen panels
  // further down must cover over nine tenths.
  EXPECT_GT(menu.Covered(), 0.25f);
  // The play button is green where the layout puts it (bottom centre, 660 units up).
  auto* play = ui.startButton->GetComponent<engine::UiRect>();
  // The rectangle counts y from the bottom, and so does At, so the centre can be passed on without
  // flipping it.
  const engine::Vec2 centre = play->screenRect().center();
  EXPECT_LT(Distance(menu.At(static_cast<int>(centre.x) - 150, static_cast<int>(centre.y)), config.play),
            0.3f);

  gm->StartGame();
  // The power-up button and the hint are switched on by hand so that they are part of the gameplay
  // picture. Its limit is low because the level stays visible behind it.
  gm->powerUp->SetActive(true);
  ui.tutorial->ShowTutorialHint();
  EXPECT_GT(Picture("gameplay").Covered(), 0.03f);

  gm->OpenSettings();
  EXPECT_GT(Picture("settings").Covered(), 0.9f);
  gm->OpenShop();
  EXPECT_GT(Picture("shop").Covered(), 0.9f);

  ui.uiManager->OnPanelChanged(Panel::Gameplay);
  ui.uiManager->GameOver(false);
  EXPECT_GT(Picture("fail").Covered(), 0.9f);

  // Progress towards skin 1 starts at 40, and winning a level adds 10, which gives the 50 checked
  // below.
  Prefs::SetInt(SkinStatusKey(1), 40);
  ui.uiManager->OnPanelChanged(Panel::Gameplay);
  ui.uiManager->GameOver(true);
  Step(1.0f);
  const PreviewImage complete = Picture("complete");
  EXPECT_GT(complete.Covered(), 0.9f);
  EXPECT_EQ(Prefs::GetInt(SkinStatusKey(1)), 50);
  ui.uiManager->ShowHeadshot();
  ui.uiManager->ShowHitEffect();
  // At 0.4 s both effects are still running. The picture has no check of its own: it exercises the
  // painting and is there to be looked at.
  Step(0.4f);
  Picture("effects");
}

TEST_F(GameUiTest, TheCompletePanelSwingsTheDialAndSendsCoinsToTheCounter) {
  Build();
  gm->StartGame();
  ui.uiManager->GameOver(true);
  Frame(2);
  EXPECT_EQ(ui.rewardPanel->EarnMoneyText->text(), "+50");
  // The multiplier is noted early and compared a second later, when the needle has moved on to
  // another zone.
  const int first = ui.rewardPanel->multiplyer;
  Step(1.0f);
  EXPECT_NE(ui.rewardPanel->multiplyer, first);
  EXPECT_GT(ui.coinsGenerator->released(), 0);
  // The decline button appears after 2 s; tapping it pays the plain reward and reloads.
  Step(1.6f);
  // Two frames, 1 s and 1.6 s add up to about 2.6 s, well past the delay of the button. The
  // payment is the plain 50 on top of the 50 at the start.
  Tap(ui.rewardPanel->NoThanks->gameObject());
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 100);
  EXPECT_EQ(Reloads(), 1);
}

TEST_F(GameUiTest, TheFailPanelSkipsByAdvertisementOrReloadsTheLevel) {
  Build();
  gm->StartGame();
  ui.uiManager->GameOver(false);
  Frame();
  Tap(ui.skipLevelButton->gameObject());
  // The fixture grants advertisements by default, so the reward has run by the time Tap returns:
  // the level index is already 2 and the reload is logged.
  EXPECT_EQ(rewardedRequests, std::vector<std::string>{"SkipLevelReward"});
  EXPECT_EQ(Reloads(), 1);
  EXPECT_EQ(Prefs::GetInt(kCurrentLevelIndexKey), 2);
  // Trying again reloads the game scene, which starts the level with a clear game-over flag.
  Tap(ui.tryAgainButton->gameObject());
  // A reload leaves just a log line in this fixture, so the fail panel is still there for the
  // second tap and the count goes from 1 to 2.
  EXPECT_EQ(Reloads(), 2);
}

// The shipped skins of the hero are the ones the shop sells, pictures and the fail panel show: picking
// tile N dresses the hero in skin N, previews N's portrait, and a lost level shows N's portrait.
TEST_F(GameUiTest, OneSkinListDressesTheHeroAndDrawsTheShopAndTheFailPanel) {
  const auto root = engine::Resources::Root();
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  const PlayerConfig player = PlayerConfig::Load();
  config = UiConfig::Load();
  engine::Resources::SetRoot(root);
  // Has to come before Build, which makes the shop tiles and portraits from the skins in config.
  config.UseSkins(player.skins);
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);
  Build();
  HeroRig rig = BuildHero(world, player, false);
  rig.hero->SetActive(true);
  // Links the hero to the game manager, so that a choice in the shop can reach the body.
  gm->playerController = rig.controller;

  const std::vector<SkinLook> looks = SkinLooksOf(player.skins);
  // The loop indexes both lists by skin number, so a wrong size ends the test here.
  ASSERT_EQ(ui.skinSprites.size(), player.skins.size());
  ASSERT_EQ(ui.shop->shopButtons.size(), player.skins.size());
  // With every skin unlocked, a tap picks a tile instead of buying it.
  for (std::size_t i = 0; i < player.skins.size(); ++i)
    Prefs::SetInt(SkinUnlockedKey(static_cast<int>(i)), 1);
  // Goes from the last skin down to 0. Skin 0 is the one in use at the start, so this order makes
  // each tap a real change. With six skins i runs 5 to 0, and the test before the decrement keeps
  // the unsigned counter from wrapping.
  for (std::size_t i = player.skins.size(); i-- > 0;) {
    SCOPED_TRACE(player.skins[i].name);
    gm->OpenShop();
    Frame();
    Tap(ui.shop->shopButtons[i]->gameObject());
    EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey), static_cast<int>(i));
    const engine::Sprite portrait = ui_art::SkinPortrait(looks[i], 240, 280);
    EXPECT_EQ(ui.skinSprites[i], portrait);
    EXPECT_EQ(ui.shop->showHand->sprite, portrait);
    // Exactly one skin object may be active: the one picked is on and the one worn before is off
    // again.
    for (std::size_t k = 0; k < rig.body.skins.size(); ++k)
      EXPECT_EQ(rig.body.skins[k]->activeSelf(), k == i) << "hero skin object " << k;
    const HeroSkin* worn = rig.body.skins[i]->GetComponent<HeroSkin>();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->skinName, looks[i].name);
    EXPECT_EQ(worn->palette.suit, looks[i].suit);
    EXPECT_EQ(worn->palette.accent, looks[i].trim);

    // Opens the panel directly, without a lost level, so the portrait has to follow from the panel
    // being shown.
    ui.uiManager->OnPanelChanged(Panel::Fail);
    Frame();
    EXPECT_EQ(ui.failPortrait->sprite, portrait);
  }
}

// A tap on the reward button pays the multiplier of the zone the needle showed at the press, even
// when the finger stays down long enough for the needle to have swung into the next zone.
class DialTapTest : public GameUiTest, public ::testing::WithParamInterface<std::tuple<float, float, int>> {};

TEST_P(DialTapTest, ATapPaysTheZoneUnderTheNeedleAtThePress) {
  const auto [from, to, multiplier] = GetParam();
  Build();
  gm->StartGame();
  ui.uiManager->GameOver(true);
  Frame(2);
  UI_XRewardPanel& panel = *ui.rewardPanel;
  int frames = 0;
  // Steps until the needle is inside the open range. At 45 degrees in 30 frames it moves about 1.5
  // degrees a frame, so it cannot jump over a window 8 degrees wide. No window crosses 0, which
  // lets the plain comparison do.
  for (float a = panel.Arrow->transform().localEulerAngles().z; !(a > from && a < to); ++frames) {
    // 600 frames are ten seconds; a needle that stands still fails the test instead of hanging it.
    ASSERT_LT(frames, 600) << "the needle never reached " << from << ".." << to;
    Frame();
    a = panel.Arrow->transform().localEulerAngles().z;
  }
  EXPECT_EQ(panel.RewardClaimText->text(), std::to_string(multiplier * 50));

  const engine::Vec2 at = panel.RewardBtn->gameObject().GetComponent<engine::UiRect>()->screenRect().center();
  uiSystem.PointerDown(0, at);
  Frame(30);  // half a second: the swinging needle would be 45 degrees on
  // The same amount after the hold means that the press stopped the needle, not the release.
  EXPECT_EQ(panel.RewardClaimText->text(), std::to_string(multiplier * 50));
  uiSystem.PointerUp(0, at);
  Frame();
  EXPECT_EQ(rewardedRequests, std::vector<std::string>{"X_Reward"});
  // The starting 50 plus the multiplied reward: a multiplier of 5 gives 50 + 250 = 300.
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 50 + multiplier * 50);
}

// One window inside each of four zones. A needle at 308 that swung 45 degrees further would stand
// at 353, where 4 is paid instead of 5, so an amount read at the release would show up.
INSTANTIATE_TEST_SUITE_P(, DialTapTest,
                         ::testing::Values(std::tuple{305.0f, 313.0f, 5}, std::tuple{350.0f, 358.0f, 4},
                                           std::tuple{35.0f, 43.0f, 3}, std::tuple{47.0f, 55.0f, 2}));

}  // namespace
