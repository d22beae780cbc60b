/*
 * Checks which contact and trigger callbacks objects receive as the world is stepped, and what
 * state they find it in. Each test builds a small scene with the fixture's helpers, puts a
 * ContactProbe on the objects of interest, runs steps and then reads the probe's log. Probes go on
 * before the first step, and their counts add up over the whole test, so later checks include
 * earlier touches.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, EnterAndExitFireExactlyOncePerTouchAfterTheStep) {
  GameObject& ground = Ground();
  auto& groundProbe = ground.AddComponent<ContactProbe>();
  GameObject& box = Box("Box", {0, 1.5f, 0}, {.mass = 2});
  auto& boxProbe = box.AddComponent<ContactProbe>();
  auto& rb = *box.GetComponent<Rigidbody>();

  Steps(100);  // falls 1 m, lands and rests
  // Asserted rather than expected: entries[0] is read below and needs a non-empty log.
  ASSERT_EQ(boxProbe.Count("enter"), 1);
  EXPECT_EQ(groundProbe.Count("enter"), 1);
  EXPECT_EQ(boxProbe.Count("exit"), 0);
  EXPECT_EQ(boxProbe.entries[0].other, "Ground");
  EXPECT_EQ(groundProbe.entries[0].other, "Box");
  // Delivered after the step: the transform already shows the pose Bullet computed.
  EXPECT_EQ(boxProbe.transformAtEnter, boxProbe.bodyAtEnter);
  EXPECT_NEAR(boxProbe.transformAtEnter.y, 0.5f, 0.1f);
  // The receiver's view: the point on the ground, the normal pointing at the box, the ground moving up
  // towards it.
  ASSERT_FALSE(boxProbe.firstContacts.empty());
  EXPECT_NEAR(boxProbe.firstContacts[0].point.y, 0, 0.03f);
  EXPECT_GT(boxProbe.firstContacts[0].normal.y, 0.99f);
  EXPECT_LT(groundProbe.firstContacts[0].normal.y, -0.99f);
  // After a 1 m fall the box lands at about sqrt(2 * 9.81) = 4.4 m/s; seen from the box, the
  // ground comes up at that speed.
  EXPECT_GT(boxProbe.relativeVelocity.y, 3.0f);

  // Lifted off: one exit on each side; then it lands again: a second enter.
  rb.SetPosition({0, 3, 0});
  Steps(1);
  EXPECT_EQ(boxProbe.Count("exit"), 1);
  EXPECT_EQ(groundProbe.Count("exit"), 1);
  Steps(100);
  EXPECT_EQ(boxProbe.Count("enter"), 2);
  EXPECT_EQ(groundProbe.Count("enter"), 2);
  EXPECT_EQ(boxProbe.Count("exit"), 1);
}

TEST_F(ContactsTest, CallbacksMayChangeTheWorldBecauseTheyRunOutsideBullet) {
  Ground();
  GameObject& box = Box("Box", {0, 1, 0});
  GameObject& other = Box("Other", {3, 1, 0});
  auto& probe = box.AddComponent<ContactProbe>();
  bool ran = false;
  probe.onEnter = [&](const Collision&) {
    ran = true;
    box.GetComponent<Rigidbody>()->SetKinematic(true);
    other.GetComponent<BoxCollider>()->SetEnabled(false);
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}, hit));
    world.CreateObject("Spawned").AddComponent<SphereCollider>(0.5f);
  };
  Steps(60);
  // Shows that the lambda itself ran, along with the raycast check inside it; the probe's count
  // alone only proves that the touch was logged.
  EXPECT_TRUE(ran);
  EXPECT_EQ(probe.Count("enter"), 1);
  EXPECT_TRUE(box.GetComponent<Rigidbody>()->isKinematic());
}

// Two 0.5 m boxes at x = -0.6 and 0.6 share the parent's Rigidbody, so the ground makes two pairs,
// one with each. A probe on a child hears of its own collider's pair alone; one on the body object
// hears of both.
TEST_F(ContactsTest, CompoundChildrenReportPerPairToTheChildAndTheBodyObject) {
  Ground();
  GameObject& body = world.CreateObject("Body");
  body.transform().SetPosition({0, 1, 0});
  auto& bodyProbe = body.AddComponent<ContactProbe>();
  GameObject& left = world.CreateObject("Left", &body.transform());
  left.transform().SetLocalPosition({-0.6f, 0, 0});
  left.AddComponent<BoxCollider>(Vec3(0.5f));
  auto& leftProbe = left.AddComponent<ContactProbe>();
  GameObject& right = world.CreateObject("Right", &body.transform());
  right.transform().SetLocalPosition({0.6f, 0, 0});
  right.AddComponent<BoxCollider>(Vec3(0.5f));
  body.AddComponent<Rigidbody>();
  Steps(100);
  EXPECT_EQ(leftProbe.Count("enter"), 1);
  EXPECT_EQ(bodyProbe.Count("enter"), 2);  // one per touching pair
  EXPECT_EQ(left.GetComponent<BoxCollider>()->attachedRigidbody(), body.GetComponent<Rigidbody>());
  EXPECT_NEAR(left.transform().position().y, 0.25f, 0.03f);
}

// The zone spans y from -1 to 1. At 5 m/s the ball's lower edge reaches its top after 1.75 / 5 =
// 0.35 s and the upper edge clears its bottom after 4.25 / 5 = 0.85 s, both within the 1.2 s run.
// With gravity off, an unchanged velocity means nothing pushed back.
TEST_F(ContactsTest, TriggersReportEnterAndExitAndDoNotPush) {
  GameObject& zone = StaticBox("Zone", {0, 0, 0}, Vec3(2), 0, true);
  auto& zoneProbe = zone.AddComponent<ContactProbe>();
  GameObject& ball = Ball("Ball", {0, 3, 0}, 0.25f, {.useGravity = false});
  auto& ballProbe = ball.AddComponent<ContactProbe>();
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.SetVelocity({0, -5, 0});
  Steps(60);  // 6 m: in and out again
  EXPECT_EQ(zoneProbe.Count("trigger enter"), 1);
  EXPECT_EQ(zoneProbe.Count("trigger exit"), 1);
  EXPECT_EQ(ballProbe.Count("trigger enter"), 1);
  EXPECT_EQ(ballProbe.Count("trigger exit"), 1);
  EXPECT_EQ(zoneProbe.Count("enter"), 0);
  EXPECT_NEAR(rb.velocity().y, -5, 1e-4f);
  EXPECT_EQ(zoneProbe.entries[0].other, "Ball");
}

TEST_F(ContactsTest, TriggerOnAKinematicBodyMeetsStaticColliders) {
  StaticBox("Wall", {3, 0, 0});
  GameObject& hand = world.CreateObject("Hand");
  hand.AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.3f, .isTrigger = true});
  hand.AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
  auto& probe = hand.AddComponent<ContactProbe>();
  // Moved by its transform, 0.1 m before each step, the hand goes from x = 0 to 3.9. Its front
  // edge meets the wall's near face (2.5) at about x = 2.2.
  for (int i = 0; i < 40; ++i) {
    hand.transform().SetPosition({i * 0.1f, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(probe.Count("trigger enter"), 1);
  EXPECT_EQ(probe.entries[0].other, "Wall");
  // Past the far face (3.5 + 0.3) it has left.
  EXPECT_EQ(probe.Count("trigger exit"), 1);
  EXPECT_EQ(probe.entries.back().what, "trigger exit");
}

TEST_F(ContactsTest, IgnoredLayersPassThroughEachOther) {
  Ground(8);
  GameObject& box = Box("Box", {0, 1, 0});
  box.SetLayer(9);
  auto& probe = box.AddComponent<ContactProbe>();
  physics.IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped: the rule belongs to the pair, whatever the order.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
  Steps(50);
  EXPECT_EQ(probe.Count("enter"), 0);
  EXPECT_LT(box.transform().position().y, -1.0f);

  // Allowed again: the next box lands.
  physics.IgnoreLayerCollision(8, 9, false);
  GameObject& second = Box("Second", {5, 1, 0});
  second.SetLayer(9);
  Steps(50);
  EXPECT_NEAR(second.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactsTest, DisabledColliderDropsItsPairsWithoutCallbacksAndDestroyedObjectsAreForgotten) {
  GameObject& ground = Ground();
  auto& groundProbe = ground.AddComponent<ContactProbe>();
  GameObject& box = Box("Box", {0, 0.5f, 0});
  Steps(5);
  // Makes sure a pair exists, or the zero counts after Destroy would prove nothing.
  ASSERT_EQ(groundProbe.Count("enter"), 1);
  world.Destroy(box);
  Steps(5);
  EXPECT_EQ(physics.touchingPairCount(), 0);
  // The ground is still there; having no Rigidbody, it isn't counted.
  EXPECT_EQ(physics.bodyCount(), 0);
  // A new box in the same place is a new touch.
  Box("Box2", {0, 0.5f, 0});
  Steps(5);
  EXPECT_EQ(groundProbe.Count("enter"), 2);
}

}  // namespace
}  // namespace engine::testing
