// Enemies built by the character builder, on real physics and the animator: walking into range and
// attacking, the blow losing the level, the electric death, health, landing damage and the death's
// bookkeeping.
#include "characters_fixture.h"
#include "player/camera_shake.h"
#include "web/grapple_base.h"

namespace {

using engine::Vec3;

// Takes enemies through attack, damage, throws and death in a stepped world, and reads the outcome
// from the body's flags, the animator, the game manager and captured log lines. A test typically
// builds an enemy against the hero, starts its attack, then lets frames pass or calls the body
// directly. Time moves only through the fixture's 0.02 s frames, so a delay is pinned down by one
// check shortly before it ends and one shortly after. Log counts show that an event happened once,
// or not at all. Tests that loop over cases remove their enemy from the world and the checkpoint
// before the next one.
TEST_F(CharactersTest, StopsAndAttacksAtTheStoppingDistanceAndWalksBeyondIt) {
  struct Case {
    float gap;
    bool attacks;
  };
  // The two gaps sit on either side of the limit: exactly 0.1 still counts as in range, 0.11 does
  // not.
  for (Case c : {Case{0.1f, true}, Case{0.11f, false}}) {
    SCOPED_TRACE(c.gap);
    hero->transform().SetPosition({0, 0, c.gap});
    Enemy& enemy = MakeEnemy({0, 0, 0});
    ASSERT_FLOAT_EQ(Body(enemy).stoppingDistance, 0.1f);
    enemy.StartAttack();
    ASSERT_TRUE(Body(enemy).canMove);
    Frame();
    EXPECT_EQ(Body(enemy).canMove, !c.attacks);
    EXPECT_EQ(Anim(enemy).GetBool(body_anim::kWalk), !c.attacks);
    EXPECT_EQ(InState(enemy, character_states::kAttack), c.attacks);
    if (!c.attacks) {
      EXPECT_TRUE(InState(enemy, character_states::kWalk));
      // The walk has to stay within the 0.01 between the gap and the stopping distance at the
      // range tests of these frames, or canMove would already be false.
      Frames(2);
      EXPECT_TRUE(Body(enemy).canMove);
      EXPECT_GT(Body(enemy).transform().position().z, 0.0f);  // the walk carries the body forward
    }
    // The checkpoint's list belongs to the fixture and outlives the case, so the enemy leaves both
    // the world and the list, and a frame passes before another is built on the same spot.
    world.Destroy(enemy.gameObject());
    level->totalCheckpoints[0].enemies.clear();
    Frame();
  }
}

TEST_F(CharactersTest, WalksAtItsMoveSpeedUntilInRangeThenItsBlowLosesTheLevel) {
  EnemyData data;
  data.moveSpeed = 2.0f;
  hero->transform().SetPosition({0, 0, 4});
  Enemy& enemy = MakeEnemy({0, 0, 0}, data);
  engine::ScopedLogCapture log;
  level->StartCheckpoint();
  enemy.StartAttack();
  EXPECT_EQ(enemy.currentState, state::attack);
  // One second, enough for the blend from standing to walking to finish before the speed is
  // measured.
  Frames(50);
  const float z1 = Body(enemy).transform().position().z;
  // These 25 frames are the 0.5 s divided by below: at speed 2 the body covers 1.0, and the
  // tolerance allows 0.025 either way.
  Frames(25);
  // Past the blend into the walk, the body covers the enemy's move speed.
  EXPECT_NEAR((Body(enemy).transform().position().z - z1) / 0.5f, 2.0f, 0.05f);

  // The limit of 200 frames, or 4 s, keeps an enemy that never arrives from hanging the test; the
  // assertion after the loop then reports it. At speed 2 the 3.9 to the stopping distance take
  // about 2 s, of which 1.5 s have passed.
  int frames = 0;
  while (Body(enemy).canMove && frames++ < 200) Frame();
  ASSERT_FALSE(Body(enemy).canMove);
  // The small extra absorbs floating-point rounding in the distance.
  EXPECT_LE(engine::Distance(Body(enemy).transform().position(), hero->transform().position()), 0.1f + 1e-4f);
  EXPECT_FALSE(gm->isGameover);
  Seconds(0.4f);  // the swing has not landed yet
  EXPECT_FALSE(gm->isGameover);
  // Now 0.7 s after the stop, so the blow has to land between 0.4 s and 0.7 s into the attack.
  Seconds(0.3f);
  EXPECT_TRUE(gm->isGameover);
  EXPECT_EQ(interstitials, (std::vector<std::string>{"LevelFailed"}));
  // The fixture sets failDelay to 1, so 1.1 s is just past the delayed end of the level.
  Seconds(1.1f);
  EXPECT_EQ(log.Count("Level failed"), 1);
  EXPECT_EQ(log.Count("Shock On"), 0);
}

TEST_F(CharactersTest, WithTheLightningPowerUpTheBlowElectrocutesTheEnemyInstead) {
  gm->isLightPowerUpOn = true;
  // Already inside the stopping distance of 0.1, so the attack begins without a walk.
  hero->transform().SetPosition({0, 0, 0.05f});
  Enemy& enemy = MakeEnemy({0, 0, 0});
  engine::ScopedLogCapture log;
  enemy.StartAttack();
  // Waits for the blow by its log line rather than by a fixed time, for at most 100 frames or 2 s.
  int frames = 0;
  while (log.Count("Shock On") == 0 && frames++ < 100) Frame();
  ASSERT_EQ(log.Count("Shock On"), 1);
  EXPECT_FALSE(gm->isGameover);
  EXPECT_TRUE(interstitials.empty());
  Frames(2);
  EXPECT_TRUE(InState(enemy, character_states::kElectrocuted));

  // With the two frames above, the checks fall 0.94 s and 1.14 s after the blow, around the
  // one-second mark.
  Seconds(0.9f);
  EXPECT_FALSE(Body(enemy).IsInvoking("DeadState"));
  Seconds(0.2f);
  // One second after the blow the body dies: the lightning gives it one more second of shaking.
  EXPECT_TRUE(Body(enemy).IsInvoking("DeadState"));
  EXPECT_FALSE(Body(enemy).isDead);
  Seconds(1.0f);
  EXPECT_TRUE(Body(enemy).isDead);
  EXPECT_EQ(enemy.currentState, state::dead);
  EXPECT_EQ(log.Count("Flow : Enemy : On Death Event"), 1);
  // Long enough for a delayed loss of the level to show itself, had the blow started one.
  Seconds(2.0f);
  EXPECT_FALSE(gm->isGameover);
}

// The hero stays at z = 10, far out of range, so the enemy is walking when it is killed. With the
// power-up on, Die only starts the one-second delay; the death log, the flag and the end of the
// effect come after it.
TEST_F(CharactersTest, AnElectrifiedBodyKeepsItsEffectAndItsWalkForTheSecondBeforeItDies) {
  gm->isLightPowerUpOn = true;
  Enemy& enemy = MakeEnemy({0, 0, 0});
  enemy.StartAttack();
  Frame();
  engine::ScopedLogCapture log;
  Body(enemy).Die();
  EXPECT_FALSE(Body(enemy).isDead);
  EXPECT_TRUE(enemy.currentEffect->isPlaying());
  EXPECT_EQ(log.Count("Flow : Basic Movement : Die"), 0);
  Body(enemy).Die();  // a second blow during that second starts nothing new
  Seconds(0.9f);
  EXPECT_FALSE(Body(enemy).isDead);
  EXPECT_TRUE(enemy.currentEffect->isPlaying());
  Seconds(0.2f);
  EXPECT_TRUE(Body(enemy).isDead);
  EXPECT_FALSE(enemy.currentEffect->isPlaying());
  // canMove can stay true on a dead body, so isDead is the flag that tells whether it lives.
  EXPECT_TRUE(Body(enemy).canMove);
  EXPECT_EQ(log.Count("Flow : Enemy : On Death Event"), 1);
}

TEST_F(CharactersTest, HealthReachingZeroKills) {
  struct Case {
    int health, damage;
    bool dies;
  };
  // Covers zero, below zero and just above it: 10 - 10 = 0 and 10 - 11 = -1 kill, 10 - 9 = 1 does
  // not.
  for (Case c : {Case{10, 10, true}, Case{10, 11, true}, Case{10, 9, false}}) {
    SCOPED_TRACE(testing::Message() << c.health << " - " << c.damage);
    EnemyData data;
    data.health = c.health;
    Enemy& enemy = MakeEnemy({0, 0, 0}, data);
    enemy.StartAttack();
    Frame();
    // Created anew for each case, after the attack has begun, so the count of deaths starts from
    // zero.
    engine::ScopedLogCapture log;
    Body(enemy).ReduceHealth(c.damage);
    // Health is not clamped at zero: the second case leaves -1.
    EXPECT_EQ(Body(enemy).totalHealth, c.health - c.damage);
    EXPECT_EQ(Body(enemy).isDead, c.dies);
    EXPECT_EQ(enemy.currentState, c.dies ? state::dead : state::attack);
    EXPECT_EQ(log.Count("Flow : Basic Movement : Die"), c.dies ? 1 : 0);
    EXPECT_EQ(enemy.currentExpression, c.dies ? expression::dead : expression::hit);
    world.Destroy(enemy.gameObject());
    level->totalCheckpoints[0].enemies.clear();
    Frame();
  }
}

TEST_F(CharactersTest, AThrownBodyPaysFiveForItsLandingOncePerThrow) {
  AddBloodPool();
  // Starts 2 above the ground, so that letting go of the body gives it a real fall.
  Enemy& enemy = MakeEnemy({0, 2, 0});
  enemy.StartAttack();
  Frames(2);
  BasicMovement& body = Body(enemy);
  ASSERT_TRUE(body.IsAnimated());
  // What the web does on a hold: the animation lets go and the body is held, then flung.
  body.animator->SetEnabled(false);
  body.SetGrabbedStatus(true);
  body.SwitchMovement(false);
  Frame();
  EXPECT_FALSE(body.IsAnimated());
  // Letting go leaves hasBeenGrabbed set. That flag makes the next landing cost health, and the
  // landing clears it, which is what limits the price to once per throw.
  body.SetGrabbedStatus(false);
  EXPECT_TRUE(body.hasBeenGrabbed);

  Seconds(2.0f);
  EXPECT_TRUE(body.isGrounded);
  EXPECT_EQ(body.totalHealth, 95);
  EXPECT_FALSE(body.hasBeenGrabbed);
  EXPECT_EQ(enemy.currentExpression, expression::hit);
  std::vector<engine::GameObject*> blood = ActiveBlood();
  ASSERT_EQ(blood.size(), 1u);
  const Vec3 at = blood[0]->transform().position();
  EXPECT_NEAR(at.y, 0, 0.05f);  // on the ground where a part came down
  EXPECT_LT(std::abs(at.x) + std::abs(at.z), 1.5f);

  // Bouncing and settling on the ground costs nothing more; only a new throw does.
  body.SetGrabbedStatus(true);
  body.SetGrabbedStatus(false);
  // Calls the landing directly instead of waiting for a contact. The new throw takes health from
  // 95 to 90; the same call below finds the flag cleared and takes nothing.
  body.SwitchGrounded(true, {0, 0, 0});
  EXPECT_EQ(body.totalHealth, 90);
  body.SwitchGrounded(true, {0, 0, 0});
  EXPECT_EQ(body.totalHealth, 90);
}

TEST_F(CharactersTest, DeathGreysTheEnemyAndAsksForAnInspectionLater) {
  AddBloodPool();
  Enemy& enemy = MakeEnemy({0, 0, 0});
  Enemy& other = MakeEnemy({2, 0, 0});
  level->StartCheckpoint();
  hero->AddTarget(enemy.LookAtTarget.get());
  hero->AddTarget(other.LookAtTarget.get());
  ASSERT_EQ(hero->allTargets.size(), 2u);
  int died = 0;
  // A listener of the test's own counts how often the death event is raised.
  enemy._onDie.Add([&] { ++died; });
  engine::ScopedLogCapture log;

  // No frame passes before the checks below, so the event, the lists of enemies and targets and
  // the grey must all be settled inside this call.
  Body(enemy).Die();
  EXPECT_EQ(died, 1);
  EXPECT_EQ(enemy.currentState, state::dead);
  EXPECT_EQ(level->totalCheckpoints[0].enemies.size(), 1u);
  EXPECT_EQ(level->totalCheckpoints[0].enemies[0].get(), &other);
  ASSERT_EQ(hero->allTargets.size(), 1u);
  EXPECT_EQ(hero->allTargets[0].get(), other.LookAtTarget.get());
  ASSERT_TRUE(enemy.bodyRenderer);
  for (auto& r : enemy.bodyPartRenderers) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->propertyBlock().GetInt("_ToggleGrayScale"), 1);
  }
  EXPECT_EQ(enemy.bodyRenderer->propertyBlock().GetInt("_ToggleGrayScale"), 1);
  // The grey is set in the renderer's own property block, so the other enemy must keep its
  // colours.
  EXPECT_EQ(other.bodyRenderer->propertyBlock().GetInt("_ToggleGrayScale"), 0);
  EXPECT_EQ(log.Count("Flow : Enemy : Checkpoint Delay"), 1);

  // The checks at 1.4 s and 1.6 s put the inspection between those two times after the death.
  Seconds(1.4f);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 0);
  Seconds(0.2f);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 1);
  // A second death event changes no face and leaves the list alone.
  enemy.OnDeathEvent();
  EXPECT_EQ(enemy.currentExpression, expression::dead);
  EXPECT_EQ(level->totalCheckpoints[0].enemies.size(), 1u);
}

TEST_F(CharactersTest, InTheAnnoyingVariantTheInspectionWaitsForTheHoldToEnd) {
  GrappleBase& shooter = world.CreateObject("Shooter").AddComponent<GrappleBase>();
  EnemyData data;
  Enemy& enemy = MakeEnemy({0, 0, 0}, data);
  enemy.Annoying = true;
  shooter.isHolding = true;
  engine::ScopedLogCapture log;
  Body(enemy).Die();
  // Well past the delay of an ordinary death, so only the hold can still be keeping the inspection
  // back.
  Seconds(5);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 0);
  shooter.isHolding = false;
  // The inspection follows within two frames of the release, without a fresh delay.
  Frames(2);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 1);
}

TEST_F(CharactersTest, AnAnnoyingDeathShakesTheCameraAndTurnsEveryHead) {
  engine::GameObject& cam = world.CreateObject("Main Camera");
  cam.transform().SetPosition({0, 3, -6});
  CameraShake& shake = cam.AddComponent<CameraShake>();
  // The camera reference is static and shared by all heads; the fixture's SetUp resets it for the
  // next test.
  HeadController::_cam = &cam;
  Enemy& enemy = MakeEnemy({2, 0, 4});
  Enemy& watcher = MakeEnemy({-2, 0, 4});
  for (Enemy* e : {&enemy, &watcher}) e->Annoying = true;
  Frames(3);
  ASSERT_EQ(CameraShake::Main.get(), &shake);
  // The annoying variant keeps the authored walking flag and shows no expressions.
  Body(enemy).SwitchMovement(true);
  EXPECT_FALSE(Body(enemy).canMove);
  // Taken before the death, because the heads must look at the place where the body stood; only x
  // is compared, as the look height is fixed at 1.5.
  const Vec3 dying = Body(enemy).transform().position();

  Body(enemy).Die();
  EXPECT_TRUE(Body(enemy).isDead);
  EXPECT_EQ(enemy.currentExpression, expression::idle);
  EXPECT_NEAR(HeadController::_target.x, dying.x, 1e-4f);
  EXPECT_FLOAT_EQ(HeadController::_target.y, 1.5f);
  Frames(3);
  EXPECT_GT(engine::Distance(cam.transform().position(), Vec3(0, 3, -6)), 1e-4f);  // shaking
  EXPECT_LT(Anim(watcher).speed, 1.0f);  // the other enemy freezes to look
  // Outlasts both effects: the watcher's animation is back at full speed and the camera back at
  // its starting place.
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(Anim(watcher).speed, 1.0f);
  EXPECT_NEAR(engine::Distance(cam.transform().position(), Vec3(0, 3, -6)), 0, 1e-3f);
}

TEST_F(CharactersTest, AuthoringHelpersPlaceTheEnemy) {
  Enemy& enemy = MakeEnemy({0, 0.6f, 0});
  enemy.AfterHitHurdle();
  // The enemy drops from 0.6 to 0.05: still on its way at 0.1 s, arrived by 0.25 s.
  Seconds(0.1f);
  EXPECT_GT(enemy.transform().position().y, 0.05f);
  Seconds(0.15f);
  EXPECT_NEAR(enemy.transform().position().y, 0.05f, 1e-4f);

  engine::GameObject& bodyObject = world.CreateObject("Spare Body");
  bodyObject.AddComponent<BasicMovement>();
  engine::GameObject& skin0 = world.CreateObject("Skin 0", &bodyObject.transform());
  engine::GameObject& skin1 = world.CreateObject("Skin 1", &bodyObject.transform());
  auto& renderer1 = skin1.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, nullptr);
  BodyType type{&bodyObject, {&skin0, &skin1}};
  type.Deactivate();
  // One expectation covers all three: if any object is still active, the whole condition is true
  // and the check fails.
  EXPECT_FALSE(bodyObject.activeSelf() || skin0.activeSelf() || skin1.activeSelf());
  engine::Ref<BasicMovement> movement;
  engine::Ref<engine::MeshRenderer> renderer;
  // Switches on the body and the skin with this index, and hands back that body's movement and
  // that skin's renderer through the two references.
  type.Activate(1, movement, renderer);
  EXPECT_TRUE(bodyObject.activeSelf());
  EXPECT_TRUE(skin1.activeSelf());
  EXPECT_FALSE(skin0.activeSelf());
  EXPECT_EQ(movement.get(), bodyObject.GetComponent<BasicMovement>());
  EXPECT_EQ(renderer.get(), &renderer1);
  type.Activate(7, movement, renderer);  // out of range: the first skin
  EXPECT_TRUE(skin0.activeSelf());
}

TEST_F(CharactersTest, AnEnemyInactiveAtItsDeathAsksForNoInspection) {
  Enemy& enemy = MakeEnemy({0, 0, 0});
  // Done before the death event: the state still changes to dead, but no checkpoint delay starts,
  // so no inspection can follow.
  enemy.gameObject().SetActive(false);
  engine::ScopedLogCapture log;
  enemy.OnDeathEvent();
  EXPECT_EQ(enemy.currentState, state::dead);
  Seconds(2);
  EXPECT_EQ(log.Count("Flow : Enemy : Checkpoint Delay"), 0);
  EXPECT_EQ(log.Count("Flow : Level Info : Inspect Checkpoint"), 0);
}

}  // namespace
