// The game manager's course of play: first launch, the single level end, both variants' win paths,
// restart, level advance with its wrap-around, coins and the memory figure.
#include <gtest/gtest.h>

#include "game_flow_fixture.h"
#include "platform/engine/log/log.h"

using engine::Prefs;

// With nothing stored, the first frame sets the scene up from defaults: level 0 spawns "List 0"
// while its label reads "LEVEL 1", because the label counts from one. The power-up object starts
// inactive and has to stay so, and no rating prompt is asked for on this level.
TEST_F(GameFlowTest, FirstLaunchShowsDefaultsAndLoadsTheFirstLevel) {
  MakeScene(false);
  MakeUi();
  MakeHero();
  engine::GameObject& powerUp = world.CreateObject("PowerUp");
  powerUp.SetActive(false);
  gm->powerUp = &powerUp;
  Frame();
  EXPECT_EQ(gm->totalCoins, 50);
  EXPECT_EQ(coinsText->text(), "50");
  EXPECT_EQ(levelText->text(), "LEVEL 1");
  EXPECT_EQ(ui->currentPanel.panel, Panel::MainMenu);
  EXPECT_EQ(hero->currentLevel.get(), lm->currentLevel.get());
  EXPECT_EQ(gm->currentLevel, 0);
  EXPECT_EQ(SpawnedName(), "List 0");
  EXPECT_FALSE(powerUp.activeSelf());
  EXPECT_EQ(ratingPrompts, 0);
  EXPECT_FALSE(Prefs::HasKey("Coins"));  // reading the defaults stores nothing
  EXPECT_TRUE(reports.empty());          // the normal variant waits for the start button
  EXPECT_EQ(GameManager::instance.get(), gm);
}

// The stored level and adsLive are set before the first frame, whose set-up acts on them. Level 4
// gives the opposite of level 0 in the test above: the power-up object is turned on and one rating
// prompt is requested. With ads live, the same set-up also shows one banner.
TEST_F(GameFlowTest, LaterLevelsShowPowerUpAndRatingPrompt) {
  Prefs::SetInt("CurrentLevel", 4);
  MakeScene(false);
  engine::GameObject& powerUp = world.CreateObject("PowerUp");
  powerUp.SetActive(false);
  gm->powerUp = &powerUp;
  adsLive = true;
  Frame();
  EXPECT_EQ(SpawnedName(), "List 4");
  EXPECT_TRUE(powerUp.activeSelf());
  EXPECT_EQ(ratingPrompts, 1);
  EXPECT_EQ(banners, 1);
}

// Both routines get as far as logging "game Over", but only the first goes on. The second is a
// win, so had it counted, a "Complete" report and a stored "CurrentLevel" would show up next to
// the fail. Three seconds is longer than either end delay, so a late panel would be seen too.
TEST_F(GameFlowTest, OnlyTheFirstGameOverOfALevelCounts) {
  MakeScene(false);
  Frame();
  engine::ScopedLogCapture log;
  LevelInfo* level = lm->currentLevel.get();
  level->StartRoutine(gm->GameOver(false));
  level->StartRoutine(gm->GameOver(true));
  world.StepSeconds(3);
  EXPECT_EQ(log.Count("game Over"), 2);
  EXPECT_EQ(CountReports("Fail"), 1);
  EXPECT_EQ(CountReports("Complete"), 0);
  EXPECT_TRUE(log.Contains("Level failed"));
  EXPECT_FALSE(log.Contains("Level complete"));
  EXPECT_FALSE(gm->isLevelComplete);
  EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
}

// The delay runs on scaled time. At half speed 1.9 s of stepping is 0.95 s of game time, just
// short of the one-second delay, and the further 0.2 s brings it to 1.05 s, just past it.
TEST_F(GameFlowTest, FailPanelWaitsFailDelayOfGameTime) {
  MakeScene(false);
  gm->failDelay = 1;
  Frame();
  world.time().SetTimeScale(0.5f);
  engine::ScopedLogCapture log;
  gm->StartRoutine(gm->GameOver(false));
  world.StepSeconds(1.9f);  // 0.95 s of game time
  EXPECT_FALSE(log.Contains("Level failed"));
  world.StepSeconds(0.2f);
  EXPECT_TRUE(log.Contains("Level failed"));
}

// GameOver runs as a routine of whichever component starts it. Its first part runs at once, so
// isGameover is already set when the enemy goes; the wait for the fail panel then dies with its
// owner. An end that has to survive must therefore be started on something that outlives the
// delay. LevelLook serves here only as a component to start it on.
TEST_F(GameFlowTest, GameOverStopsWithTheComponentThatStartedIt) {
  MakeScene(false);
  Frame();
  engine::ScopedLogCapture log;
  engine::GameObject& enemy = world.CreateObject("Enemy");
  auto& owner = enemy.AddComponent<LevelLook>();
  owner.StartRoutine(gm->GameOver(false));
  world.Destroy(enemy);
  world.StepSeconds(2);
  EXPECT_TRUE(gm->isGameover);
  EXPECT_FALSE(log.Contains("Level failed"));
}

// On a win the bookkeeping comes first and the panel last. StartRoutine returns with the next
// level stored (0 to 1), the index raised (1 to 2), the victory picture on and the report sent,
// and the report names the level just won, LVL_1. Only the panel waits: it is absent at 1.9 s and
// there at 2.1 s.
TEST_F(GameFlowTest, NormalWinAdvancesThenShowsCompleteAfterWinDelay) {
  MakeScene(false, 10);
  Frame();
  engine::GameObject& victory = world.CreateObject("Victory");
  victory.SetActive(false);
  gm->victoryImg = &victory;
  engine::ScopedLogCapture log;
  gm->StartRoutine(gm->GameOver(true));
  EXPECT_TRUE(gm->isLevelComplete);
  EXPECT_TRUE(victory.activeSelf());
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1);
  EXPECT_EQ(Prefs::GetInt("CurrentLevelIndex"), 2);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (std::vector<std::string>{"LVL_1", "Complete"}));
  world.StepSeconds(1.9f);
  EXPECT_FALSE(log.Contains("Level complete"));
  world.StepSeconds(0.2f);
  EXPECT_TRUE(log.Contains("Level complete"));
}

struct AnnoyingWinCase {
  int storedLevel;
  bool adsLive;
  int expectedStored;
  bool expectInterstitial;
  bool expectPause;
};

TEST_F(GameFlowTest, AnnoyingWinPausesOneRealSecondOrRequestsInterstitial) {
  const AnnoyingWinCase cases[] = {
      {4, true, 5, false, true},  // below 6: the pause, even with ads
      {5, true, 6, true, false},  // 6 on: the interstitial, no pause
      {7, true, 8, true, false},
      {5, false, 6, false, true},  // no ads manager: the pause instead
  };
  for (const AnnoyingWinCase& c : cases) {
    SCOPED_TRACE("stored level " + std::to_string(c.storedLevel) +
                 (c.adsLive ? " with ads" : " without ads"));
    engine::World local;
    Prefs::DeleteAll();
    Prefs::SetInt("CurrentLevel", c.storedLevel);
    Prefs::SetInt("CurrentLevelIndex", c.storedLevel + 1);
    // Only three levels are registered, yet the stored number runs on past them, 7 becoming 8,
    // with no wrap like the one NextLevelStaysInsideTheList checks for the list.
    RegisterAnnoyingLevels(3);
    engine::GameObject& managers = local.CreateObject("Managers");
    auto& levels = managers.AddComponent<LevelManager>();
    levels._annoying = true;
    levels._annoyingLevels = 3;
    auto& game = managers.AddComponent<GameManager>();
    game.Annoying = true;
    game.levelManager = &levels;
    adsLive = c.adsLive;
    interstitials.clear();
    reports.clear();
    local.StepFrames(2, 1.0f / 60);  // set-up, then the automatic start one frame later
    ASSERT_EQ(CountReports("Start"), 1);

    // Slow motion must not stretch the pause: it is real time.
    local.time().SetTimeScale(0.25f);
    game.StartRoutine(game.GameOver(true));
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), c.expectedStored);
    EXPECT_EQ(Prefs::GetInt("CurrentLevelIndex"), c.storedLevel + 2);
    // reports[0] is the automatic start, so the win's report is the second; it names the level by
    // its index, which is one above the stored level.
    EXPECT_EQ(reports[1], (std::vector<std::string>{"LVL_" + std::to_string(c.storedLevel + 1), "Complete"}));
    EXPECT_EQ(interstitials,
              c.expectInterstitial ? std::vector<std::string>{"LevelComplete"} : std::vector<std::string>{});
    local.StepSeconds(0.9f);
    EXPECT_EQ(CountReports("Start"), c.expectPause ? 1 : 2);
    local.StepSeconds(0.2f);
    // At quarter speed these 1.1 s are only 0.275 s of game time, so a pause on scaled time would
    // still show one start here.
    EXPECT_EQ(CountReports("Start"), 2);
    EXPECT_FALSE(game.isGameover);
    EXPECT_EQ(reports.back(),
              (std::vector<std::string>{"LVL_" + std::to_string(c.storedLevel + 2), "Start"}));
    // Registered paths belong to Resources and not to the local world, so each row removes its own
    // before the next registers them again.
    for (auto& path : registered) engine::Resources::Unregister(path);
    registered.clear();
  }
}

// The annoying variant's pause between levels: a restart there replays the won level, once, and the
// next level that the pause was waiting to prepare never comes on top of it.
TEST_F(GameFlowTest, AnnoyingRestartInThePauseAfterAWinReplaysThatLevelOnce) {
  // The win raises the pair from 1 and 2 to 2 and 3. Restart takes only the level back to 1, while
  // the index stays at 3.
  Prefs::SetInt("CurrentLevel", 1);
  Prefs::SetInt("CurrentLevelIndex", 2);
  RegisterAnnoyingLevels(3);
  engine::GameObject& managers = world.CreateObject("Managers");
  auto& levels = managers.AddComponent<LevelManager>();
  levels._annoying = true;
  levels._annoyingLevels = 3;
  auto& game = managers.AddComponent<GameManager>();
  game.Annoying = true;
  game.levelManager = &levels;
  world.StepFrames(2, 1.0f / 60);
  ASSERT_EQ(CountReports("Start"), 1);
  engine::GameObject* first = levels.SpawnedLevel.get();
  ASSERT_NE(first, nullptr);
  levels.currentLevel->StartRoutine(game.GameOver(true));
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 2);
  world.StepSeconds(0.3f);
  game.Restart();
  // The pause had about 0.7 s left, so two seconds would let a leftover routine show itself as a
  // third start.
  world.StepSeconds(2);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1) << "the won level is the one replayed";
  EXPECT_EQ(Prefs::GetInt("CurrentLevelIndex"), 3);
  EXPECT_EQ(CountReports("Start"), 2) << "one start for the replay, none from the old pause";
  EXPECT_FALSE(game.isGameover);
  EXPECT_NE(levels.SpawnedLevel.get(), first);
  for (auto& path : registered) engine::Resources::Unregister(path);
  registered.clear();
}

TEST_F(GameFlowTest, RestartKeepsTheStoredLevelAndReplaysIt) {
  Prefs::SetInt("CurrentLevel", 2);
  Prefs::SetInt("CurrentLevelIndex", 3);
  MakeScene(false);
  adsLive = true;
  Frame();
  engine::GameObject* first = lm->SpawnedLevel.get();
  ASSERT_EQ(SpawnedName(), "List 2");
  gm->Restart();
  EXPECT_EQ(reports.back(), (std::vector<std::string>{"LVL_3", "Restart"}));
  EXPECT_EQ(interstitials, std::vector<std::string>{"LevelRestart"});
  EXPECT_FALSE(GameManager::Restarted);  // cleared by the set-up that follows
  Frame();
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 2);
  EXPECT_EQ(Prefs::GetInt("CurrentLevelIndex"), 3);
  EXPECT_EQ(SpawnedName(), "List 2");
  EXPECT_NE(lm->SpawnedLevel.get(), first);
}

// Restart pressed after the level ended but before its panel: the replayed level is a level like any
// other (not over, its own end counts) and it is the level that was on screen, also after a win.
class RestartDelayTest : public GameFlowTest, public testing::WithParamInterface<bool> {};

TEST_P(RestartDelayTest, ReplaysTheLevelOnScreenAsALevelThatCanEnd) {
  const bool won = GetParam();
  {
    Prefs::SetInt("CurrentLevel", 2);
    Prefs::SetInt("CurrentLevelIndex", 3);
    MakeScene(false, 10);
    engine::GameObject& victory = world.CreateObject("Victory");
    victory.SetActive(false);
    gm->victoryImg = &victory;
    Frame();
    engine::ScopedLogCapture log;
    lm->currentLevel->StartRoutine(gm->GameOver(won));
    // Half a second falls inside both the fail and the win delay, so Restart arrives while the end
    // is still waiting.
    world.StepSeconds(0.5f);
    gm->Restart();
    Frame();
    EXPECT_FALSE(gm->isGameover);
    EXPECT_FALSE(gm->isLevelComplete);
    EXPECT_FALSE(victory.activeSelf());
    EXPECT_EQ(SpawnedName(), "List 2");
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 2) << "the level on screen is the one replayed";
    // A win raised the index from 3 to 4 before Restart, and Restart moves only "CurrentLevel"
    // back.
    EXPECT_EQ(Prefs::GetInt("CurrentLevelIndex"), won ? 4 : 3) << "a win stays counted";
    world.StepSeconds(3);
    EXPECT_FALSE(log.Contains("Level failed")) << "the old level's end went with it";
    EXPECT_FALSE(log.Contains("Level complete"));
    gm->StartGame();
    lm->currentLevel->StartRoutine(gm->GameOver(false));
    world.StepSeconds(3);
    EXPECT_TRUE(log.Contains("Level failed")) << "the replayed level's own end counts";
  }
}

INSTANTIATE_TEST_SUITE_P(FailOrWinDelay, RestartDelayTest, testing::Bool());

struct NextLevelCase {
  int listSize;
  int current;
  int low, high;  // the stored "CurrentLevel" lies in [low, high]
};

TEST_F(GameFlowTest, NextLevelStaysInsideTheList) {
  const NextLevelCase cases[] = {
      {10, 4, 5, 5},  // inside the list: simply the next one
      {10, 9, 3, 9},  // past the end of ten: a random level, never the first three
      {4, 3, 3, 3},   // four levels: only the fourth may come back
      {3, 2, 0, 0},   // three or fewer: start the list over instead of pointing past its end
      {2, 1, 0, 0},  {1, 0, 0, 0},
  };
  for (const NextLevelCase& c : cases) {
    for (int repeat = 0; repeat < 40; ++repeat) {
      Prefs::DeleteAll();
      engine::World local;
      engine::GameObject& managers = local.CreateObject("Managers");
      auto& levels = managers.AddComponent<LevelManager>();
      // The entries stay empty: NextLevel needs only their number, and no frame runs that would
      // spawn one.
      levels.Levels.resize(c.listSize);
      auto& game = managers.AddComponent<GameManager>();
      game.levelManager = &levels;
      game.currentLevel = c.current;
      Prefs::SetInt("CurrentLevelIndex", 7);
      game.NextLevel();
      // The default of -1 lies below every low bound, so a level that was never stored fails too.
      const int stored = Prefs::GetInt("CurrentLevel", -1);
      ASSERT_GE(stored, c.low) << "list of " << c.listSize << " from " << c.current;
      ASSERT_LE(stored, c.high) << "list of " << c.listSize << " from " << c.current;
      ASSERT_LT(stored, c.listSize);
      ASSERT_EQ(game.currentLevel, stored);
      // The index goes up by one on a wrap as well, so it keeps counting while the level jumps
      // back.
      ASSERT_EQ(Prefs::GetInt("CurrentLevelIndex"), 8);
    }
  }
}

// The method updates the store and totalCoins together, so 50 - 30 leaves 20 in both.
TEST_F(GameFlowTest, SaveResourcesAddsToTheStoredValue) {
  MakeScene(false);
  gm->SaveResources("Coins", -30);  // a fresh store holds 50
  EXPECT_EQ(Prefs::GetInt("Coins"), 20);
  EXPECT_EQ(gm->totalCoins, 20);
  gm->SaveResources("Coins", 125);
  EXPECT_EQ(Prefs::GetInt("Coins"), 145);
  EXPECT_EQ(gm->totalCoins, 145);
  gm->SaveResources("Coins", -200);  // no lower bound here: callers check the balance
  EXPECT_EQ(gm->totalCoins, -55);
}

TEST_F(GameFlowTest, PowerUpByAdTurnsLightningOnWhenRewarded) {
  MakeScene(false);
  engine::GameObject& button = world.CreateObject("PowerUpButton");
  gm->PowerUpByAd(&button);
  EXPECT_TRUE(rewarded.empty());  // no ads manager: nothing asked
  adsLive = true;
  gm->PowerUpByAd(&button);
  ASSERT_EQ(rewarded, std::vector<std::string>{"PowerUp"});
  EXPECT_FALSE(gm->isLightPowerUpOn);
  // Running the held callback stands for the ad being watched to its end; asking for the ad alone
  // grants nothing.
  pendingReward();
  EXPECT_TRUE(gm->isLightPowerUpOn);
  EXPECT_FALSE(button.activeSelf());
}

// Megabytes are divided by 1024 and rounded up to the next tenth: 1025 gives 1.00098 and so 1.1,
// 3891 gives 3.7998 and so 3.8, while exact values such as 1024 stay as they are.
TEST(GameManagerRam, RoundsUpToOneDecimal) {
  EXPECT_FLOAT_EQ(GameManager::RamFromMegabytes(1024), 1.0f);
  EXPECT_FLOAT_EQ(GameManager::RamFromMegabytes(1025), 1.1f);
  EXPECT_FLOAT_EQ(GameManager::RamFromMegabytes(3891), 3.8f);
  EXPECT_FLOAT_EQ(GameManager::RamFromMegabytes(8192), 8.0f);
}

// The first manager keeps the instance, and when it is destroyed the instance becomes empty; it
// does not pass to the second one still in the world.
TEST_F(GameFlowTest, SecondGameManagerDoesNotReplaceTheFirst) {
  MakeScene(false);
  engine::GameObject& other = world.CreateObject("Other");
  auto& second = other.AddComponent<GameManager>();
  EXPECT_EQ(GameManager::instance.get(), gm);
  world.Destroy(gm->gameObject());
  Frame();
  EXPECT_FALSE(GameManager::instance);
  (void)second;
}

TEST_F(GameFlowTest, StartAndEndSwitchPanelsAndTheRestartButton) {
  MakeScene(false);
  MakeUi();
  MakeHero();
  engine::GameObject& restart = world.CreateObject("Restart");
  restart.SetActive(false);
  ui->RestartBtn = &restart;
  Frame();
  gm->StartGame();
  EXPECT_EQ(reports.back(), (std::vector<std::string>{"LVL_1", "Start"}));
  EXPECT_EQ(ui->currentPanel.panel, Panel::Gameplay);
  EXPECT_TRUE(restart.activeSelf());
  gm->StartRoutine(gm->GameOver(false));
  world.StepSeconds(1.1f);
  EXPECT_EQ(ui->currentPanel.panel, Panel::Fail);
  EXPECT_FALSE(restart.activeSelf());
}

TEST_F(GameFlowTest, MenuButtonsSwitchPanelsAndOpenLinks) {
  MakeScene(false);
  MakeUi();
  std::vector<std::string> opened;
  ServicesLink::Get().openUrl = [&](const std::string& url) { opened.push_back(url); };
  ServicesLink::Get().packageIdentifier = [] { return std::string("com.example.webfling"); };
  gm->PrivacyPolicyLink = "https://example.com/privacy";
  // The link ends in "id=" because OpenRateUs appends the package identifier; the privacy link is
  // opened unchanged.
  gm->RateUsLink = "https://play.google.com/store/apps/details?id=";
  gm->OpenSettings();
  EXPECT_EQ(ui->currentPanel.panel, Panel::Settings);
  gm->OpenShop();  // no shop: the panel still shows
  EXPECT_EQ(ui->currentPanel.panel, Panel::Shop);
  gm->BackToMainMenu();
  EXPECT_EQ(ui->currentPanel.panel, Panel::MainMenu);
  gm->OpenPrivacyPolicy();
  gm->OpenRateUs();
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.com/privacy",
                                      "https://play.google.com/store/apps/details?id=com.example.webfling"}));
}
