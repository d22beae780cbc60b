/*
 * Walks the fixture's hero along its path and checks when he stops, jumps, waits for the web and
 * walks on, then how he aims at targets and wears skins. Init places him and loads the stop and
 * jump indexes, StartPlayer sets him off, the waypoint handler pauses him at a stop, and
 * ResumePlayer sends him on. A held web delays that resume until the shooter's release calls
 * CheckPending. Targets are kept in a list that a repeating search scans for the nearest one, and
 * the hands turn towards the result. Skins come from the stored preference.
 */
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_manager.h"
#include "game/level_info.h"
#include "hero_fixture.h"
#include "platform/engine/core/math.h"

namespace {

using engine::Vec3;

// What happened at each waypoint, read after the handler had its say.
struct Visit {
  int index;
  bool stopped;
  bool jumped;
};

// Records every waypoint the follower reports, so a test can compare the whole walk with the
// expected stops and jumps instead of watching single frames.
class WaypointFlowTest : public HeroTest {
 protected:
  std::vector<Visit> visits;

  // The tests call this after Init, so that the handler has already paused the follower or set the
  // trigger when this listener reads them.
  void Watch() {
    follower->waypointReached.Add([this](int index) {
      const bool jumped = hero_anim::IsTriggerSet(animator(), "Jump");
      // The trigger is cleared once read; left set, it could be counted again at the next
      // waypoint.
      hero_anim::ResetTrigger(animator(), "Jump");
      visits.push_back({index, follower->isPaused(), jumped});
    });
  }
  std::vector<int> Stops() const {
    std::vector<int> out;
    for (const Visit& v : visits)
      if (v.stopped) out.push_back(v.index);
    return out;
  }
  std::vector<int> Jumps() const {
    std::vector<int> out;
    for (const Visit& v : visits)
      if (v.jumped) out.push_back(v.index);
    return out;
  }
};

TEST_F(WaypointFlowTest, StopsAtTwoJumpsAtThreeStopsAtFiveAndNeverAgain) {
  // Nine waypoints have the indexes 0 to 8 and lie 2 m apart, so the hero walks 16 m in all.
  MakeHero(9);
  Init({2, 5}, {3});
  Watch();
  EXPECT_EQ(hero->transform().position(), Vec3(0, 0, 0)) << "placed on the start waypoint";
  // Init moves the first index of each list into the current field and leaves the rest queued:
  // stops 2 and 5 give a current stop of 2 with 5 waiting.
  EXPECT_EQ(handler->currentStoppingPoint, 2);
  EXPECT_EQ(handler->currentJumpingPoint, 3);

  player->StartPlayer(nullptr);
  world.Step(kDt);
  EXPECT_TRUE(hero_anim::GetBool(animator(), "Run"));
  // StepUntil gives up after ten seconds, so a hero who never stops fails the test instead of
  // hanging it.
  ASSERT_TRUE(StepUntil([&] { return follower->isPaused(); }));
  EXPECT_EQ(follower->currentIndex(), 2);
  EXPECT_FALSE(hero_anim::GetBool(animator(), "Run"));
  EXPECT_EQ(log.Count("Flow : Player Controller : Check Waypoint"), 1);
  EXPECT_EQ(log.Count("Flow : Player Controller : On Checkpoint Reached"), 1);

  // It stays until the level sends it on.
  world.StepSeconds(1.0f, kDt);
  EXPECT_EQ(hero->transform().position(), Vec3(0, 0, 2 * kSpacing));
  player->ResumePlayer();
  EXPECT_TRUE(hero_anim::GetBool(animator(), "Run"));
  ASSERT_TRUE(StepUntil([&] { return follower->isPaused(); }));
  EXPECT_EQ(follower->currentIndex(), 5);

  player->ResumePlayer();
  // At the end of the path the follower is neither moving nor paused; checking only that it does
  // not move would also accept a stop.
  ASSERT_TRUE(StepUntil([&] { return !follower->isMoving() && !follower->isPaused(); }));
  EXPECT_EQ(follower->currentIndex(), 8) << "walked to the end of the path";
  EXPECT_EQ(Stops(), (std::vector<int>{2, 5}));
  EXPECT_EQ(Jumps(), (std::vector<int>{3}));
  ASSERT_EQ(visits.size(), 9u);
  EXPECT_EQ(handler->currentStoppingPoint, 5) << "an exhausted queue leaves the last index";
  EXPECT_EQ(handler->currentJumpingPoint, 3);
  EXPECT_EQ(log.Count("Flow : Player Controller : Check Waypoint"), 2);
  EXPECT_FALSE(hero_anim::GetBool(animator(), "Run")) << "standing at the end of the path";
}

TEST_F(WaypointFlowTest, AnAnnoyingHeroDoesNotHaltButStillFightsEachCheckpoint) {
  MakeHero(6, /*annoying=*/true);
  Init({2}, {});
  Watch();
  player->StartPlayer(nullptr);
  // Since this hero does not pause at waypoint 2, not moving can only mean the end of the path.
  ASSERT_TRUE(StepUntil([&] { return !follower->isMoving(); }));
  EXPECT_TRUE(Stops().empty());
  EXPECT_EQ(log.Count("Flow : Player Controller : On Checkpoint Reached"), 1);
}

TEST_F(WaypointFlowTest, ALevelPlayedInTheSameSceneReplacesTheIndexesLeftOfTheOld) {
  MakeHero(8);
  Init({2, 6}, {5});
  player->StartPlayer(nullptr);
  ASSERT_TRUE(StepUntil([&] { return follower->isPaused(); }));
  // The next level (or the same one restarted) before the old one's last stop: a new path, and only
  // its own indexes queued, the hero placed on the new start.
  player->Init(path, {1, 4}, {2}, nullptr, nullptr);
  EXPECT_EQ(handler->currentStoppingPoint, 1);
  EXPECT_EQ(handler->currentJumpingPoint, 2);
  // Only 4 is left of the new list 1, 4, and nothing of the old 6. Had Init appended instead of
  // replacing, the hero would stop at an index of the previous level.
  EXPECT_TRUE(handler->stoppingWaypoints == std::deque<int>{4});
  EXPECT_TRUE(handler->jumpingWaypoints.empty());
  EXPECT_EQ(hero->transform().position(), Vec3(0, 0, 0));
  EXPECT_EQ(world.routineCount(), 1u) << "one target search, not one per level";
}

TEST_F(WaypointFlowTest, EmptyQueuesStopAtWaypointZeroOnlyAndTheOptionalDelayHaltsForThreeSeconds) {
  MakeHero(6);
  Init({}, {});
  EXPECT_EQ(handler->currentStoppingPoint, 0);
  EXPECT_EQ(handler->currentJumpingPoint, 0);
  // The optional wiring: a three-second halt at waypoints 1 and 3 (switched on as the annoying
  // variant's scene does), the index printed.
  handler->delayAtWaypoints = true;
  follower->waypointReached.Add([this](int i) { handler->PrintWaypoint(i); });
  Watch();
  player->StartPlayer(nullptr);
  world.Step(kDt);
  EXPECT_EQ(Stops(), (std::vector<int>{0})) << "the default index 0 is the start waypoint";
  // Waypoint 0 counts as a stop because the empty queue leaves the current index at 0, so the hero
  // needs this resume before he can reach the timed halts.
  player->ResumePlayer();
  ASSERT_TRUE(StepUntil([&] { return follower->isPaused(); }));
  EXPECT_EQ(follower->currentIndex(), 1);
  // 2.9 s and 3.1 s lie on either side of the three-second halt.
  world.StepSeconds(2.9f, kDt);
  EXPECT_TRUE(follower->isPaused());
  world.StepSeconds(0.2f, kDt);
  EXPECT_TRUE(follower->isMoving()) << "walks on by itself";
  EXPECT_TRUE(log.Contains("1"));
  ASSERT_TRUE(StepUntil([&] { return follower->currentIndex() == 2; }));
  EXPECT_TRUE(follower->isMoving()) << "no halt at 2";
}

TEST_F(HeroTest, ACheckpointClearedDuringAHoldResumesOnlyAfterTheRelease) {
  MakeHero(6);
  Init({2}, {});
  player->StartPlayer(nullptr);
  ASSERT_TRUE(StepUntil([&] { return follower->isPaused(); }));

  // The finger goes down on an enemy: the web holds it.
  input.InjectTouchDown(0, {540, 900});
  world.Step(kDt);
  ASSERT_TRUE(shooter->isHolding);
  // The last enemy of the checkpoint dies under the web; the level asks the hero to walk on.
  player->ResumePlayer();
  EXPECT_TRUE(player->moveToNextCheckpoint);
  world.StepSeconds(0.5f, kDt);
  EXPECT_TRUE(follower->isPaused()) << "the hero waits for the web";
  EXPECT_EQ(hero->transform().position(), Vec3(0, 0, 2 * kSpacing));

  input.InjectTouchUp(0, {600, 1100});
  world.Step(kDt);
  EXPECT_EQ(shooter->releases, 1);
  EXPECT_FALSE(player->moveToNextCheckpoint);
  EXPECT_TRUE(follower->isMoving());
  world.Step(kDt);
  EXPECT_GT(hero->transform().position().z, 2 * kSpacing);

  // A later release without a pending resume changes nothing.
  player->PausePlayer();
  input.InjectTouchDown(0, {540, 900});
  world.Step(kDt);
  input.InjectTouchUp(0, {540, 900});
  world.Step(kDt);
  EXPECT_EQ(shooter->releases, 2);
  EXPECT_TRUE(follower->isPaused());
}

TEST_F(HeroTest, ReachingACheckpointAlreadyClearedUnderAHeldWebWaitsForTheRelease) {
  MakeHero(8);
  // The level's own logic decides; its checkpoints hold no enemies, so each counts as cleared.
  auto& flow = world.CreateObject("Game");
  auto& gm = flow.AddComponent<GameManager>();
  // The disabled manager serves only as the link between level and player; its own set-up does not
  // run.
  gm.SetEnabled(false);
  gm.playerController = player;
  auto& level = world.CreateObject("Level").AddComponent<LevelInfo>();
  // One checkpoint for each of the two stops given to Init below.
  level.totalCheckpoints.resize(2);
  level.Init(&gm);
  player->Init(path, {2, 5}, {}, &gm, &level);
  player->StartPlayer(nullptr);

  // The hold begins before the hero arrives. At waypoint 2 the level finds the checkpoint cleared
  // and asks for a resume at once, and that request has to wait for the release as well.
  input.InjectTouchDown(0, {540, 900});
  world.Step(kDt);
  ASSERT_TRUE(shooter->isHolding);
  ASSERT_TRUE(StepUntil([&] { return follower->isPaused(); }));
  EXPECT_EQ(follower->currentIndex(), 2);
  EXPECT_TRUE(player->moveToNextCheckpoint);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 1);
  world.StepSeconds(0.5f, kDt);
  EXPECT_TRUE(follower->isPaused());

  input.InjectTouchUp(0, {540, 900});
  world.Step(kDt);
  EXPECT_TRUE(follower->isMoving());
  // Nothing held at the next one: the hero passes straight through.
  ASSERT_TRUE(StepUntil([&] { return follower->currentIndex() >= 6; }));
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 2);
  // The static instance would otherwise outlive this test and its world.
  if (GameManager::instance.get() == &gm) GameManager::instance.reset();
}

TEST_F(HeroTest, AResumeWithoutAHoldWalksOnAtOnce) {
  MakeHero(6);
  Init({2}, {});
  player->StartPlayer(nullptr);
  ASSERT_TRUE(StepUntil([&] { return follower->isPaused(); }));
  player->ResumePlayer();
  EXPECT_FALSE(player->moveToNextCheckpoint);
  EXPECT_TRUE(follower->isMoving());
}

TEST_F(HeroTest, StartPlayerHandsThePoolAndSoundToTheShooterAndStopPlayerSilencesIt) {
  MakeHero(4);
  Init({}, {});
  int calls = 0;
  // This listener plays the shooter's part: StartPlayer raises the event and the listener switches
  // the shooter on, so the test can see StopPlayer switch it off again.
  shooter->OnStartController.Add([&](ObjectPoolerCustom*, SFXController*) {
    ++calls;
    shooter->isActivated = true;
  });
  player->StartPlayer(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(follower->isMoving());
  player->StopPlayer();
  EXPECT_FALSE(shooter->isActivated);
  EXPECT_FALSE(follower->isMoving()) << "the level is over: the hero stands";
  // After StopPlayer a resume is ignored until the next StartPlayer, so a checkpoint cleared late
  // cannot move a hero whose level is over.
  player->ResumePlayer();
  EXPECT_FALSE(follower->isMoving()) << "a late resume does not walk him on";
  player->StartPlayer(nullptr);
  EXPECT_TRUE(follower->isMoving()) << "the next level sets him off again";
}

// ---- targets ----

class TargetTest : public HeroTest {
 protected:
  engine::GameObject& Enemy(const char* name, Vec3 at) {
    auto& e = world.CreateObject(name);
    e.transform().SetPosition(at);
    return e;
  }
};

TEST_F(TargetTest, TheNearestTargetWinsAndTiesKeepTheOneAddedFirst) {
  MakeHero(3);
  Init({}, {});
  EXPECT_EQ(player->FindClosestTarget(), nullptr) << "no targets";
  auto& far = Enemy("far", {0, 1, 12});
  // Left and right mirror each other, each about 5.1 m from the hero at the origin, so the
  // distance cannot decide between them. Right is added first and must win.
  auto& left = Enemy("left", {-4, 1, 3});
  auto& right = Enemy("right", {4, 1, 3});
  player->AddTarget(&far);
  player->AddTarget(&right);
  player->AddTarget(&left);
  // Adding the same target again must not create a second entry, since one removal would then
  // leave a copy behind.
  player->AddTarget(&right);
  EXPECT_EQ(player->allTargets.size(), 3u) << "a target is listed once";
  EXPECT_EQ(player->FindClosestTarget(), &right);

  auto& near = Enemy("near", {0, 1, 2});
  // The overload that takes a transform must lead to the same list entry as the object itself, so
  // a target can be added and removed by either.
  player->AddTarget(&near.transform());
  EXPECT_EQ(player->FindClosestTarget(), &near);
  player->RemoveTarget(&near.transform());
  EXPECT_EQ(player->FindClosestTarget(), &right);
  player->RemoveTarget(&near);  // not listed any more: nothing happens
  EXPECT_EQ(player->allTargets.size(), 3u);
}

TEST_F(TargetTest, AnEnemyDestroyedWithoutLeavingTheListIsPassedOver) {
  MakeHero(3);
  Init({}, {});
  auto& a = Enemy("a", {0, 1, 5});
  auto& b = Enemy("b", {0, 1, 9});
  player->AddTarget(&a);
  player->AddTarget(&b);
  world.Destroy(a);
  // The step lets the destruction take effect; the list still has an entry for the dead enemy,
  // which the search must skip without giving up on b.
  world.Step(kDt);
  EXPECT_EQ(player->FindClosestTarget(), &b) << "the hands keep tracking the enemies still there";
  // A new level starts with no targets of the old one.
  player->Init(nullptr, {}, {}, nullptr, nullptr);
  EXPECT_TRUE(player->allTargets.empty());
  EXPECT_EQ(player->FindClosestTarget(), nullptr);
}

TEST_F(TargetTest, TheSearchAimsTheHandsAtTheNearestEnemyButNotWhileHolding) {
  MakeHero(3);
  Init({}, {});
  auto& a = Enemy("a", {0, 1.4f, 10});
  auto& b = Enemy("b", {6, 1.4f, 4});
  player->AddTarget(&a);
  // The search runs every 0.2 s in this fixture, so 0.3 s is sure to include one pass.
  world.StepSeconds(0.3f, kDt);
  EXPECT_EQ(player->currentTarget.get(), &a);

  // Set directly, without a touch: the shooter changes the flag only on pointer events, so it
  // stays as the test leaves it. Enemy b is the nearer one, about 7 m away against 10, so only the
  // hold keeps the aim on a.
  shooter->isHolding = true;
  player->AddTarget(&b);
  world.StepSeconds(0.5f, kDt);
  EXPECT_EQ(player->currentTarget.get(), &a) << "no re-aim during a hold";
  shooter->isHolding = false;
  world.StepSeconds(0.3f, kDt);
  EXPECT_EQ(player->currentTarget.get(), &b);

  // Over a second the hands come round to face it.
  world.StepSeconds(1.5f, kDt);
  const Vec3 aim = body.hands->transform().forward();
  const Vec3 want = engine::Normalize(b.transform().position() - body.hands->transform().position());
  // 0.999 is the cosine of about 2.6 degrees, which leaves room for the last bit of a smooth turn.
  EXPECT_GT(glm::dot(aim, want), 0.999f);

  player->isDead = true;
  // The search notices the death only at its next pass, so the wait has to be longer than its 0.2
  // s interval.
  world.StepSeconds(0.5f, kDt);
  player->RemoveTarget(&b);
  // The cast picks the overload, because a bare nullptr would fit both the object and the
  // transform version. Assigning no target must be accepted.
  player->AssignEnemyTarget(static_cast<engine::GameObject*>(nullptr));
  EXPECT_EQ(world.routineCount(), 0u) << "the search ends once the hero is dead";
}

TEST_F(TargetTest, WithoutATargetTheHandsFollowTheirParent) {
  MakeHero(3);
  Init({}, {});
  // The hands start 60 degrees away from the hero's heading, so ending within 0.1 degree shows
  // that they really turned.
  body.hands->transform().SetRotation(engine::Euler(0, 90, 0));
  hero->transform().SetRotation(engine::Euler(0, 30, 0));
  world.StepSeconds(2.0f, kDt);
  EXPECT_LT(engine::Angle(body.hands->transform().rotation(), hero->transform().rotation()), 0.1f);
}

TEST_F(TargetTest, AGrabSetsTheHoldingWindowAroundTheTarget) {
  MakeHero(3);
  Init({}, {});
  // A target 10 degrees below and 10 to the left of straight ahead, seen from the hands.
  const Vec3 hands = body.hands->transform().position();
  // Positive pitch points down and a yaw of 350 is 10 to the left. The window is 30 either way in
  // pitch and 45 in yaw: 10 gives -20 to 40, and 350 gives 305 to 395, written as -55 to 35.
  auto& t = Enemy("t", hands + engine::Euler(10, 350, 0) * Vec3{0, 0, 10});
  player->AssignEnemyTarget(&t.transform());
  const Vec3 e = engine::ToEuler(player->obtainedRotation);
  EXPECT_NEAR(e.x, 10, 0.1f);
  EXPECT_NEAR(e.y, 350, 0.1f);
  EXPECT_NEAR(player->clampXrange.first, -20, 0.1f);
  EXPECT_NEAR(player->clampXrange.second, 40, 0.1f);
  EXPECT_NEAR(player->clampYrange.first, -55, 0.1f);
  EXPECT_NEAR(player->clampYrange.second, 35, 0.1f);
}

// The range is the angle minus and plus the spread, with each end brought between -180 and 180. So
// 200 with 30 gives 170 and 230, and 230 becomes -130: the minimum can be larger than the maximum
// when the window crosses 180.
TEST(PlayerControllerMath, ClampedRange) {
  struct Case {
    float angle, range, min, max;
  };
  const Case cases[] = {
      {200, 30, 170, -130},     {20, 45, 65 - 90, 65}, {10, 30, -20, 40},
      {350, 45, 305 - 360, 35}, {90, 45, 45, 135},
  };
  for (const Case& c : cases) {
    const auto [min, max] = PlayerController::GetClampedRange(c.angle, c.range);
    EXPECT_FLOAT_EQ(min, c.min) << c.angle << " +- " << c.range;
    EXPECT_FLOAT_EQ(max, c.max) << c.angle << " +- " << c.range;
  }
}

// An angle inside the window comes back as it is, one outside goes to the nearer edge, and results
// lie between 0 and 360. For 300 in -20 to 40, the lower edge is 340, only 40 away, while the
// upper is 100 away, so the result is 340.
TEST(PlayerControllerMath, ClampAngleKeepsTheHandsInsideTheWindow) {
  struct Case {
    float angle, from, to, expected;
  };
  const Case cases[] = {
      // Pitch window of a target straight ahead (10 degrees down): at most 40 down, 340 up.
      {10, -20, 40, 10},
      {50, -20, 40, 40},
      {350, -20, 40, 350},
      {300, -20, 40, 340},
      {-30, -20, 40, 340},
      // Yaw window around 350: swings between 305 and 35 through 0.
      {0, -55, 35, 0},
      {34, -55, 35, 34},
      {90, -55, 35, 35},
      {306, -55, 35, 306},
      {250, -55, 35, 305},
      // A hero facing back along -Z (window 150..250 across 180) keeps the near edge.
      {200, 170, -130, 200},
      {160, 170, -130, 170},
      {260, 170, -130, 230},
      // A hero facing +X.
      {100, 45, 135, 100},
      {30, 45, 135, 45},
      {150, 45, 135, 135},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PlayerController::ClampAngle(c.angle, c.from, c.to), c.expected, 1e-3f)
        << c.angle << " in (" << c.from << ", " << c.to << ")";
}

TEST_F(TargetTest, WhileHoldingTheHandsStayInsideTheWindowOfTheGrab) {
  MakeHero(3);
  Init({}, {});
  // Holding is what applies the window: the other aiming tests let the hands turn freely to the
  // target.
  shooter->isHolding = true;
  const Vec3 hands = body.hands->transform().position();
  auto& grabbed = Enemy("grabbed", hands + Vec3{0, 0, 10});
  // The grab fixes the window around straight ahead, 30 degrees up and down and 45 to each side,
  // and it stays there while the body moves.
  player->AssignEnemyTarget(&grabbed);
  // The held body is flung far to the right and up; the hands stop at the window's edges.
  grabbed.transform().SetPosition(hands + Vec3{20, 20, 1});
  world.StepSeconds(2.0f, kDt);
  const Vec3 e = body.hands->transform().eulerAngles();
  EXPECT_NEAR(e.y, 45, 0.5f);
  EXPECT_NEAR(e.x, 330, 0.5f);
}

// ---- skins and models ----

TEST_F(HeroTest, TheStoredSkinIsShownAndTheLastSkinHidesTheHandModel) {
  // The three skins have the indexes 0 to 2, and the fixture has cleared the preferences, so the
  // hero starts with skin 0.
  MakeHero(3, false, 3);
  Init({}, {});
  EXPECT_EQ(player->currentSkin, 0);
  EXPECT_TRUE(body.skins[0]->activeSelf());
  EXPECT_TRUE(body.hand->activeSelf());

  engine::Prefs::SetInt(kCurrentSkinKey, 2);
  // Storing an index changes nothing by itself; this call reads it again, hides the old skin and
  // shows the new one.
  player->ApplyCurrentSkin();
  EXPECT_EQ(player->currentSkin, 2);
  EXPECT_FALSE(body.skins[0]->activeSelf());
  EXPECT_TRUE(body.skins[2]->activeSelf());
  EXPECT_FALSE(body.hand->activeSelf()) << "the last skin brings its own hands";

  // Coming back from the last skin must also bring the hand model back, which only shows when this
  // step follows the one before.
  engine::Prefs::SetInt(kCurrentSkinKey, 1);
  player->ApplyCurrentSkin();
  EXPECT_FALSE(body.skins[2]->activeSelf());
  EXPECT_TRUE(body.skins[1]->activeSelf());
  EXPECT_TRUE(body.hand->activeSelf());
}

TEST_F(HeroTest, AStoredSkinThatNamesNoSkinShowsTheFirstAndSaysSo) {
  MakeHero(3, false, 3);
  // Stored after the hero was activated and before Init, so it is Init that meets the bad index.
  // Only 0 to 2 exist, and falling back to the first skin keeps the hero visible.
  engine::Prefs::SetInt(kCurrentSkinKey, 7);
  Init({}, {});
  EXPECT_EQ(player->currentSkin, 0);
  EXPECT_TRUE(body.skins[0]->activeSelf());
  EXPECT_TRUE(log.Contains("\"CurrentSkin\" 7 names no skin"));
}

}  // namespace
