/*
 * Exercises the web grab mechanic on loose props and on enemy body parts, from grab to release to
 * whatever the object then hits. Some tests play the finger through a whole scene with taps,
 * presses and drags, and wait frame by frame for the web to arrive. Others call the grab, release
 * and contact handlers directly, which fixes the order of events without relying on physics
 * timing. Where damage is expected, GetGrabbableObject hands over the damage amount before
 * OnGrabbed starts the hold, and later contacts spend it.
 */
#include "web/grabbable.h"

#include <gtest/gtest.h>

#include "characters/basic_movement.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "support/web_fixture.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/throw_and_grab.h"
#include "web/throwable_projectile.h"

namespace {

using engine::GameObject;
using engine::RagdollPart;
using engine::Vec2;
using engine::Vec3;
using webtest::WebEnemy;
using webtest::WebScene;

// Fills in just the object and its collider, so a handler reached through this helper sees default
// values for the other contact details. The collision borrows the object, which has to outlive the
// call.
engine::Collision TouchOf(GameObject& other) {
  engine::Collision c;
  c.gameObject = &other;
  c.collider = other.GetComponent<engine::Collider>();
  return c;
}

TEST(GrabbableTest, AnExplodingPropKillsTheEnemiesWhoseHeadsAreInItsRadiusAndNothingElse) {
  WebScene scene;
  scene.AddGround();
  GrabbableObject& barrel = scene.AddProp({0, 0.25f, 8}, true);
  barrel.explosionRadius = 2;
  // Head 1.6 m from the barrel.
  WebEnemy near = scene.AddEnemy({0.5f, 0, 8.6f});
  // Feet and legs inside the radius, head outside.
  WebEnemy legsOnly = scene.AddEnemy({-1.6f, 0, 8});
  WebEnemy far = scene.AddEnemy({6, 0, 8});
  // Both extra props stand inside the 2 m radius: this one is 1.2 m from the barrel and the crate
  // about 1.12 m. What happens to them therefore depends on their kind and not on their distance.
  GrabbableObject& other = scene.AddProp({0, 0.25f, 9.2f}, true);
  GrabbableObject& crate = scene.AddProp({1, 0.25f, 7.5f}, false);
  int blasts = 0;
  barrel._onExplode.Add([&] { ++blasts; });
  scene.Frames(5);
  // These guards measure the posed bodies after a few frames instead of trusting the spawn points.
  // If the body proportions change, the test stops here and does not report a misleading blast
  // result.
  ASSERT_LT(engine::Distance(near.PartPosition(RagdollPart::Head), barrel.transform().position()), 2.0f);
  ASSERT_GT(engine::Distance(legsOnly.PartPosition(RagdollPart::Head), barrel.transform().position()), 2.0f);
  ASSERT_LT(engine::Distance(legsOnly.PartPosition(RagdollPart::LowerLegR), barrel.transform().position()),
            2.0f);

  // A web hit without a hold sets off an explosive prop that was never grabbed.
  scene.Tap(scene.ScreenOf(barrel.transform().position()));
  // The web needs time to fly, so the loop allows up to 60 frames and stops on the first one in
  // which the barrel has blown up.
  for (int i = 0; i < 60 && !barrel.isExploded; ++i) scene.Frames(1);
  ASSERT_TRUE(barrel.isExploded);
  EXPECT_EQ(blasts, 1);
  scene.Frames(3);
  EXPECT_TRUE(near.body->isDead);
  EXPECT_FALSE(legsOnly.body->isDead);
  EXPECT_EQ(legsOnly.body->totalHealth, 100);
  EXPECT_FALSE(far.body->isDead);
  // The other explosive prop is pushed, not set off; a plain prop is not searched at all.
  EXPECT_FALSE(other.isExploded);
  // The gap between 1.0 and 0.5 separates a real push from the small movements of a prop that is
  // merely resting.
  EXPECT_GT(engine::Magnitude(other.grabbleBody->velocity()), 1.0f);
  EXPECT_LT(engine::Magnitude(crate.grabbleBody->velocity()), 0.5f);
  // Once only.
  barrel.Explode();
  EXPECT_EQ(blasts, 1);
}

TEST(GrabbableTest, AGrabArmsAnExplosivePropThatThenBlowsUpOnTheGround) {
  WebScene scene;
  engine::GameObject& ground = scene.AddGround();
  GrabbableObject& barrel = scene.AddProp({0, 0.25f, 8}, true);
  scene.Frames(10);
  ASSERT_TRUE(barrel.isGrounded);
  // Touching the ground before any grab must leave the barrel whole, otherwise explosive props
  // would go off just by standing in the level.
  barrel.OnContactEnter(TouchOf(ground));
  EXPECT_FALSE(barrel.isExploded);
  barrel.OnGrabbed.Invoke(scene.hero->transform().position());
  EXPECT_TRUE(barrel.explosiveActivated);
  // The barrel is already on the ground when it is grabbed, so arming alone does not set it off.
  // It has to leave the ground and make a fresh contact, which is why the exit comes before the
  // second enter.
  barrel.OnContactExit(TouchOf(ground));
  EXPECT_FALSE(barrel.isGrounded);
  barrel.OnContactEnter(TouchOf(ground));
  EXPECT_TRUE(barrel.isExploded);
}

// One throw history and its expected result. When grabbed is false, held is not read, because both
// the grab and the release are skipped.
struct PropHitCase {
  const char* name;
  bool grabbed;
  bool groundFirst;
  bool held;
  bool enemyDead;
  bool hurts;
};

class FlungPropTest : public ::testing::TestWithParam<PropHitCase> {};

TEST_P(FlungPropTest, HurtsOneLivingEnemyPartPerThrowBeforeItLands) {
  const PropHitCase& c = GetParam();
  WebScene scene;
  GameObject& ground = scene.AddGround();
  WebEnemy e = scene.AddEnemy({3, 0, 10}, 100);
  GrabbableObject& crate = scene.AddProp({0, 2, 8}, false);
  scene.Frames(1);
  // The flag is set directly and health stays at 100, so any loss seen later can come from the
  // crate alone.
  e.body->isDead = c.enemyDead;
  if (c.grabbed) {
    // The 20 given here is the damage a later hit takes from the enemy.
    crate.GetGrabbableObject(20);
    crate.OnGrabbed.Invoke(scene.hero->transform().position());
    if (!c.held) crate.OnStopGrabbed.Invoke({0, 0, 1});
  }
  if (c.groundFirst) crate.OnContactEnter(TouchOf(ground));
  GameObject& chest = e.part(RagdollPart::Chest)->gameObject();
  crate.OnContactEnter(TouchOf(chest));
  // A second part of the same enemy is touched in the same throw. A flung crate takes 100 to 80 on
  // the chest, and the hips must not bring it down to 60.
  crate.OnContactEnter(TouchOf(e.part(RagdollPart::Hips)->gameObject()));
  EXPECT_EQ(e.body->totalHealth, c.hurts ? 80 : 100);
  EXPECT_EQ(crate.targetHit, c.hurts);
}

// The last argument names each case after its first field. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, FlungPropTest,
                         ::testing::Values(PropHitCase{"NeverGrabbed", false, false, false, false, false},
                                           PropHitCase{"Flung", true, false, false, false, true},
                                           PropHitCase{"FlungButLandedFirst", true, true, false, false,
                                                       false},
                                           PropHitCase{"StillHeld", true, false, true, false, false},
                                           PropHitCase{"EnemyDead", true, false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrabbableTest, AFlungCrateHurtsTheEnemyItFliesInto) {
  WebScene scene;
  scene.AddGround();
  WebEnemy e = scene.AddEnemy({0, 0, 11}, 100);
  GrabbableObject& crate = scene.AddProp({0.8f, 0.25f, 6}, false);
  scene.Frames(10);
  scene.Press(scene.ScreenOf(crate.transform().position()));
  for (int i = 0; i < 30 && !crate.isGrabbed; ++i) scene.Frames(1);
  ASSERT_TRUE(crate.isGrabbed);
  // Lift it to the enemy's chest height on the hold plane, then let go aiming at the chest.
  const Vec3 chest = e.PartPosition(RagdollPart::Chest);
  // The target is projected at the crate's own hold depth, not at the enemy's depth. The finger is
  // turned back into a point on that plane, so a screen position taken from another depth would
  // lift the crate to the wrong height.
  scene.Drag(scene.ScreenOf({chest.x, chest.y + 0.3f, crate.projectileOriginZ}));
  scene.Seconds(1.0f);
  scene.Release(scene.ScreenOf(chest));
  for (int i = 0; i < 90 && !crate.targetHit; ++i) scene.Frames(1);
  EXPECT_TRUE(crate.targetHit);
  // Here the damage comes from the shooter's own setting, since the grab went through the real web
  // shot.
  EXPECT_EQ(e.body->totalHealth, 100 - scene.shooter->hitDamage);
  scene.Seconds(2.0f);
  EXPECT_TRUE(crate.isGrounded);
  // Landing ends the throw, so a crate lying on the ground no longer counts as flung.
  EXPECT_FALSE(crate.hasBeenGrabbed);
}

struct PlaneCase {
  const char* name;
  float offset;
};

class HoldPlaneTest : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(HoldPlaneTest, ThePullPointLiesUnderTheFingerOnTheHoldPlane) {
  WebScene scene;
  GrabbableObject& crate = scene.AddProp({1, 1, 9}, false);
  // A positive offset places the hold plane that far in front of the hero: 0.5 + 5 gives z = 5.5.
  // With 0 or -2 the crate stays at its own depth, z = 9.
  crate.isGrabbedOffset = GetParam().offset;
  scene.Frames(1);
  const Vec3 hero{0, 0, 0.5f};
  crate.OnGrabbed.Invoke(hero);
  EXPECT_FALSE(crate.grabbleBody->useGravity());
  const Vec2 finger(300, 1300);
  crate.OnGrabbedMovement(finger);
  const float planeZ = GetParam().offset > 0 ? hero.z + GetParam().offset : 9.0f;
  EXPECT_NEAR(crate.mousePosition.z, planeZ, 1e-3f);
  // The depth check alone would accept any point on the plane. Projecting the point back to the
  // screen proves that it also lies under the finger.
  const Vec3 back = scene.camera->WorldToScreenPoint(crate.mousePosition);
  EXPECT_NEAR(back.x, finger.x, 0.05f);
  EXPECT_NEAR(back.y, finger.y, 0.05f);
  crate.OnStopGrabbed.Invoke({0, 0, 1});
  EXPECT_TRUE(crate.grabbleBody->useGravity());
  EXPECT_FALSE(crate.isGrabbed);
  // Not held: the finger no longer moves the pull point.
  const Vec3 last = crate.mousePosition;
  crate.OnGrabbedMovement({900, 200});
  EXPECT_EQ(crate.mousePosition, last);
}

INSTANTIATE_TEST_SUITE_P(, HoldPlaneTest,
                         ::testing::Values(PlaneCase{"InFrontOfTheHero", 5}, PlaneCase{"AtItsOwnDepth", 0},
                                           PlaneCase{"NegativeKeepsItsDepth", -2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrabbableTest, AHeldBodyPartHurtsTheLivingEnemyPartsItIsDraggedAgainst) {
  WebScene scene;
  WebEnemy held = scene.AddEnemy({-2, 0, 8}, 100);
  WebEnemy other = scene.AddEnemy({2, 0, 8}, 100);
  scene.Frames(1);
  GrabbableRagdollPart* arm = held.part(RagdollPart::LowerArmL);
  // The part returns itself as the thing to hold and takes 25 as its damage. Once OnGrabbed has
  // run, the grab itself has cost its owner that amount, 100 to 75.
  ASSERT_EQ(arm->GetGrabbableObject(25), arm);
  arm->OnGrabbed.Invoke(scene.hero->transform().position());
  EXPECT_EQ(held.body->totalHealth, 75);
  arm->OnContactEnter(TouchOf(other.part(RagdollPart::Chest)->gameObject()));
  arm->OnContactEnter(TouchOf(other.part(RagdollPart::Hips)->gameObject()));
  // Its own body too.
  arm->OnContactEnter(TouchOf(held.part(RagdollPart::UpperLegL)->gameObject()));
  // A held part has no limit of one hit per throw: chest and hips each cost the other enemy 25, so
  // 100 falls to 50. The contact with its own leg takes the holder's body from 75 to 50.
  EXPECT_EQ(other.body->totalHealth, 50);
  EXPECT_EQ(held.body->totalHealth, 50);
  // A dead enemy's parts and non-grabbables are not hurt.
  other.body->isDead = true;
  arm->OnContactEnter(TouchOf(other.part(RagdollPart::Head)->gameObject()));
  EXPECT_EQ(other.body->totalHealth, 50);
  // Released: contacts no longer hurt.
  arm->OnStopGrabbed.Invoke({0, 0, 1});
  arm->OnContactEnter(TouchOf(held.part(RagdollPart::Chest)->gameObject()));
  EXPECT_EQ(held.body->totalHealth, 50);
}

}  // namespace
