// Checkpoints: clearing, advancing, the completion routine and the sky dressing.
#include <gtest/gtest.h>

#include "game/multi_env.h"
#include "game_flow_fixture.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/store/prefs.h"
#include "player/focus_on_object.h"
#include "player/focus_panel.h"

using engine::Prefs;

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
  EXPECT_FALSE(gm->isLevelComplete) << "cleared checkpoints are no win: the aim must still lock on";
  level->InspectCheckpoint();  // a second delayed inspection of the last checkpoint
  // The completion runs once: a second run would send the hostages to the helicopter again.
  EXPECT_EQ(log.Count("Flow : Level Info : If All Checkpoints Cleared"), 1);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 4);
  EXPECT_EQ(log.Count("Flow /: Level Info /: If Checkpoint Cleared"), 4);

  world.StepSeconds(2.6f);  // 1.7 s, the hostages' run, then 1 s
  EXPECT_EQ(CountReports("Complete"), 0);
  world.StepSeconds(0.2f);
  EXPECT_EQ(CountReports("Complete"), 1);
  EXPECT_EQ(log.Count("game Over"), 1);
  EXPECT_EQ(level->currentCheckpoint, 2);
}

TEST_F(GameFlowTest, CheckpointsAdvanceAsTheirEnemiesDieAndCompleteOnce) {
  UseBareCharacters();
  MakeScene(false);
  MakeHero();
  lm->Levels[0] = BuildLevelTemplate(FightLevel(3, -1, 2), "Fight");
  Frame();
  LevelInfo* level = lm->currentLevel.get();
  ASSERT_EQ(level->totalCheckpoints.size(), 3u);
  engine::ScopedLogCapture log;

  std::vector<int> seen;
  for (int cp = 0; cp < 3; ++cp) {
    seen.push_back(level->currentCheckpoint);
    hero->OnCheckpointReached();  // inspect (not cleared: enemies alive), then wake them
    std::vector<engine::Ref<Enemy>> enemies = level->totalCheckpoints[cp].enemies;
    for (auto& e : enemies) EXPECT_EQ(e->currentState, state::attack);
    EXPECT_EQ(level->currentCheckpoint, cp);
    for (auto& e : enemies) {
      e->OnDeathEvent();
      world.StepSeconds(0.5f);
    }
    EXPECT_EQ(level->currentCheckpoint, cp);  // the inspection comes 1.5 s after a death
    world.StepSeconds(1.2f);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(level->currentCheckpoint, 2);
  // Both enemies of the last checkpoint died within the delay: one completion, one level end.
  EXPECT_EQ(log.Count("Flow : Level Info : If All Checkpoints Cleared"), 1);
  world.StepSeconds(3);
  EXPECT_EQ(CountReports("Complete"), 1);
  EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 1);
}

TEST_F(GameFlowTest, ClearedCheckpointFreesItsHostage) {
  for (bool hitBefore : {false, true}) {
    SCOPED_TRACE(hitBefore ? "a hostage was hit" : "no hostage hit");
    engine::World local;
    UseBareCharacters();
    engine::GameObject& managers = local.CreateObject("Managers");
    auto& levels = managers.AddComponent<LevelManager>();
    levels.Levels = {BuildLevelTemplate(FightLevel(2, 0), "Hostage")};
    auto& game = managers.AddComponent<GameManager>();
    game.levelManager = &levels;
    game.hostageHitWeb = hitBefore;
    local.Step(1.0f / 60);
    LevelInfo* level = levels.currentLevel.get();
    Hostage* hostage = level->totalCheckpoints[0].Hostage.get();
    ASSERT_NE(hostage, nullptr);

    level->StartCheckpoint();
    level->totalCheckpoints[0].enemies[0]->OnDeathEvent();
    local.StepSeconds(1.6f);
    EXPECT_EQ(level->currentCheckpoint, 1);
    EXPECT_EQ(level->lastCheckPoint, 0);
    EXPECT_TRUE(hostage->happy->activeSelf());  // happy at once
    EXPECT_FALSE(hostage->sad->activeSelf());
    local.StepSeconds(3.8f);
    EXPECT_TRUE(hostage->gameObject().activeSelf());
    local.StepSeconds(0.3f);
    // Put aside at its marker 4 s later, unless a hostage was hit.
    EXPECT_EQ(hostage->gameObject().activeSelf(), hitBefore);
    EXPECT_EQ(hostage->transform().position() == hostage->pos->transform().position(), !hitBefore);
  }
}

TEST_F(GameFlowTest, TutorialEnemiesFocusAtSetUpAndAgainWhenTheirCheckpointStarts) {
  UseBareCharacters();
  auto bare = LevelFactories::Get().enemy;
  LevelFactories::Get().enemy = [bare](engine::GameObject& parent, const EnemyData& d,
                                       LevelBuildContext& ctx) {
    engine::Ref<Enemy> e = bare(parent, d, ctx);
    parent.world().CreateObject("Focus", &parent.transform()).AddComponent<FocusOnObject>();
    return e;
  };
  MakeScene(false);
  engine::GameObject& panel = world.CreateObject("Focus Panel");
  gm->focusPanel = &panel.AddComponent<FocusPanel>();
  LevelData d = FightLevel(2);
  d.isTutorial = true;
  lm->Levels[0] = BuildLevelTemplate(d, "Tutorial");
  engine::ScopedLogCapture log;
  Frame();
  // Every enemy of every checkpoint, then the first checkpoint's again: the hero halts there first, so
  // its marker holds the one panel (the title is the last marker's, and so is the target followed).
  EXPECT_EQ(log.Count("focusing"), 3);
  EXPECT_TRUE(panel.activeSelf());
  Enemy* first = lm->currentLevel->totalCheckpoints[0].enemies[0].get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gm->focusPanel->owner.get(), first->gameObject().GetComponentInChildren<FocusOnObject>());
  lm->currentLevel->StartCheckpoint();
  EXPECT_EQ(log.Count("focusing"), 4);  // the first checkpoint's enemy again
}

TEST_F(GameFlowTest, HelicopterFliesUpLinearlyInThreeSeconds) {
  MakeScene(false);
  LevelData d = EmptyLevel(1);
  d.helicopter = Pose{{8, 2, 30}, {0, 0, 0}};
  lm->Levels[0] = BuildLevelTemplate(d, "Heli");
  Frame();
  LevelInfo* level = lm->currentLevel.get();
  level->HeliCopterFly();
  world.StepSeconds(1.5f);
  EXPECT_NEAR(level->helicopter->transform().localPosition().y, 8.5f, 0.3f);
  world.StepSeconds(1.6f);
  EXPECT_FLOAT_EQ(level->helicopter->transform().localPosition().y, 15);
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
  EXPECT_FALSE(gm->isLevelComplete);
  world.StepSeconds(3);
  EXPECT_EQ(CountReports("Complete"), 1);
  EXPECT_TRUE(gm->isLevelComplete) << "set by the win itself";
}

// The hero walks on from the last checkpoint while its completion plays, and stands still from the
// level's end on: neither a finish further along nor a late resume may carry him on.
TEST_F(GameFlowTest, HeroStopsWhenTheLevelEnds) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    engine::World local;
    engine::GameObject& managers = local.CreateObject("Managers");
    auto& levels = managers.AddComponent<LevelManager>();
    LevelData d = EmptyLevel(2);
    d.path.push_back({0, 0, 60});  // the run-out past the last stop, where the finish stands
    levels.Levels = {BuildLevelTemplate(d, "Run-out")};
    auto& game = managers.AddComponent<GameManager>();
    game.levelManager = &levels;
    engine::GameObject& o = local.CreateObject("Hero");
    o.AddComponent<engine::PathFollower>();
    o.AddComponent<WaypointsHandler>();
    auto& player = o.AddComponent<PlayerController>();
    game.playerController = &player;
    local.Step(1.0f / 60);
    LevelInfo* level = levels.currentLevel.get();
    engine::ScopedLogCapture log;
    game.StartGame();
    local.StepSeconds(6);  // both (empty) stops passed: the completion is under way
    ASSERT_EQ(log.Count("Flow : Level Info : If All Checkpoints Cleared"), 1);
    ASSERT_TRUE(player.movementController->isMoving()) << "the hero walks on into the run-out";
    if (!won) level->OnPlayerDeath();
    local.StepSeconds(3);  // the completion's GameOver (2.7 s) has come, or the loss came first
    ASSERT_TRUE(game.isGameover);
    const float z = o.transform().position().z;
    EXPECT_LT(z, 40.0f);
    player.ResumePlayer();  // a late resume, as a web let go after the end would ask
    player.CheckPending();
    local.StepSeconds(5);
    EXPECT_FLOAT_EQ(o.transform().position().z, z);
    EXPECT_FALSE(player.movementController->isMoving());
    EXPECT_EQ(CountReports("Complete"), won ? 1 : 0);
    EXPECT_EQ(CountReports("Fail"), won ? 0 : 1);
    reports.clear();
  }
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
  for (int i = 0; i < 4; ++i)
    env.skys.push_back({{{0, engine::Color{0.1f * i, 0, 0, 1}}, {1, engine::Color::White()}}});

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

TEST(MultiEnvSky, ShowsOneEnvironmentOptionAtATime) {
  engine::World world;
  auto& env = world.CreateObject("Env").AddComponent<MultiEnv>();
  std::vector<engine::GameObject*> options;
  for (int i = 0; i < 3; ++i) {
    options.push_back(&world.CreateObject("Environment" + std::to_string(i)));
    env.Environments.push_back(options.back());
  }
  env.ShowEnvironment(2);
  EXPECT_FALSE(options[0]->activeSelf());
  EXPECT_FALSE(options[1]->activeSelf());
  EXPECT_TRUE(options[2]->activeSelf());
  env.ShowEnvironment(7);  // no such option: the scenery stays
  EXPECT_TRUE(options[2]->activeSelf());
  env.ShowEnvironment(0);
  EXPECT_TRUE(options[0]->activeSelf());
  EXPECT_FALSE(options[2]->activeSelf());
}

TEST(MultiEnvSky, RampIsANewTextureOfTheGradientAndTintsTheFog) {
  engine::World world;
  auto& env = world.CreateObject("Env").AddComponent<MultiEnv>();
  env.SkyMat = std::make_shared<engine::Material>(engine::ShaderKind::Sky);
  Gradient g{{{0, engine::Color{0, 0, 0, 1}}, {1, engine::Color{1, 1, 1, 1}}}};
  env.skys = {g};
  env.Set(0);
  engine::Texture first = env.SkyMat->GetTexture("_RampTex");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 128);
  EXPECT_EQ(first->height, 2);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(engine::GetPixel(*first, 0, y), engine::ToRgba8(g.Evaluate(0)));
    // The last column takes 127/128, never the gradient's end.
    EXPECT_EQ(engine::GetPixel(*first, 127, y), engine::ToRgba8(g.Evaluate(127.0f / 128)));
  }
  EXPECT_NE(engine::GetPixel(*first, 127, 0), engine::ToRgba8(g.Evaluate(1)));
  EXPECT_FLOAT_EQ(engine::RenderSettings::fogColor.r, 0.45f);
  env.Set(g, false);
  EXPECT_NE(env.SkyMat->GetTexture("_RampTex"), first);
  engine::RenderSettings::Reset();
}

TEST(GradientEval, BlendsBetweenKeysAndClampsOutside) {
  Gradient g{{{0.25f, {0, 0, 0, 1}}, {0.75f, {1, 0.5f, 0, 1}}}};
  EXPECT_EQ(g.Evaluate(0), (engine::Color{0, 0, 0, 1}));
  EXPECT_EQ(g.Evaluate(1), (engine::Color{1, 0.5f, 0, 1}));
  engine::Color mid = g.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.g, 0.25f);
}
