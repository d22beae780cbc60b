#include "ui/ui_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/core/resources.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "ui/coins_generator.h"
#include "ui/shop.h"
#include "ui/shop_button.h"
#include "ui/tutorial.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"
#include "ui/ui_x_reward_panel.h"
#include "ui_preview.h"
#include "ui_test_fixture.h"

namespace {

using engine::Prefs;

class GameUiTest : public UiSceneTest {
 protected:
  UiConfig config;
  GameUi ui;
  SFXController* sound = nullptr;
  GameManager* gm = nullptr;

  void Build() {
    Prefs::SetInt(SkinUnlockedKey(0), 1);  // first-launch default
    ui = BuildGameUi(world, config);
    sound = BuildSoundController(world, config, &ui).get();
    gm = &MakeGameManager();
    ConnectGameManager(*gm, ui, sound);
    Frame();
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
  bool Shown(Panel p) {
    return ui.uiManager->currentPanel.panel == p && ui.uiManager->currentPanel.panelObject->activeSelf();
  }
  // Taps the middle of a widget the way a finger would.
  void Tap(engine::GameObject& o) {
    auto* rect = o.GetComponent<engine::UiRect>();
    ASSERT_TRUE(rect && rect->laidOut()) << o.name();
    const engine::Vec2 p = rect->screenRect().center();
    uiSystem.PointerDown(0, p);
    uiSystem.PointerUp(0, p);
    Frame();
  }
  PreviewImage Picture(const char* name) {
    Frame();
    PreviewImage img = Paint(uiSystem.FrameList(1080, 1920), 1080, 1920);
    if (const char* dir = std::getenv("WEBFLING_UI_PREVIEW_DIR"))
      img.SavePpm(std::string(dir) + "/" + name + ".ppm");
    return img;
  }
  static float Distance(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
  }
};

TEST_F(GameUiTest, TheShippedConfigLoadsCleanly) {
  const auto root = engine::Resources::Root();
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  const UiConfig loaded = UiConfig::Load();
  engine::Resources::SetRoot(root);
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(loaded.skins.size(), loaded.skinPrices.size());
  EXPECT_EQ(loaded.rewardAmount, 50);
}

TEST(UiConfigTest, BadValuesAreNamedAndKeepTheirDefaults) {
  engine::ScopedLogCapture log;
  const UiConfig c = UiConfig::FromText("ui.json", R"({
    "rewardAmount": -5, "startMultiplier": 7, "play": "green", "coinSpeed": 2.5,
    "skinPrices": [0, "ten"], "skins": [{"name": "A", "suit": "#FF0000", "trim": "#00FF00"}],
    "title": "HELLO"
  })");
  EXPECT_EQ(c.rewardAmount, 50);
  EXPECT_TRUE(log.Contains("ui.json: rewardAmount: must be a whole number from 0 to 1000000"));
  EXPECT_EQ(c.startMultiplier, 2);
  EXPECT_TRUE(log.Contains("ui.json: play: must be a colour"));
  EXPECT_TRUE(log.Contains("ui.json: skinPrices[1]: must be a whole number of coins"));
  // One skin given, the default prices cut to fit, with a line saying so.
  EXPECT_EQ(c.skins.size(), 1u);
  EXPECT_EQ(c.skinPrices.size(), 1u);
  EXPECT_TRUE(log.Contains("skinPrices: must have one price per skin (1)"));
  EXPECT_FLOAT_EQ(c.coinSpeed, 2.5f);
  EXPECT_EQ(c.title, "HELLO");
  EXPECT_FLOAT_EQ(c.skins[0].suit.r, 1.0f);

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
  EXPECT_EQ(Prefs::GetInt(kCoinsKey), 10);
  EXPECT_EQ(Prefs::GetInt(kCurrentSkinKey), 1);
  Tap(ui.shopBackButton->gameObject());

  Tap(*ui.startButton);
  EXPECT_TRUE(Shown(Panel::Gameplay));
  EXPECT_TRUE(ui.uiManager->RestartBtn->activeSelf());
}

TEST_F(GameUiTest, EveryPanelDrawsAFilledBrightScreen) {
  Build();
  const PreviewImage menu = Picture("main_menu");
  EXPECT_GT(menu.Covered(), 0.25f);
  // The play button is green where the layout puts it (bottom centre, 600 units up).
  auto* play = ui.startButton->GetComponent<engine::UiRect>();
  const engine::Vec2 centre = play->screenRect().center();
  EXPECT_LT(Distance(menu.At(static_cast<int>(centre.x) - 150, static_cast<int>(centre.y)), config.play),
            0.3f);

  gm->StartGame();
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

  Prefs::SetInt(SkinStatusKey(1), 40);
  ui.uiManager->OnPanelChanged(Panel::Gameplay);
  ui.uiManager->GameOver(true);
  Step(1.0f);
  const PreviewImage complete = Picture("complete");
  EXPECT_GT(complete.Covered(), 0.9f);
  EXPECT_EQ(Prefs::GetInt(SkinStatusKey(1)), 50);
  ui.uiManager->ShowHeadshot();
  ui.uiManager->ShowHitEffect();
  Step(0.4f);
  Picture("effects");
}

TEST_F(GameUiTest, TheCompletePanelSwingsTheDialAndSendsCoinsToTheCounter) {
  Build();
  gm->StartGame();
  ui.uiManager->GameOver(true);
  Frame(2);
  EXPECT_EQ(ui.rewardPanel->EarnMoneyText->text(), "+50");
  const int first = ui.rewardPanel->multiplyer;
  Step(1.0f);
  EXPECT_NE(ui.rewardPanel->multiplyer, first);
  EXPECT_GT(ui.coinsGenerator->released(), 0);
  // The decline button appears after 2 s; tapping it pays the plain reward and reloads.
  Step(1.6f);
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
  EXPECT_EQ(rewardedRequests, std::vector<std::string>{"SkipLevelReward"});
  EXPECT_EQ(Reloads(), 1);
  EXPECT_EQ(Prefs::GetInt(kCurrentLevelIndexKey), 2);
  // Trying again reloads the game scene, which starts the level with a clear game-over flag.
  Tap(ui.tryAgainButton->gameObject());
  EXPECT_EQ(Reloads(), 2);
}

}  // namespace
