// The bot through whole levels of a small game scene: the menu, the fight, the end panels, their ads
// and the scene reloads that follow.
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "autoplay_game_fixture.h"
#include "characters/enemy.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/input/input_recording.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/ad_overlay.h"
#include "ui/ui_manager.h"

namespace {

using autoplay_test::GameFixture;
using autoplay_test::GameOptions;
using engine::Prefs;

app::AutoplayConfig BotConfig(float adClaimChance = 0, float skipChance = 0) {
  app::AutoplayConfig c;
  c.seed = 3;
  c.grabEvery = 0;
  c.adClaimChance = adClaimChance;
  c.skipByAdChance = skipChance;
  return c;
}

int Coins() {
  return Prefs::GetInt(kCoinsKey, kDefaultCoins);
}

// The level's enemies, alive or not.
std::vector<Enemy*> Enemies(GameFixture& g) {
  std::vector<Enemy*> out;
  g.world.FindComponents(out);
  return out;
}

// Lets a component of the level end it, as a landed blow would.
void LoseLevel(GameFixture& g) {
  LevelInfo* level = g.gm()->levelManager->currentLevel.get();
  ASSERT_NE(level, nullptr);
  level->OnPlayerDeath();
}

TEST(AutoplayGameTest, StartsFromTheMenuAfterLookingAtItWinsTheLevelAndClaimsIntoTheNext) {
  GameFixture g(GameOptions{}, BotConfig());
  g.world.Step(1.0f / 60);
  ASSERT_TRUE(g.Shown(Panel::MainMenu));
  GameManager* first = g.gm();

  // A person looks at the menu for a moment before tapping start.
  g.Seconds(g.bot->config.menuDelay * 0.5f);
  EXPECT_TRUE(g.Shown(Panel::MainMenu));
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Gameplay); }, 2));
  EXPECT_EQ(g.bot->stats().clicks, 1);

  // The fight: both enemies die by the bot's shots and the level is won.
  ASSERT_TRUE(g.RunUntil([&] { return !g.finished.empty(); }, 20));
  EXPECT_EQ(g.finished, std::vector<bool>{true});
  EXPECT_GE(g.bot->stats().taps, 2);
  for (Enemy* e : Enemies(g)) EXPECT_EQ(e->currentState, state::dead);

  // The complete panel: the plain claim, once the decline button has scaled in.
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Complete); }, 5));
  const int coins = Coins();
  ASSERT_TRUE(g.RunUntil([&] { return g.scenesBuilt == 2; }, 6));
  EXPECT_EQ(g.bot->stats().plainClaims, 1);
  EXPECT_EQ(g.bot->stats().adClaims, 0);
  EXPECT_GT(Coins(), coins);
  EXPECT_EQ(Prefs::GetInt(kCurrentLevelIndexKey, 1), 2);

  // The reloaded scene has a new game manager; the bot starts its level too.
  ASSERT_TRUE(g.RunUntil([&] { return g.gm() && g.gm() != first && g.Shown(Panel::Gameplay); }, 4));
  EXPECT_EQ(g.finished.size(), 1u);
}

TEST(AutoplayGameTest, TheDialsAdClaimWatchesTheAdAndClosesItWhenItStaysUp) {
  for (bool closesItself : {false, true}) {
    SCOPED_TRACE(closesItself);
    GameOptions options;
    options.adsCloseThemselves = closesItself;
    GameFixture g(options, BotConfig(1));
    ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Complete); }, 25));
    const int coins = Coins();
    ASSERT_TRUE(g.RunUntil([&] { return g.overlay->FullScreen().has_value(); }, 3));
    EXPECT_EQ(g.rewardedRequests, std::vector<std::string>{"X_Reward"});
    g.world.Step(1.0f / 60);
    EXPECT_EQ(g.bot->activity(), app::AutoplayActivity::WatchingAd);
    // Watched to its end; a person does not close it early.
    g.Seconds(static_cast<float>(options.adSeconds) * 0.8f);
    EXPECT_TRUE(g.overlay->FullScreen().has_value());

    ASSERT_TRUE(g.RunUntil([&] { return g.scenesBuilt == 2; }, 4));
    EXPECT_EQ(g.bot->stats().adsClosed, closesItself ? 0 : 1);
    EXPECT_EQ(g.bot->stats().adClaims, 1);
    EXPECT_EQ(g.bot->stats().plainClaims, 0);
    // The dial pays two to five times the plain reward.
    const int paid = Coins() - coins;
    EXPECT_GE(paid, 2 * 50);
    EXPECT_LE(paid, 5 * 50);
  }
}

TEST(AutoplayGameTest, WithNoAdToShowTheDialFallsBackToThePlainClaim) {
  GameOptions options;
  options.rewardedAvailable = false;
  GameFixture g(options, BotConfig(1));
  ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Complete); }, 25));
  ASSERT_TRUE(g.RunUntil([&] { return !g.rewardedRequests.empty(); }, 3));
  // Still on the panel for a while: the bot gives the ad its chance.
  g.Seconds(g.bot->config.adFallbackSeconds * 0.5f);
  EXPECT_TRUE(g.Shown(Panel::Complete));
  ASSERT_TRUE(g.RunUntil([&] { return g.scenesBuilt == 2; }, g.bot->config.adFallbackSeconds + 2));
  EXPECT_EQ(g.bot->stats().adClaims, 1);
  EXPECT_EQ(g.bot->stats().plainClaims, 1);
}

TEST(AutoplayGameTest, OnTheFailPanelRestartsOrSkipsByAd) {
  {
    SCOPED_TRACE("restart");
    GameFixture g(GameOptions{}, BotConfig(0, 0));
    ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Gameplay); }, 3));
    LoseLevel(g);
    ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Fail); }, 3));
    EXPECT_EQ(g.finished, std::vector<bool>{false});
    ASSERT_TRUE(g.RunUntil([&] { return g.bot->stats().restarts == 1; }, 3));
    // Trying again reloads the game scene on the same level, and the bot starts it again.
    ASSERT_TRUE(g.RunUntil([&] { return g.scenesBuilt == 2; }, 3));
    ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Gameplay); }, 6));
    EXPECT_EQ(Prefs::GetInt(kCurrentLevelIndexKey, 1), 1);
  }
  {
    SCOPED_TRACE("skip");
    GameFixture g(GameOptions{}, BotConfig(0, 1));
    ASSERT_TRUE(g.RunUntil([&] { return g.Shown(Panel::Gameplay); }, 3));
    LoseLevel(g);
    ASSERT_TRUE(g.RunUntil([&] { return g.scenesBuilt == 2; }, 8));
    EXPECT_EQ(g.rewardedRequests, std::vector<std::string>{"SkipLevelReward"});
    EXPECT_EQ(g.bot->stats().skips, 1);
    EXPECT_EQ(g.bot->stats().restarts, 0);
    EXPECT_EQ(Prefs::GetInt(kCurrentLevelIndexKey, 1), 2);
  }
}

TEST(AutoplayGameTest, TheAnnoyingVariantNeedsNoTapsBetweenLevels) {
  GameOptions options;
  options.annoying = true;
  GameFixture g(options, BotConfig());
  ASSERT_TRUE(g.RunUntil([&] { return g.finished.size() == 2; }, 40));
  EXPECT_EQ(g.finished, (std::vector<bool>{true, true}));
  EXPECT_EQ(g.bot->stats().clicks, 0);
  EXPECT_EQ(g.scenesBuilt, 1);
}

TEST(AutoplayGameTest, TheSameSeedPlaysTheSameGame) {
  struct Run {
    std::vector<engine::InputFrame> input;  // every frame that carried a touch
    std::vector<int> figures;
  };
  auto run = [](std::uint64_t seed) {
    app::AutoplayConfig config = BotConfig(0.5f);
    config.seed = seed;
    config.grabEvery = 2;
    GameOptions options;
    options.enemies = {2, 1};
    GameFixture g(options, config);
    Run r;
    g.world.GetSystem<engine::InputSystem>()->StartRecording([&r](const engine::InputFrame& f) {
      if (!f.events.empty()) r.input.push_back(f);
    });
    g.Seconds(25);
    const app::AutoplayStats& s = g.bot->stats();
    r.figures = {s.taps,        s.grabs,     s.reArms,     s.clicks, s.adClaims,
                 s.plainClaims, s.levelsWon, s.levelsLost, Coins()};
    return r;
  };
  const Run a = run(11);
  const Run b = run(11);
  ASSERT_FALSE(a.input.empty());
  EXPECT_GT(a.figures[1], 0);  // grabbed as well as tapped
  EXPECT_EQ(a.input, b.input);
  EXPECT_EQ(a.figures, b.figures);
}

}  // namespace
