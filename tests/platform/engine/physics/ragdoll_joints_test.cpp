/*
 * Builds jointed bodies, lets them run and checks where they end up. The ragdoll tests cover the
 * built figure, a fall to rest and the change from animated to simulated; the joint tests load
 * small bodies held by hinge, character, fixed, point and spring joints. Expected poses carry
 * tolerances because Bullet enforces joint limits with an iterative solver, which gives a little
 * under load.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using RagdollTest = PhysicsTest;
using JointsTest = PhysicsTest;

// Lowest world point of a capsule.
float LowestPoint(const CapsuleCollider& c) {
  const Transform& t = c.transform();
  Vec3 center = t.TransformPoint(c.center());
  Vec3 axis(0);
  axis[c.direction()] = 1;
  axis = t.rotation() * axis;
  // height includes the round caps, so the straight part reaches height / 2 - radius to each side
  // of the centre. The clamp covers a capsule shorter than its own diameter, which is just a
  // sphere.
  float half = std::max(0.0f, c.height() * 0.5f - c.radius());
  // With height 1 and radius 0.2, half is 0.3: upright gives center.y - 0.5, lying flat (axis.y =
  // 0) gives center.y - 0.2. abs picks whichever end is lower.
  return center.y - std::abs(axis.y) * half - c.radius();
}

TEST_F(RagdollTest, BuildsElevenNamedPartsWithTenJointsAndAHumanMass) {
  Ragdoll r = BuildHumanoidRagdoll(world, nullptr, {.name = "Enemy", .totalMass = 65});
  ASSERT_TRUE(r.valid());
  EXPECT_EQ(r.root->name(), "Enemy");
  EXPECT_NEAR(r.totalMass(), 65, 1e-3f);
  int joints = 0;
  for (std::size_t i = 0; i < kRagdollPartCount; ++i) {
    ASSERT_TRUE(r.bodies[i]);
    EXPECT_EQ(r.bodies[i]->gameObject().name(), RagdollPartName(static_cast<RagdollPart>(i)));
  }
  // An empty or inactive joint adds 0. A tree of parts has one link fewer than it has parts.
  for (auto& j : r.joints) joints += j && j->isActive();
  EXPECT_EQ(joints, 10);
  EXPECT_EQ(r.part(RagdollPart::LowerArmL)->parent(), r.part(RagdollPart::UpperArmL));
  EXPECT_EQ(r.root->transform().Find("Hips/Chest/Head"), r.part(RagdollPart::Head));
  EXPECT_NEAR(r.part(RagdollPart::Head)->position().y, 1.55f, 1e-4f);
  // A smaller figure scales down.
  Ragdoll kid = BuildHumanoidRagdoll(world, nullptr, {.height = 0.9f});
  EXPECT_NEAR(kid.part(RagdollPart::Head)->position().y, 1.55f / 2, 1e-4f);
}

TEST_F(RagdollTest, DroppedFromTwoMetresSettlesWithinThreeSecondsOnTheGround) {
  Ground();
  // Feet 2 m up, leaning a little so it topples instead of landing on its feet.
  Ragdoll r = BuildHumanoidRagdoll(world, nullptr, {.position = {0, 2, 0}, .rotation = Euler(10, 30, 0)});
  float transient = 100;
  // A thin limb lying on the ground may still rock about its long axis for a while; when the check
  // falls on a swing depends on the last bit of every pose, so its peaks are compared instead: the
  // third second's against the fourth's, which must be lower.
  std::array<float, kRagdollPartCount> peakThird{}, peakFourth{};
  for (int step = 0; step < 200; ++step) {
    Steps(1);
    for (auto& c : r.colliders) transient = std::min(transient, LowestPoint(*c));
    for (std::size_t i = 0; i < kRagdollPartCount; ++i) {
      std::array<float, kRagdollPartCount>& peak = step < 150 ? peakThird : peakFourth;
      // Steps 100 to 149 are the third second and 150 to 199 the fourth; the first two, with the
      // fall and the impact, are left out of the peaks.
      if (step >= 100) peak[i] = std::max(peak[i], glm::length(r.bodies[i]->angularVelocity()));
    }
    // Step 149 completes 3 s. The checks below run that once, while the loop goes on to collect
    // the fourth second.
    if (step != 149) continue;
    // The 7 m/s impact sinks thin limbs in for a few steps (discrete collision); nothing passes through.
    EXPECT_GT(transient, -0.25f);
    for (std::size_t i = 0; i < kRagdollPartCount; ++i) {
      Rigidbody& b = *r.bodies[i];
      const char* name = RagdollPartName(static_cast<RagdollPart>(i)).data();
      ASSERT_TRUE(IsFinite(b.position()) && IsFinite(b.velocity()) && IsFinite(b.angularVelocity())) << name;
      EXPECT_GT(LowestPoint(*r.colliders[i]), -0.01f) << name;
      EXPECT_LT(glm::length(b.velocity()), 0.1f) << name;
      EXPECT_LT(b.transform().position().y, 0.6f) << name;
    }
  }
  for (std::size_t i = 0; i < kRagdollPartCount; ++i) {
    const char* name = RagdollPartName(static_cast<RagdollPart>(i)).data();
    EXPECT_LT(peakFourth[i], 2.0f) << name;
    // Below 1 rad/s the order isn't checked: 0.3 followed by 0.4 passes, 1.5 followed by 1.6
    // fails.
    if (peakThird[i] > 1.0f) {
      EXPECT_LT(peakFourth[i], peakThird[i]) << name;
    }
  }
}

TEST_F(RagdollTest, AnimatedWhileKinematicThenReleasedToPhysics) {
  Ground();
  Ragdoll r = BuildHumanoidRagdoll(world, nullptr, {.kinematic = true});
  Steps(5);
  // The animation raises the left arm sideways; the kinematic body follows.
  r.part(RagdollPart::UpperArmL)->SetLocalRotation(AngleAxis(-90, {0, 0, 1}));
  Steps(1);
  // The arm hangs along -Y; -90 degrees about Z turns that to -X, which lifts the elbow to
  // shoulder height. The body is read, not the transform, to show that it followed its animated
  // parent.
  Vec3 elbow = r.body(RagdollPart::LowerArmL)->position();
  EXPECT_NEAR(elbow.y, 1.45f, 0.01f);
  EXPECT_LT(elbow.x, -0.24f - 0.25f);
  Steps(50);  // kinematic: it stands
  EXPECT_NEAR(r.part(RagdollPart::Hips)->position().y, 1.0f, 1e-4f);
  r.SetKinematic(false);
  Steps(150);
  EXPECT_LT(r.part(RagdollPart::Hips)->position().y, 0.5f);
  for (auto& b : r.bodies) EXPECT_FALSE(b->isKinematic());
}

// ---------------------------------------------------------------- joints

GameObject& Hanging(World& world, Vec3 pos) {
  GameObject& g = world.CreateObject("Bob");
  g.transform().SetPosition(pos);
  // The box is shifted down by half its length, so the object's origin is the top end, where the
  // joints hold it, and the tip is at (0, -1, 0).
  g.AddComponent<BoxCollider>(Vec3(0.2f, 1, 0.2f), Vec3(0, -0.5f, 0));
  g.AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false, .angularDrag = 0});
  return g;
}

TEST_F(JointsTest, HingeTurnsAboutItsAxisWithinItsLimits) {
  struct Case {
    float torque;
    float expectedAngle;
  };
  for (Case c : {Case{20, 30}, Case{-20, -10}}) {
    GameObject& g = Hanging(world, {0, 5, 0});
    auto& hinge =
        g.AddComponent<HingeJoint>(HingeJointDef{.axis = {1, 0, 0}, .useLimits = true, .limits = {-10, 30}});
    auto& rb = *g.GetComponent<Rigidbody>();
    Steps(1);
    for (int i = 0; i < 60; ++i) {
      // A plain torque lasts one step only, so it is renewed each time to keep the bob pressed
      // against its limit.
      rb.AddTorque({c.torque, 0, 0});
      Steps(1);
    }
    EXPECT_NEAR(hinge.angle(), c.expectedAngle, 2.0f);
    // The turn is about the axis: the bob's tip stays in the y-z plane, and a +X turn moves it to -Z.
    Vec3 tip = g.transform().TransformPoint({0, -1, 0});
    EXPECT_NEAR(tip.x, 0, 1e-3f);
    EXPECT_EQ(tip.z<0, c.torque> 0);
    // No body is connected, so the joint has to hold the bob's top at a fixed point in the world.
    EXPECT_NEAR(glm::length(g.transform().position() - Vec3(0, 5, 0)), 0, 0.01f);
    world.Destroy(g);
    Steps(1);
  }
}

TEST_F(JointsTest, CharacterJointLimitsTwistAndSwing) {
  GameObject& g = Hanging(world, {0, 5, 0});
  g.AddComponent<CharacterJoint>(CharacterJointDef{.axis = {0, -1, 0},
                                                   .swingAxis = {1, 0, 0},
                                                   .lowTwistLimit = -15,
                                                   .highTwistLimit = 15,
                                                   .swing1Limit = 20,
                                                   .swing2Limit = 20});
  auto& rb = *g.GetComponent<Rigidbody>();
  Steps(1);
  for (int i = 0; i < 80; ++i) {
    rb.AddTorque({0, 30, 0});
    Steps(1);
  }
  // For a turn about Y alone, |y| is sin(angle / 2): 0.1305 gives 15 degrees. min keeps a value
  // rounded just above 1 from making asin return NaN. The sign is lost, which doesn't matter with
  // limits of -15 and 15.
  float twist = std::abs(glm::degrees(2 * std::asin(std::min(1.0f, std::abs(g.transform().rotation().y)))));
  EXPECT_LT(twist, 20.0f);
  EXPECT_GT(twist, 10.0f);
  for (int i = 0; i < 80; ++i) {
    rb.AddTorque({60, 0, 0});
    Steps(1);
  }
  // The tip lies on the twist axis, so the twist left over from the first half doesn't change this
  // direction and only the swing is measured.
  Vec3 tip = glm::normalize(g.transform().TransformPoint({0, -1, 0}) - g.transform().position());
  EXPECT_LT(Angle(tip, Vec3(0, -1, 0)), 26.0f);
}

TEST_F(JointsTest, CharacterJointHonoursAnUnevenTwistRange) {
  // Pushes both ways, so a joint that centred the same range on zero (-25 to 25) would miss 40 as
  // well as -10.
  for (float torque : {40.0f, -40.0f}) {
    GameObject& g = Hanging(world, {0, 5, 0});
    g.AddComponent<CharacterJoint>(CharacterJointDef{.axis = {0, 1, 0},
                                                     .swingAxis = {1, 0, 0},
                                                     .lowTwistLimit = -10,
                                                     .highTwistLimit = 40,
                                                     .swing1Limit = 10,
                                                     .swing2Limit = 10});
    auto& rb = *g.GetComponent<Rigidbody>();
    Steps(1);
    for (int i = 0; i < 80; ++i) {
      rb.AddTorque({0, torque, 0});
      Steps(1);
    }
    // Signed turn about +Y.
    Quat q = g.transform().rotation();
    // atan2 keeps the sign that asin of |y| would lose: at 40 degrees y = 0.342 and w = 0.940.
    float twist = glm::degrees(2 * std::atan2(q.y, q.w));
    EXPECT_NEAR(twist, torque > 0 ? 40 : -10, 4.0f) << torque;
    world.Destroy(g);
    Steps(1);
  }
}

TEST_F(JointsTest, FixedAndPointJointsHoldTheirBodiesTogether) {
  GameObject& a = Box("A", {0, 5, 0}, {.isKinematic = true}, Vec3(0.5f));
  GameObject& b = Box("B", {1, 5, 0}, {.useGravity = true}, Vec3(0.5f));
  auto& fixed = b.AddComponent<FixedJoint>(JointDef{.connectedBody = a.GetComponent<Rigidbody>()});
  GameObject& c = Box("C", {-3, 3, 0}, {}, Vec3(0.5f));
  c.AddComponent<PointJoint>(JointDef{.anchor = {0, 1, 0}});  // hangs from the world point (-3, 4, 0)
  Steps(100);
  EXPECT_TRUE(fixed.isActive());
  EXPECT_NEAR(glm::length(b.transform().position() - a.transform().position()), 1.0f, 0.02f);
  EXPECT_NEAR(c.transform().position().y, 3, 0.02f);
  // Losing the connected body ends the joint.
  world.Destroy(a);
  Steps(1);
  EXPECT_FALSE(fixed.isActive());
  Steps(20);
  EXPECT_LT(b.transform().position().y, 4.9f);
}

TEST_F(JointsTest, SpringPullsBackToItsMaximumDistance) {
  GameObject& g = Ball("Weight", {0, 5, 0}, 0.2f, {.mass = 2});
  auto& spring = g.AddComponent<SpringJoint>(
      SpringJointDef{.autoConfigureConnectedAnchor = false, .spring = 200, .damper = 10, .maxDistance = 1});
  // The ball starts exactly 1 m below this anchor, at the slack limit, so it settles lower only by
  // the stretch: 19.62 / 200 = 0.098 m.
  spring.SetConnectedAnchor({0, 6, 0});
  Steps(300);
  // Hanging still: spring * stretch = m * g.
  EXPECT_NEAR(spring.currentDistance(), 1 + 2 * 9.81f / 200, 0.02f);
  EXPECT_NEAR(g.transform().position().y, 6 - (1 + 2 * 9.81f / 200), 0.02f);
}

TEST_F(JointsTest, JointWithoutABodySaysSo) {
  ScopedLogCapture log;
  ScopedAssertCapture bug;
  GameObject& g = world.CreateObject("Loose");
  auto& j = g.AddComponent<HingeJoint>();
  Steps(1);
  EXPECT_FALSE(j.isActive());
  EXPECT_TRUE(log.Contains("HingeJoint on 'Loose' needs an enabled Rigidbody"));
  // In builds without asserts the message must be absent, hence the comparison with
  // kAssertsEnabled instead of true.
  EXPECT_EQ(bug.Contains("HingeJoint on 'Loose' has no enabled Rigidbody"), kAssertsEnabled);
  // Adding one later activates it.
  g.AddComponent<SphereCollider>(0.2f);
  g.AddComponent<Rigidbody>();
  Steps(1);
  EXPECT_TRUE(j.isActive());
}

}  // namespace
}  // namespace engine::testing
