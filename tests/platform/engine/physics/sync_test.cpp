/*
 * Checks that poses pass both ways between transforms and rigid bodies: a transform written by the
 * test has to reach its body on the next step, and a simulated body has to write its pose back.
 * The tests build objects, alternate transform writes with steps, then compare what the body, the
 * transform and the physics queries report. Steps of 0.02 s underlie the expected numbers. The
 * determinism test works apart from the fixture: it builds the same scene in two new worlds and
 * compares the resulting floats bit for bit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using SyncTest = PhysicsTest;

TEST_F(SyncTest, KinematicBodyFollowsItsTransformAndPushesADynamicOne) {
  Ground();
  GameObject& pusher = Box("Pusher", {-2, 0.5f, 0}, {.isKinematic = true});
  GameObject& crate = Box("Crate", {0, 0.5f, 0}, {.mass = 1});
  auto& kin = *pusher.GetComponent<Rigidbody>();
  // The starting position is read after ten steps, so any settling of the crate is not counted as
  // pushing.
  Steps(10);
  const float crateStart = crate.transform().position().x;
  // Move 2 m/s along +X by writing the transform, as an animation would.
  for (int i = 1; i <= 75; ++i) {
    // A move of 0.04 m per 0.02 s step is 2 m/s, and 75 of them cover 3 m, from -2 to 1. The
    // position is computed from i, not accumulated, so rounding does not pile up against the 1e-5
    // tolerance.
    pusher.transform().SetPosition({-2 + i * 0.04f, 0.5f, 0});
    Steps(1);
    ASSERT_NEAR(kin.position().x, -2 + i * 0.04f, 1e-5f) << "step " << i;
  }
  // The test never sets a velocity, so the body has to derive it from the transform's movement:
  // 0.04 / 0.02 = 2.
  EXPECT_NEAR(kin.velocity().x, 2.0f, 1e-3f);
  EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-5f);
  // The crate was pushed ahead of the pusher (their faces meet at x = 1.5).
  EXPECT_GT(crate.transform().position().x, crateStart + 0.9f);
  // With half widths of 0.5 the crate's centre belongs at 2.0 or beyond, so 1.9 leaves 0.1 for
  // contact slack.
  EXPECT_GT(crate.transform().position().x, 1.9f);
}

// The hand's own transform is not touched after the first step. Its body has to pick up a world
// pose that changed through the parent alone.
TEST_F(SyncTest, KinematicChildFollowsItsAnimatedParent) {
  GameObject& root = world.CreateObject("Root");
  GameObject& hand = world.CreateObject("Hand", &root.transform());
  hand.transform().SetLocalPosition({1, 0, 0});
  hand.AddComponent<SphereCollider>(0.1f);
  auto& rb = hand.AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
  Steps(1);
  // A quarter turn about +Y carries +X onto -Z, so the hand swings from (1, 0, 0) to (0, 0, -1).
  root.transform().SetRotation(AngleAxis(90, {0, 1, 0}));
  Steps(1);
  EXPECT_NEAR(rb.position().x, 0, 1e-5f);
  EXPECT_NEAR(rb.position().z, -1, 1e-5f);
}

TEST_F(SyncTest, DynamicBodiesWriteTheirTransformsAndGameplayWritesTeleport) {
  GameObject& ball = Ball("Ball", {0, 10, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  // Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.23 m, which puts the ball near
  // 8.77, below the limit of 9.
  Steps(25);
  EXPECT_NEAR(ball.transform().position().y, rb.position().y, 1e-6f);
  EXPECT_LT(ball.transform().position().y, 9.0f);
  // Taken before the teleport, because both expectations below build on the speed the ball had
  // then.
  const float vy = rb.velocity().y;
  ball.transform().SetPosition({5, 20, 5});
  Steps(1);
  EXPECT_NEAR(rb.position().x, 5, 1e-5f);
  // One step updates the velocity first and then moves with the new value. For vy = -4.9 the
  // velocity becomes about -5.10 and the height 20 - 0.102 = 19.898.
  EXPECT_NEAR(rb.position().y, 20 + (vy - 9.81f * 0.02f) * 0.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, vy - 9.81f * 0.02f, 1e-3f);  // teleports keep the velocity

  // Rotation writes too.
  ball.transform().SetRotation(AngleAxis(45, {0, 0, 1}));
  Steps(1);
  EXPECT_LT(Angle(rb.rotation(), AngleAxis(45, {0, 0, 1})), 0.5f);
}

TEST_F(SyncTest, SwitchingKinematicKeepsTheAnimatedVelocity) {
  GameObject& box = Box("Box", {0, 5, 0}, {.isKinematic = true});
  auto& rb = *box.GetComponent<Rigidbody>();
  for (int i = 1; i <= 5; ++i) {
    // Each step moves the box 0.1 m in 0.02 s, which amounts to 5 m/s.
    box.transform().SetPosition({i * 0.1f, 5, 0});
    Steps(1);
  }
  rb.SetKinematic(false);
  // No step runs between the switch and this read, so the velocity has to survive SetKinematic
  // itself.
  EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-3f);
  Steps(10);
  // Ten steps at 5 m/s add 1 m to the last animated x of 0.5; the check asks for 0.9 of it.
  EXPECT_GT(box.transform().position().x, 0.5f + 0.9f);
  EXPECT_LT(box.transform().position().y, 5.0f);
}

TEST_F(SyncTest, WorksWithoutAPhysicsWorldOnlyByComplaining) {
  World bare;
  // The capture opens before the components are added, so a complaint counts whether it comes from
  // adding them, from the calls below or from stepping.
  ScopedLogCapture log;
  GameObject& g = bare.CreateObject("Lonely");
  g.AddComponent<BoxCollider>();
  auto& rb = g.AddComponent<Rigidbody>();
  rb.AddForce({1, 0, 0});
  rb.SetVelocity({1, 2, 3});
  EXPECT_EQ(rb.velocity(), Vec3(1, 2, 3));
  bare.StepFrames(3, 0.02f);
  EXPECT_TRUE(log.Contains("has no PhysicsWorld"));
}

// ---------------------------------------------------------------- determinism

std::vector<float> RunScene() {
  // A new world per call keeps one run from inheriting bodies or contacts from another. The scene
  // uses no random input, so two calls have identical starting conditions.
  World world;
  world.AddSystem<PhysicsWorld>();
  GameObject& ground = world.CreateObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>(Vec3(40, 1, 40));
  Ragdoll r = BuildHumanoidRagdoll(world, nullptr, {.position = {0, 1.5f, 0}});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 6; ++i) {
    GameObject& g = world.CreateObject("Crate");
    // Three columns 0.7 apart, each crate 0.6 higher than the last. Crate 4 starts at (0, 5.4,
    // 0.6) turned by (40, 80, 0), so the pile collides at uneven angles.
    g.transform().SetPosition({(i % 3) * 0.7f - 0.7f, 3.0f + i * 0.6f, 0.3f * i - 0.6f});
    g.transform().SetRotation(Euler(10.0f * i, 20.0f * i, 0));
    g.AddComponent<BoxCollider>(Vec3(0.5f));
    bodies.push_back(&g.AddComponent<Rigidbody>());
  }
  for (std::size_t i = 0; i < kRagdollPartCount; ++i) bodies.push_back(r.bodies[i].get());
  world.StepFrames(40, 0.02f);
  // The blast comes after 0.8 s and the remaining 2.2 s let small differences grow, which makes
  // the comparison stricter.
  for (Rigidbody* b : bodies) b->AddExplosionForce(400, {0.2f, 0.1f, 0.3f}, 4, 0.5f, ForceMode::Impulse);
  world.StepFrames(110, 0.02f);
  std::vector<float> state;
  for (Rigidbody* b : bodies) {
    Vec3 p = b->transform().position();
    Quat q = b->transform().rotation();
    Vec3 v = b->velocity();
    // Ten floats per body, in the fixed order of the list: position, rotation, velocity.
    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
  }
  return state;
}

TEST(DeterminismTest, TwoIdenticalRunsGiveIdenticalStates) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  // Has to stop the test on a mismatch, because memcmp below reads a.size() floats from both
  // vectors.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // Two runs that break down into the same NaN bits would pass memcmp, so finiteness is checked
  // separately.
  for (float f : a) ASSERT_TRUE(std::isfinite(f));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(SyncTest, PooledObjectLeavesAndRejoinsTheWorld) {
  GameObject& ground = Ground();
  auto& groundProbe = ground.AddComponent<ContactProbe>();
  GameObject& shot = Ball("Shot", {0, 1, 0}, 0.2f);
  auto& rb = *shot.GetComponent<Rigidbody>();
  Steps(50);
  EXPECT_EQ(groundProbe.Count("enter"), 1);
  shot.SetActive(false);  // back to the pool
  Steps(2);
  // Deactivating has to remove the body and also forget its touching pair; a leftover pair would
  // suppress the second enter event expected below.
  EXPECT_EQ(physics.bodyCount(), 0);
  EXPECT_EQ(physics.touchingPairCount(), 0);
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, -1, 0}, hit, 4.5f));
  // Taken out again somewhere else: a fresh body, a fresh touch.
  shot.transform().SetPosition({2, 1, 0});
  shot.SetActive(true);
  // Clears whatever velocity the body kept from its earlier use, so the shot falls straight down
  // at x = 2.
  rb.SetVelocity(Vec3(0));
  // Read before any step: activation itself puts the body back.
  EXPECT_EQ(physics.bodyCount(), 1);
  Steps(50);
  EXPECT_EQ(groundProbe.Count("enter"), 2);
  EXPECT_NEAR(shot.transform().position().x, 2, 0.01f);
  EXPECT_NEAR(shot.transform().position().y, 0.2f, 0.02f);
}

TEST_F(SyncTest, ColliderChangesRebuildTheShape) {
  Ground();
  GameObject& box = Box("Box", {0, 2, 0});
  Steps(80);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  // The box rests with its centre at 0.5. At height 2 its lower half reaches 0.5 below the ground,
  // so the resting body has to react and rise to 1.0.
  box.GetComponent<BoxCollider>()->SetSize({1, 2, 1});
  Steps(80);
  EXPECT_NEAR(box.transform().position().y, 1.0f, 0.02f);
  // A trigger no longer holds anything up.
  box.GetComponent<BoxCollider>()->SetTrigger(true);
  // 0.4 s of free fall is about 0.78 m, enough to take the centre from 1.0 to well under 0.5.
  Steps(20);
  EXPECT_LT(box.transform().position().y, 0.5f);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The wall has a collider without a Rigidbody and the crate has a dynamic body. In both cases only
// the parent is moved, so the change has to be noticed through the hierarchy.
TEST_F(SyncTest, StaticCollidersAndDynamicBodiesFollowAMovedParent) {
  GameObject& level = world.CreateObject("Level");
  GameObject& wall = world.CreateObject("Wall", &level.transform());
  wall.transform().SetLocalPosition({0, 0, 5});
  wall.AddComponent<BoxCollider>();
  GameObject& holder = world.CreateObject("Holder");
  GameObject& crate = world.CreateObject("Crate", &holder.transform());
  crate.AddComponent<BoxCollider>(Vec3(0.5f));
  // Without gravity the height stays at the holder's 3 after the step.
  auto& rb = crate.AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false});
  Steps(1);
  level.transform().SetPosition({10, 0, 0});
  holder.transform().SetPosition({-10, 3, 0});
  Steps(1);
  RaycastHit hit;
  // The wall now stands at (10, 0, 5) and its near face is 4.5 along this ray. The second ray
  // crosses the old place and must find nothing there.
  EXPECT_TRUE(physics.Raycast({10, 0, 0}, {0, 0, 1}, hit, 10));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
  EXPECT_NEAR(rb.position().x, -10, 1e-4f);
  EXPECT_NEAR(rb.position().y, 3, 1e-4f);
}

}  // namespace
}  // namespace engine::testing
