// Checkpoints: clearing, advancing, the completion routine and the sky dressing.
#include <gtest/gtest.h>

#include "game/multi_env.h"
#include "game_flow_fixture.h"
#include "platform/engine/log/log.h"

TEST_F(GameFlowTest, EmptyCheckpointsAdvanceInOrderAndCompleteOnce) {
  MakeScene(false);
  lm->Levels[0] = BuildLevelTemplate(EmptyLevel(3), "Three");
  Frame();
  LevelInfo* level = lm->currentLevel.get();
  ASSERT_NE(level, nullptr);
  engine::ScopedLogCapture log;

  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    seen.push_back(level->currentCheckpoint);
    level->InspectCheckpoint();
    level->StartCheckpoint();
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(level->currentCheckpoint, 2);  // the last is never advanced past
  EXPECT_TRUE(gm->isLevelComplete);        // an empty list counts as won from the first checkpoint on
  level->InspectCheckpoint();              // a second delayed inspection of the last checkpoint
  EXPECT_EQ(log.Count("Flow : Level Info : If All Checkpoints Cleared"), 2);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 4);
  EXPECT_EQ(log.Count("Flow /: Level Info /: If Checkpoint Cleared"), 4);

  world.StepSeconds(2.6f);  // 1.7 s, the hostages' run, then 1 s
  EXPECT_EQ(CountReports("Complete"), 0);
  world.StepSeconds(0.2f);
  EXPECT_EQ(CountReports("Complete"), 1);
  EXPECT_EQ(log.Count("game Over"), 2);
  EXPECT_EQ(level->currentCheckpoint, 2);
}

TEST_F(GameFlowTest, AnnoyingCompletionPlaysAfterOneSecond) {
  RegisterAnnoyingLevels(1);
  MakeScene(true);
  lm->_annoyingLevels = 1;
  world.StepFrames(2, 1.0f / 60);
  LevelInfo* level = lm->currentLevel.get();
  ASSERT_NE(level, nullptr);
  engine::ScopedLogCapture log;
  level->currentCheckpoint = 1;
  level->InspectCheckpoint();
  EXPECT_TRUE(log.Contains("Flow : Level Info : Game Complete"));
  world.StepSeconds(0.9f);
  EXPECT_EQ(CountReports("Complete"), 0);
  world.StepSeconds(0.2f);
  EXPECT_EQ(CountReports("Complete"), 1);
}

TEST_F(GameFlowTest, LevelWithoutCheckpointsCompletesOnInspection) {
  MakeScene(false);
  LevelData none = EmptyLevel(1);
  none.checkpoints.clear();
  none.stoppingWaypoints.clear();
  lm->Levels[0] = BuildLevelTemplate(none, "None");
  Frame();
  LevelInfo* level = lm->currentLevel.get();
  level->StartCheckpoint();  // nothing to wake, nothing to index
  level->InspectCheckpoint();
  EXPECT_TRUE(gm->isLevelComplete);
  world.StepSeconds(3);
  EXPECT_EQ(CountReports("Complete"), 1);
}

TEST_F(GameFlowTest, PlayerDeathFailsTheLevelOnce) {
  MakeScene(false);
  Frame();
  LevelInfo* level = lm->currentLevel.get();
  level->OnPlayerDeath();
  level->OnPlayerDeath();
  world.StepSeconds(2);
  EXPECT_EQ(CountReports("Fail"), 1);
  EXPECT_TRUE(gm->isGameover);
}

TEST(MultiEnvSky, SetShowsSunAndSparkleByOption) {
  engine::World world;
  engine::GameObject& o = world.CreateObject("Env");
  auto& env = o.AddComponent<MultiEnv>();
  engine::GameObject& sun = world.CreateObject("Sun");
  engine::GameObject& sparkle = world.CreateObject("Sparkle");
  sparkle.SetActive(false);
  env.Sun = &sun;
  env.Sparkle = &sparkle;
  for (int i = 0; i < 4; ++i) env.skys.push_back({{{0, engine::Color{0.1f * i, 0, 0, 1}}, {1, engine::Color::White()}}});

  engine::ScopedLogCapture log;
  env.Set(3);
  EXPECT_TRUE(log.Contains("Sky Index: 3"));
  EXPECT_FALSE(sun.activeSelf());
  EXPECT_TRUE(sparkle.activeSelf());
  EXPECT_EQ(env.currentIndex, 3);
  env.Set(0);
  EXPECT_TRUE(sun.activeSelf());
  EXPECT_FALSE(sparkle.activeSelf());

  env.setatStart = true;
  log.sink().Clear();
  env.Set(3);
  EXPECT_FALSE(log.Contains("Sky Index"));
  EXPECT_TRUE(sun.activeSelf());  // left alone
}

TEST(GradientEval, BlendsBetweenKeysAndClampsOutside) {
  Gradient g{{{0.25f, {0, 0, 0, 1}}, {0.75f, {1, 0.5f, 0, 1}}}};
  EXPECT_EQ(g.Evaluate(0), (engine::Color{0, 0, 0, 1}));
  EXPECT_EQ(g.Evaluate(1), (engine::Color{1, 0.5f, 0, 1}));
  engine::Color mid = g.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.g, 0.25f);
}
