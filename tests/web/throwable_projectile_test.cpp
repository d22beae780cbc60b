/*
 * Fires webs in small simulated scenes and checks how a shot ends: stuck to a wall, timed out in
 * the air, used up on a prop, striking a dead enemy during a hold, or touching another web. Each
 * test builds its own WebScene, shoots through screen input and then picks the web out of the
 * active projectiles. Frames are stepped until a flag or a time limit is reached, and the outcome
 * is read from the web, the shooter, the pool and the log.
 */
#include "web/throwable_projectile.h"

#include <gtest/gtest.h>

#include "characters/basic_movement.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "support/web_fixture.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/object_pooler_custom.h"
#include "web/throw_and_grab.h"

namespace {

using engine::RagdollPart;
using engine::Vec2;
using engine::Vec3;
using webtest::kFrame;
using webtest::WebScene;

// Frames until the first contact of `web`; -1 when it never came.
int FramesToContact(WebScene& scene, ThrowableProjectile& web, int limit = 120) {
  // The flag is read before each step, so a web that has already hit gives 0 and a contact made by
  // the fifth step gives 5.
  for (int i = 0; i < limit; ++i) {
    if (web.targetHit) return i;
    scene.Frames(1);
  }
  // The loop never looks at the flag after its last step. Without this check a contact on step 120
  // of 120 would be reported as -1.
  return web.targetHit ? limit : -1;
}

TEST(ThrowableProjectileTest, AWebThatHitsAWallSticksThereAndDisappearsOneSecondAfterTheContact) {
  WebScene scene;
  scene.AddWall({0, 1.5f, 8}, {10, 6, 0.4f});
  scene.Frames(1);
  scene.Tap({700, 1100});
  ThrowableProjectile* web = scene.FirstActiveProjectile();
  ASSERT_NE(web, nullptr);
  ASSERT_GE(FramesToContact(scene, *web), 0);
  // Read right after the loop sees the flag, with no further step between, so it is the time at
  // the end of the contact frame.
  const double contactTime = scene.world.time().time();
  EXPECT_TRUE(web->rb->isKinematic());
  EXPECT_FALSE(web->projectileTrail->activeSelf());
  const Vec3 stuckAt = web->transform().position();
  // The wall is 0.4 deep around z = 8, which puts its near face at 7.8. The web's origin has to
  // rest 0.1 in front of that, at 7.7.
  EXPECT_NEAR(stuckAt.z, 8 - 0.2f - 0.1f, 0.02f);

  // Still there, stuck in place, shortly before the second is up; gone shortly after.
  scene.Seconds(0.9f);
  ASSERT_TRUE(web->gameObject().activeSelf());
  EXPECT_LT(engine::Distance(web->transform().position(), stuckAt), 1e-3f);
  EXPECT_LT(web->projectileMesh->transform().localScale().x, 0.5f);
  while (web->gameObject().activeSelf() && scene.world.time().time() < contactTime + 1.2) scene.Frames(1);
  // The loop above also gives up 1.2 seconds after the contact, so this check tells a web that
  // went away from one that outlived the limit.
  EXPECT_FALSE(web->gameObject().activeSelf());
  // Time is only sampled once per frame, hence a tolerance counted in frames.
  EXPECT_NEAR(scene.world.time().time() - contactTime, 1.0, 2.5 * kFrame);
  EXPECT_EQ(scene.ActiveProjectiles(), 0);
}

TEST(ThrowableProjectileTest, AWebThatHitsNothingReturnsToThePoolAfterOneAndAHalfSeconds) {
  WebScene scene;
  scene.Frames(1);
  // Up into the empty sky.
  scene.Press({540, 1800});
  scene.Frames(1);
  // The launch is timed at the end of the frame that follows the press, and the 1.5 seconds below
  // are measured from here.
  const double launched = scene.world.time().time();
  ThrowableProjectile* web = scene.FirstActiveProjectile();
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->projectileTrail->activeSelf());
  scene.Release({540, 1800});
  scene.Seconds(1.4f);
  ASSERT_TRUE(web->gameObject().activeSelf());
  // The ball grew to full size while it flew.
  EXPECT_FLOAT_EQ(web->projectileMesh->transform().localScale().x, 1.0f);
  while (web->gameObject().activeSelf() && scene.world.time().time() < launched + 2) scene.Frames(1);
  EXPECT_FALSE(web->gameObject().activeSelf());
  EXPECT_NEAR(scene.world.time().time() - launched, 1.5, 2.5 * kFrame);
  // Shows that the flight time ended this web and not a contact.
  EXPECT_FALSE(web->targetHit);

  // The same instance serves the next shot, reset: dynamic, no contact yet, ball from zero.
  scene.Tap({540, 1800});
  ThrowableProjectile* again = scene.FirstActiveProjectile();
  // Comparing pointers works because a spent web is only deactivated, so the pooled object still
  // exists and can be handed out again.
  ASSERT_EQ(again, web);
  EXPECT_FALSE(again->rb->isKinematic());
  EXPECT_LT(again->projectileMesh->transform().localScale().x, 1.0f);
}

TEST(ThrowableProjectileTest, AGrabbableHitWithoutAHoldVanishesOnTheNextFrame) {
  WebScene scene;
  scene.AddGround();
  GrabbableObject& crate = scene.AddProp({0, 0.25f, 8}, false);
  scene.Frames(1);
  const Vec3 before = crate.transform().position();
  scene.Tap(scene.ScreenOf(before));
  ThrowableProjectile* web = scene.FirstActiveProjectile();
  ASSERT_NE(web, nullptr);
  ASSERT_GE(FramesToContact(scene, *web), 0);
  // The contact frame may be the one just stepped; two more frames are enough either way.
  scene.Frames(2);
  // A web on a wall lasts a second, while this one must be gone within two frames.
  EXPECT_FALSE(web->gameObject().activeSelf());
  // A plain prop is not moved by the web's logic, only by the knock of the contact itself.
  EXPECT_FALSE(crate.isExploded);
  EXPECT_FALSE(crate.isGrabbed);
}

TEST(ThrowableProjectileTest, ADeadEnemysPartStruckDuringAHoldEndsTheHoldAndStillBleeds) {
  WebScene scene;
  webtest::WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  // Only the flag is set and health stays at 100, so the health check below can show that the
  // strike takes none.
  e.body->isDead = true;
  // The press is not released in this test, so it is the contact that ends the hold and not the
  // input.
  scene.Press(scene.ScreenOf(e.PartPosition(RagdollPart::Chest)));
  scene.Seconds(0.12f);
  ASSERT_TRUE(scene.shooter->isHolding);
  ThrowableProjectile* web = scene.FirstActiveProjectile();
  ASSERT_GE(FramesToContact(scene, *web), 0);
  EXPECT_FALSE(scene.shooter->isHolding);
  EXPECT_FALSE(scene.shooter->grappledObject);
  EXPECT_FALSE(e.body->isGrabbed);
  EXPECT_EQ(e.body->totalHealth, 100);
  EXPECT_EQ(scene.log.Count("Flow : Grabbable Ragdoll Part : Apply Force"), 0);
  EXPECT_EQ(scene.ActiveBlood(), 1);
}

TEST(ThrowableProjectileTest, ContactsWithAnotherProjectileAreLoggedAndIgnored) {
  WebScene scene;
  scene.Frames(1);
  scene.Tap({540, 1800});
  scene.Tap({540, 1800});
  ASSERT_EQ(scene.ActiveProjectiles(), 2);
  ThrowableProjectile* first = nullptr;
  ThrowableProjectile* second = nullptr;
  // The first active object found goes to first and the next to second. Both are set only if
  // exactly two webs are active in this pool entry, as the count above expects.
  for (auto& ref : scene.pool->itemsToPool[0].PooledObjects) {
    if (!ref->activeSelf()) continue;
    (first ? second : first) = ref->GetComponent<ThrowableProjectile>();
  }
  // The contact is built by hand and passed straight to the handler, so the test does not depend
  // on two webs meeting in flight. Only the other object is filled in.
  engine::Collision touch;
  touch.gameObject = &second->gameObject();
  first->OnContactEnter(touch);
  EXPECT_EQ(scene.log.Count("Hit itself!"), 1);
  EXPECT_FALSE(first->targetHit);
  EXPECT_FALSE(first->rb->isKinematic());
}

}  // namespace
