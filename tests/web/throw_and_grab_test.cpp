#include "web/throw_and_grab.h"

#include <gtest/gtest.h>

#include "characters/basic_movement.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "support/web_fixture.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/grapple_curve.h"
#include "web/object_pooler_custom.h"
#include "web/throwable_projectile.h"

namespace {

using engine::RagdollPart;
using engine::Vec2;
using engine::Vec3;
using webtest::WebEnemy;
using webtest::WebScene;

// Steps frame by frame until `done` holds or `seconds` have passed; true when it held.
template <class F>
bool StepUntil(WebScene& scene, F done, float seconds = 2) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    if (done()) return true;
    scene.Frames(1);
  }
  return done();
}

TEST(ThrowAndGrabTest, QuickTapOnTheHeadKills) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8});
  scene.Frames(1);
  scene.Tap(scene.ScreenOf(e.PartPosition(RagdollPart::Head)));
  ASSERT_TRUE(StepUntil(scene, [&] { return e.body->isDead; }));
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_EQ(scene.log.Count("Flow : Throwable Projectile : On Collision Enter"), 1);
  EXPECT_EQ(scene.log.Count("Flow : Basic Movement : Die"), 1);
}

TEST(ThrowAndGrabTest, QuickTapOnTheBodyCostsTheProjectilesDamage) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  scene.Tap(scene.ScreenOf(e.PartPosition(RagdollPart::Chest)));
  ASSERT_TRUE(StepUntil(scene, [&] { return e.body->totalHealth < 100; }));
  scene.Seconds(0.5f);
  EXPECT_EQ(e.body->totalHealth, 100 - scene.shooter->hitDamage);
  EXPECT_FALSE(e.body->isDead);
  EXPECT_FALSE(e.part(RagdollPart::Chest)->isGrabbed);
}

TEST(ThrowAndGrabTest, PressHeldOnALockedAimBecomesAHoldAndTheStruckPartFollowsTheFingerThenFlies) {
  WebScene scene;
  scene.AddGround();
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  const Vec2 start = scene.ScreenOf(e.PartPosition(RagdollPart::Chest));
  scene.Press(start);
  scene.Frames(1);
  EXPECT_TRUE(scene.shooter->isGrabable);
  EXPECT_FALSE(scene.shooter->isHolding);
  scene.Seconds(0.1f);
  EXPECT_TRUE(scene.shooter->isHolding);
  EXPECT_TRUE(scene.shooter->grappling);

  ASSERT_TRUE(StepUntil(
      scene, [&] { return static_cast<bool>(scene.shooter->grappledObject); }, 1));
  Grabbable* held = scene.shooter->grappledObject.get();
  auto* part = dynamic_cast<GrabbableRagdollPart*>(held);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->isGrabbed);
  // A grab costs the projectile's damage but does not kill.
  EXPECT_EQ(e.body->totalHealth, 100 - scene.shooter->hitDamage);
  EXPECT_TRUE(e.body->isGrabbed);

  // Drag the finger up and to the right: the part follows it on the hold plane.
  const Vec2 moved = start + Vec2(250, 350);
  scene.Drag(moved);
  const float before = engine::Distance(part->grabbleBody->position(), part->mousePosition);
  // The rest of the body swings below the held part, so judge the pull by its average distance.
  scene.Seconds(1.0f);
  float sum = 0;
  for (int i = 0; i < 30; ++i) {
    scene.Frames(1);
    sum += engine::Distance(part->grabbleBody->position(), part->mousePosition);
  }
  const Vec3 pull = part->mousePosition;
  EXPECT_GT(before, 3.0f);
  EXPECT_LT(sum / 30, 1.0f);
  EXPECT_NEAR(pull.z, scene.hero->transform().position().z + part->isGrabbedOffset, 1e-3f);
  // The hands turn to the held target.
  EXPECT_NE(scene.hand->transform().rotation(), scene.handRest->transform().rotation());

  // Lift the finger: the part is flung along the camera ray through the finger.
  const Vec3 ray = engine::Normalize(scene.camera->ScreenPointToRay(moved).direction);
  scene.Release(moved);
  scene.Frames(2);
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_FALSE(scene.shooter->isGrabable);
  EXPECT_FALSE(scene.shooter->grappling);
  EXPECT_FALSE(scene.shooter->grappledObject);
  EXPECT_FALSE(part->isGrabbed);
  EXPECT_FALSE(e.body->isGrabbed);
  EXPECT_TRUE(part->grabbleBody->useGravity());
  const Vec3 v = part->grabbleBody->velocity();
  EXPECT_GT(engine::Magnitude(v), 3.0f);
  EXPECT_GT(glm::dot(engine::Normalize(v), ray), 0.8f);
  EXPECT_EQ(scene.hand->transform().rotation(), scene.handRest->transform().rotation());
}

// Play stops (the level ends) under a finger that holds a body part, and the finger lifts during the
// level end: the hold ends with play, and the next level's first tap fires.
TEST(ThrowAndGrabTest, AHoldRunningWhenPlayStopsEndsThereAndTheNextLevelsFirstTapFires) {
  WebScene scene;
  scene.AddGround();
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  const Vec2 at = scene.ScreenOf(e.PartPosition(RagdollPart::Chest));
  scene.Press(at);
  ASSERT_TRUE(StepUntil(
      scene, [&] { return static_cast<bool>(scene.shooter->grappledObject); }, 1));
  auto* part = dynamic_cast<GrabbableRagdollPart*>(scene.shooter->grappledObject.get());
  ASSERT_NE(part, nullptr);

  scene.shooter->isActivated = false;  // the level end's StopPlayer
  scene.Frames(1);
  scene.Release(at);
  scene.Frames(1);
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_FALSE(scene.shooter->grappling) << "no web line is left drawn";
  EXPECT_FALSE(scene.shooter->grappledObject);
  EXPECT_FALSE(part->isGrabbed) << "the part is let go";
  EXPECT_TRUE(part->grabbleBody->useGravity());

  // The next level in the same scene.
  scene.shooter->init();
  scene.shooter->StartThrowingAndGrappling(scene.pool.get(), scene.sfx.get());
  scene.Seconds(0.5f);
  const int before = scene.ActiveProjectiles();
  scene.Press(at);
  scene.Frames(1);
  EXPECT_EQ(scene.ActiveProjectiles(), before + 1) << "the first tap fires";
  scene.Release(at);
}

TEST(ThrowAndGrabTest, AHoldWhoseWebLandsOnAWallEndsAtThatContact) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 12}, 100);
  scene.AddWall({0, 1.5f, 6}, {6, 4, 0.4f});
  scene.Frames(1);
  // The aim looks for enemies only, so it locks on through the wall.
  scene.Press(scene.ScreenOf(e.PartPosition(RagdollPart::Chest)));
  scene.Seconds(0.12f);
  ASSERT_TRUE(scene.shooter->isHolding);
  ThrowableProjectile* web = scene.FirstActiveProjectile();
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(StepUntil(
      scene, [&] { return web->targetHit; }, 1));
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_FALSE(scene.shooter->grappling);
  EXPECT_GT(scene.shooter->grapplingCdTimer, 0.0f);
  EXPECT_TRUE(web->rb->isKinematic());
  // Stuck just in front of the wall's face, facing into it.
  EXPECT_NEAR(web->transform().position().z, 6 - 0.2f - 0.1f, 0.02f);
  EXPECT_GT(web->transform().forward().z, 0.99f);
  EXPECT_EQ(e.body->totalHealth, 100);
  // The finger is still down, yet the hold stays over.
  scene.Frames(10);
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_FALSE(scene.shooter->grappling);
  scene.Release(scene.ScreenOf(e.PartPosition(RagdollPart::Chest)));
  scene.Frames(2);
  EXPECT_FALSE(scene.shooter->activate);
}

TEST(ThrowAndGrabTest, AShotDuringTheCooldownLogsAndStillFlies) {
  WebScene scene;
  scene.AddWall({0, 1.5f, 8}, {10, 6, 0.4f});
  scene.Frames(1);
  const Vec2 middle(540, 1000);
  scene.Tap(middle);
  ThrowableProjectile* first = scene.FirstActiveProjectile();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(StepUntil(
      scene, [&] { return first->targetHit; }, 1));
  ASSERT_GT(scene.shooter->grapplingCdTimer, 0.0f);
  EXPECT_EQ(scene.log.Count("Grappling Cooldown"), 0);

  scene.Tap(middle);
  EXPECT_EQ(scene.log.Count("Grappling Cooldown"), 1);
  EXPECT_EQ(scene.ActiveProjectiles(), 2);
  // The refused grapple keeps following the first shot.
  EXPECT_EQ(scene.shooter->grappleTarget.get(), &first->gameObject());
  EXPECT_FALSE(scene.shooter->grappling);
  int flying = 0;
  for (auto& ref : scene.pool->itemsToPool[0].PooledObjects) {
    auto* p = ref->GetComponent<ThrowableProjectile>();
    if (ref->activeInHierarchy() && !p->targetHit && engine::Magnitude(p->rb->velocity()) > 10) ++flying;
  }
  EXPECT_EQ(flying, 1);
}

struct NoGrabCase {
  const char* name;
  bool levelComplete;
  bool cannotGrab;
};

class NoHoldTest : public ::testing::TestWithParam<NoGrabCase> {};

TEST_P(NoHoldTest, ShotsFlyAlongTheCameraRayButNeverBecomeHolds) {
  WebScene scene;
  scene.gameManager->isLevelComplete = GetParam().levelComplete;
  scene.level->cannotGrab = GetParam().cannotGrab;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  const Vec2 aim = scene.ScreenOf(e.PartPosition(RagdollPart::Chest));
  scene.Press(aim);
  scene.Frames(1);
  ThrowableProjectile* web = scene.FirstActiveProjectile();
  ASSERT_NE(web, nullptr);
  const Vec3 ray = engine::Normalize(scene.camera->ScreenPointToRay(aim).direction);
  EXPECT_GT(glm::dot(engine::Normalize(web->rb->velocity()), ray), 0.9999f);
  bool everHeld = false;
  for (int i = 0; i < 40; ++i) {
    everHeld = everHeld || scene.shooter->isHolding || scene.shooter->isGrabable;
    scene.Frames(1);
  }
  scene.Release(aim);
  scene.Frames(2);
  EXPECT_FALSE(everHeld);
  EXPECT_FALSE(scene.shooter->grappledObject);
  // It struck as a plain hit.
  EXPECT_EQ(e.body->totalHealth, 100 - scene.shooter->hitDamage);
}

INSTANTIATE_TEST_SUITE_P(, NoHoldTest,
                         ::testing::Values(NoGrabCase{"LevelComplete", true, false},
                                           NoGrabCase{"CannotGrab", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ThrowAndGrabTest, ALockOnLeftByAQuickTapMakesTheNextPressAHoldAtOnceWithoutAShot) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  const Vec2 chest = scene.ScreenOf(e.PartPosition(RagdollPart::Chest));
  scene.Tap(chest);
  EXPECT_TRUE(scene.shooter->isGrabable);
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_FALSE(scene.shooter->activate);
  scene.Seconds(0.6f);
  const int out = scene.ActiveProjectiles();

  // The fire action's started phase comes before the frame step: the hold begins on the press and the
  // frame step's throw is skipped.
  scene.Press(chest);
  scene.Frames(1);
  EXPECT_TRUE(scene.shooter->isHolding);
  EXPECT_TRUE(scene.shooter->grappling);
  EXPECT_EQ(scene.ActiveProjectiles(), out);
  scene.Seconds(0.2f);
  // A press while holding fires nothing either.
  EXPECT_EQ(scene.ActiveProjectiles(), out);

  scene.Release(chest);
  scene.Frames(1);
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_FALSE(scene.shooter->isGrabable);
  EXPECT_FALSE(scene.shooter->grappling);
  EXPECT_GT(scene.shooter->grapplingCdTimer, 0.0f);
}

TEST(ThrowAndGrabTest, NothingHappensBeforeActivationAndTheCooldownWaits) {
  WebScene scene(webtest::WebSceneOptions{.activate = false});
  scene.shooter->init();
  const float cooldown = scene.shooter->grapplingCdTimer;
  EXPECT_GT(cooldown, 0.0f);
  scene.Tap({540, 1000});
  scene.Seconds(0.5f);
  EXPECT_EQ(scene.ActiveProjectiles(), 0);
  EXPECT_FALSE(scene.shooter->activate);
  EXPECT_FLOAT_EQ(scene.shooter->grapplingCdTimer, cooldown);

  // Activated without a sound controller, a press fires nothing.
  scene.shooter->OnStartController.Invoke(scene.pool.get(), nullptr);
  EXPECT_TRUE(scene.shooter->isActivated);
  scene.Press({540, 1000});
  scene.Frames(1);
  EXPECT_EQ(scene.ActiveProjectiles(), 0);
  EXPECT_FALSE(scene.shooter->activate);
  scene.Release({540, 1000});
  scene.Frames(1);
}

TEST(ThrowAndGrabTest, AnEarlierShotsDelayedStopEndsALaterWebUnlessItIsHeld) {
  WebScene scene;
  scene.shooter->grapplingCd = 0;
  scene.Frames(1);
  scene.Tap({540, 1800});
  scene.Seconds(0.6f);
  scene.Tap({540, 1800});
  EXPECT_TRUE(scene.shooter->grappling);
  // The first shot's stop comes 1 s after it, 0.4 s into the second.
  scene.Seconds(0.45f);
  EXPECT_FALSE(scene.shooter->grappling);
}

TEST(ThrowAndGrabTest, AnnoyingVariantEndsTheLastWebAtEveryShotAndClearsGrab) {
  WebScene scene(webtest::WebSceneOptions{.annoying = true});
  scene.Frames(1);
  scene.Press({540, 1800});
  scene.Frames(1);
  // Throw's own stop arms the cooldown, so its grapple is refused.
  EXPECT_EQ(scene.log.Count("Grappling Cooldown"), 1);
  EXPECT_FALSE(scene.shooter->grappling);
  EXPECT_FALSE(scene.heroAnimator->GetBool("grab"));
  EXPECT_EQ(scene.ActiveProjectiles(), 1);
  scene.Release({540, 1800});
  scene.Frames(1);

  // With the pause menu shown the fire action is ignored: a locked aim does not hold on the press.
  engine::GameObject& pause = scene.world.CreateObject("PauseMenu");
  scene.shooter->_pauseMenu = &pause;
  scene.shooter->isGrabable = true;
  scene.Press({540, 1800});
  scene.Frames(1);
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_EQ(scene.ActiveProjectiles(), 2);
  pause.SetActive(false);
  scene.Release({540, 1800});
  scene.Frames(1);
}

}  // namespace

namespace {

// During a hold the web line ends on the held prop, frame after frame, as the finger drags it about.
TEST(ThrowAndGrabTest, TheWebLineEndsOnTheHeldPropThroughoutTheHold) {
  WebScene scene;
  scene.AddGround();
  GrabbableObject& prop = scene.AddProp({0.5f, 1.2f, 7}, false);
  GrappleCurve& curve = GrappleCurve::Create(scene.world, *scene.shooter, 12, 0.05f, nullptr);
  scene.Frames(1);
  const Vec2 start = scene.ScreenOf(prop.transform().position());
  scene.Press(start);
  ASSERT_TRUE(StepUntil(
      scene, [&] { return scene.shooter->isHolding && scene.shooter->grappledObject.get() == &prop; }, 1));
  float worst = 0;
  for (int i = 0; i < 60; ++i) {
    scene.Drag(start + Vec2(6.0f * i, 4.0f * i));
    scene.Frames(1);
    auto points = curve.drawnPoints();
    ASSERT_FALSE(points.empty());
    worst = std::max(worst, engine::Distance(points.back(), prop.transform().position()));
  }
  EXPECT_LT(worst, 0.05f) << "the line's end strays from the held prop";
  scene.Release(start);
}

}  // namespace
