/*
 * Checks what a hit, a grab and a release on one ragdoll part do to the enemy as a whole: its
 * health, its death and whether it walks. Each test sets up a scene with enemies, runs a frame and
 * then calls the part directly, without a web being shot. The parts of an enemy act on one shared
 * body, so the results are read there. Walking comes back through a timed routine, which is why
 * the tests step past the one-second mark.
 */
#include "web/grabbable_ragdoll_part.h"

#include <gtest/gtest.h>

#include "characters/basic_movement.h"
#include "characters/enemy.h"
#include "game/game_manager.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/rigidbody.h"
#include "support/web_fixture.h"

namespace {

using engine::RagdollPart;
using engine::Vec3;
using webtest::WebEnemy;
using webtest::WebScene;

// The flags up to dead set up the situation; the fields after them are what the hit must lead to.
struct HitCase {
  const char* name;
  RagdollPart part;
  bool web;
  bool lightning;
  bool activated;
  bool tutorial;
  bool dead;
  // Outcome.
  int health;
  // Read about a second later than the other results, because a death by lightning is delayed.
  bool dies;
  bool webShown;
  bool stopsWalking;
  // Null when the case expects no particular log line.
  const char* diagnostic;
};

class ApplyForceTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(ApplyForceTest, TurnsAHitIntoDamageOrDeath) {
  const HitCase& c = GetParam();
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100, c.activated);
  GrabbableRagdollPart* part = e.part(c.part);
  engine::GameObject& decal = scene.world.CreateObject("WebDecal", &part->transform());
  // Hidden at the start, so a visible decal can come from the hit alone.
  decal.SetActive(false);
  part->attachedWeb = &decal;
  scene.Frames(1);
  // The flags of the case are set after the first frame, so nothing that runs in that frame can
  // overwrite them.
  scene.gameManager->isLightPowerUpOn = c.lightning;
  e.enemy->isGrabbingTutorial = c.tutorial;
  e.body->isDead = c.dead;
  // Set to walking so that a stop can be put down to the hit.
  e.body->canMove = true;

  part->ApplyForce({0, 0, 1}, 30, c.web);
  scene.Frames(1);
  EXPECT_EQ(scene.log.Count("Flow : Grabbable Ragdoll Part : Apply Force"), 1);
  EXPECT_EQ(e.body->totalHealth, c.health);
  EXPECT_EQ(decal.activeSelf(), c.webShown);
  EXPECT_EQ(e.body->canMove, !c.stopsWalking);
  // The animation goes off together with the walk; a refused hit leaves both running.
  EXPECT_EQ(e.body->animator->enabled(), !c.stopsWalking);
  if (c.diagnostic) {
    EXPECT_EQ(scene.log.Count(c.diagnostic), 1) << c.diagnostic;
  }
  // An electrocuted enemy dies a second after the hit.
  scene.Seconds(1.1f);
  EXPECT_EQ(e.body->isDead, c.dies);
}

// Every case starts at 100 health and hits for 30. A chest hit leaves 70, while the lethal ones
// still expect 100: they kill directly instead of draining health. AlreadyDead expects a dead
// enemy because the case sets it up dead.
INSTANTIATE_TEST_SUITE_P(
    , ApplyForceTest,
    ::testing::Values(HitCase{"WebOnTheHeadKills", RagdollPart::Head, true, false, true, false, false, 100,
                              true, true, true, nullptr},
                      HitCase{"WebOnTheBodyCostsDamage", RagdollPart::Chest, true, false, true, false, false,
                              70, false, true, true, nullptr},
                      HitCase{"ThrownObjectShowsNoWeb", RagdollPart::Chest, false, false, true, false, false,
                              70, false, false, true, nullptr},
                      HitCase{"LightningMakesEveryHitLethal", RagdollPart::LowerLegL, true, true, true, false,
                              false, 100, true, true, true, nullptr},
                      HitCase{"NotYetActivated", RagdollPart::Head, true, false, false, false, false, 100,
                              false, false, false, "Flow : Enemy Inactive"},
                      HitCase{"GrabbingTutorial", RagdollPart::Head, true, false, true, true, false, 100,
                              false, false, false, "Flow : Is Tutorial"},
                      HitCase{"AlreadyDead", RagdollPart::Chest, true, false, true, false, true, 100, true,
                              false, false, "Flow : Enemy Already Dead"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GrabbableRagdollPartTest, TheEnemyWalksAgainOneSecondAfterAHitUnlessItDiedOrIsHeld) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  e.part(RagdollPart::Chest)->ApplyForce({0, 0, 1}, 10, true);
  EXPECT_FALSE(e.body->canMove);
  scene.Seconds(0.9f);
  EXPECT_FALSE(e.body->canMove);
  // 0.9 s and 0.15 s make 1.05 s, just past the delay. The two checks hold the restart between
  // those times.
  scene.Seconds(0.15f);
  EXPECT_TRUE(e.body->canMove);

  // Killed before the second is up: it stays down.
  WebEnemy dying = scene.AddEnemy({3, 0, 8}, 20);
  scene.Frames(1);
  // Two hits of 10 use up the 20 health, so the enemy is dead while its restart is still due.
  dying.part(RagdollPart::Chest)->ApplyForce({0, 0, 1}, 10, true);
  dying.part(RagdollPart::Chest)->ApplyForce({0, 0, 1}, 10, true);
  ASSERT_TRUE(dying.body->isDead);
  scene.Seconds(1.2f);
  EXPECT_FALSE(dying.body->canMove);

  // A restore started while its part is held ends at once.
  WebEnemy held = scene.AddEnemy({-3, 0, 8}, 100);
  scene.Frames(1);
  GrabbableRagdollPart* arm = held.part(RagdollPart::LowerArmR);
  arm->GetGrabbableObject(10);
  // GetGrabbableObject deals the damage; this event marks the part as held. No hand is in the
  // scene, so the test raises it itself.
  arm->OnGrabbed.Invoke(Vec3(0));
  // Due after 0.2 s, while the part is still held. The 0.5 s below go past that, and the enemy
  // must stay still.
  arm->StartRoutine(arm->RestoreMovement(0.2f));
  scene.Seconds(0.5f);
  EXPECT_FALSE(held.body->canMove);
  // The release restores it one second later.
  arm->OnStopGrabbed.Invoke({0, 0, 1});
  EXPECT_FALSE(held.body->isGrabbed);
  scene.Seconds(1.1f);
  EXPECT_TRUE(held.body->canMove);
}

TEST(GrabbableRagdollPartTest, AHitOnAnInactivePartStopsTheWalkWithoutARestart) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  e.body->canMove = true;
  GrabbableRagdollPart* hand = e.part(RagdollPart::LowerArmL);
  // A routine needs an active object. The hit has to notice this and not try to start one, which
  // the count of zero log lines at the end confirms.
  hand->gameObject().SetActive(false);
  hand->ApplyForce({0, 0, 1}, 10, false);
  EXPECT_FALSE(e.body->canMove);
  // Past the usual one second, so a restart would have happened by now.
  scene.Seconds(1.5f);
  EXPECT_FALSE(e.body->canMove);
  EXPECT_EQ(scene.log.Count("routine not started"), 0);
}

TEST(GrabbableRagdollPartTest, AGrabOnTheHeadOnlyCostsDamageAndGoesLimpHeldWithoutGravity) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  scene.Frames(1);
  GrabbableRagdollPart* head = e.part(RagdollPart::Head);
  EXPECT_EQ(head->GetGrabbableObject(40), head);
  EXPECT_EQ(head->hitDamage, 40);
  // 100 - 40 leaves 60. A web hit on the head would have killed; a grab there costs damage like on
  // any other part.
  EXPECT_EQ(e.body->totalHealth, 60);
  EXPECT_FALSE(e.body->isDead);
  EXPECT_TRUE(e.body->isGrabbed);
  EXPECT_FALSE(e.body->animator->enabled());
  head->OnGrabbed.Invoke(Vec3(0));
  EXPECT_TRUE(head->isGrabbed);
  EXPECT_FALSE(head->grabbleBody->useGravity());
  // The switch to a limp body is made in a later frame, not by the grab itself, so time has to
  // pass before it can be seen.
  scene.Frames(2);
  // The body lets the ragdoll go limp once its animation is off.
  EXPECT_FALSE(head->grabbleBody->isKinematic());
  head->OnStopGrabbed.Invoke({0, 0, 1});
  EXPECT_TRUE(head->grabbleBody->useGravity());
  EXPECT_FALSE(head->grabbleBody->isKinematic());
  // The release pushes along its direction, here +z, so the part must fly off that way.
  EXPECT_GT(head->grabbleBody->velocity().z, 1.0f);
}

TEST(GrabbableRagdollPartTest, DeathCallKillsAndOtherObjectHitCostsTen) {
  WebScene scene;
  WebEnemy e = scene.AddEnemy({0, 0, 8}, 100);
  WebEnemy f = scene.AddEnemy({3, 0, 8}, 100);
  scene.Frames(1);
  // Kills at full health, without any damage being given.
  e.part(RagdollPart::LowerLegR)->DeathCall();
  EXPECT_TRUE(e.body->isDead);
  f.part(RagdollPart::Chest)->OtherObjectHit();
  // The cost is fixed inside the call, which takes no amount: 100 goes to 90.
  EXPECT_EQ(f.body->totalHealth, 90);
  EXPECT_TRUE(f.part(RagdollPart::Head)->IfIsHead());
  EXPECT_FALSE(f.part(RagdollPart::Chest)->IfIsHead());
}

}  // namespace
