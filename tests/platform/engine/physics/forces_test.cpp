/*
 * Drives bodies with forces, impulses, torques and explosions and compares the resulting
 * velocities with values worked out by hand. Most tests switch gravity off so that the push under
 * test is the only cause of motion. Impulses are read back at once, while plain forces and
 * accelerations are read after a step, in which they are integrated. The rest covers refused
 * input, body settings, sleeping and the centre of mass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

using ForcesTest = PhysicsTest;

struct ModeCase {
  ForceMode mode;
  float expectedSpeed;  // after one 0.02 s step, for 10 units on a 2 kg body
};

TEST_F(ForcesTest, FourModesGiveTheTextbookVelocityChangeOnA2KgBody) {
  // With m = 2 and dt = 0.02 the rows come to 0.1, 0.2, 5 and 10 m/s, far enough apart to tell the
  // modes from one another.
  const ModeCase cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * 0.02f},  // F/m * dt
      {ForceMode::Acceleration, 10.0f * 0.02f},  // a * dt
      {ForceMode::Impulse, 10.0f / 2.0f},        // J/m
      {ForceMode::VelocityChange, 10.0f},        // dv
  };
  for (const ModeCase& c : cases) {
    GameObject& g = Box("Body", {0, 5, 0}, {.mass = 2, .useGravity = false, .angularDrag = 0});
    auto& rb = *g.GetComponent<Rigidbody>();
    rb.AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << "mode " << static_cast<int>(c.mode);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-6f);
    // Forces last one step only.
    Steps(1);
    // A force left in the accumulator would be applied again and double the first row from 0.1 to
    // 0.2.
    EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << "mode " << static_cast<int>(c.mode);
    world.Destroy(g);
    Steps(1);
  }
}

TEST_F(ForcesTest, ImpulsesActAtOnceAndTorqueAtAPointSpins) {
  GameObject& g = Box("Body", {0, 5, 0}, {.mass = 2, .useGravity = false, .angularDrag = 0});
  auto& rb = *g.GetComponent<Rigidbody>();
  rb.AddForce({0, 0, 4}, ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-5f);
  // The angular impulse is (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0); a 2 kg unit cube has inertia 2
  // * (1 + 1) / 12 = 1/3, so the spin is about -1.5 rad/s.
  rb.AddForceAtPosition({0, 0, 1}, rb.worldCenterOfMass() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
  // An off-centre push along +Z at +X turns the body about -Y.
  EXPECT_LT(rb.angularVelocity().y, -0.1f);
  // Clears that spin so the next change can be checked as an absolute value. VelocityChange
  // ignores inertia: 3 goes in, 3 comes out.
  rb.SetAngularVelocity(Vec3(0));
  rb.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.angularVelocity().y, 3.0f, 1e-5f);
}

TEST_F(ForcesTest, ExplosionFallsOffWithDistanceAndIgnoresBodiesOutsideItsRadius) {
  const Vec3 center(0, 5, 0);
  const float distances[] = {1.0f, 2.0f, 3.0f};
  Rigidbody* bodies[3];
  for (int i = 0; i < 3; ++i) {
    // Spread round the centre so the balls can't touch each other.
    const Vec3 at = center + Vec3(std::cos(i * 2.1f), 0, std::sin(i * 2.1f)) * distances[i];
    GameObject& g = Ball("Ball" + std::to_string(i), at, 0.2f, {.mass = 2, .useGravity = false});
    bodies[i] = g.GetComponent<Rigidbody>();
  }
  // With radius 2.5 the balls at 1 and 2 m get 0.6 and 0.2 of the impulse, so 30 and 10 m/s at 2
  // kg; the one at 3 m lies outside and must stay exactly at rest. No step runs, so nothing else
  // changes the velocities.
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(100, center, 2.5f, 0, ForceMode::Impulse);
  // (1 - d / r) * force / mass, away from the centre.
  EXPECT_NEAR(glm::length(bodies[0]->velocity()), (1 - 1.0f / 2.5f) * 100 / 2, 1e-3f);
  EXPECT_NEAR(glm::length(bodies[1]->velocity()), (1 - 2.0f / 2.5f) * 100 / 2, 1e-3f);
  EXPECT_EQ(bodies[2]->velocity(), Vec3(0));
  Vec3 away = glm::normalize(bodies[0]->position() - center);
  EXPECT_GT(glm::dot(glm::normalize(bodies[0]->velocity()), away), 0.999f);

  // The upward modifier lifts: the push seems to come from below the centre.
  GameObject& side = Ball("Side", center + Vec3(-1, 0, -4), 0.2f, {.mass = 2, .useGravity = false});
  auto& rb = *side.GetComponent<Rigidbody>();
  // The ball sits 1 m along +X from this centre. An upward modifier of 1 lowers the origin of the
  // push by 1 m, which makes its direction (1, 1, 0), so the x and y speeds are equal.
  rb.AddExplosionForce(100, center + Vec3(-2, 0, -4), 5, 1, ForceMode::Impulse);
  EXPECT_GT(rb.velocity().x, 0);
  EXPECT_GT(rb.velocity().y, 0);
  EXPECT_NEAR(rb.velocity().y / rb.velocity().x, 1.0f, 1e-3f);
}

TEST_F(ForcesTest, NonFiniteInputIsRefusedWithAnErrorAndLeavesTheBodyAsItWas) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  // In each row act makes a single bad call, and logFragment is text that the refusal must log.
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> act;
    const char* logFragment;
  };
  const Case cases[] = {
      {"AddForce",
       [&](Rigidbody& rb) {
         rb.AddForce({nan, 0, 0});
       },
       "AddForce refused a non-finite force"},
      {"AddForce impulse",
       [&](Rigidbody& rb) {
         rb.AddForce({0, inf, 0}, ForceMode::Impulse);
       },
       "AddForce refused"},
      {"AddTorque",
       [&](Rigidbody& rb) {
         rb.AddTorque({0, 0, inf});
       },
       "AddTorque refused"},
      {"AddForceAtPosition",
       [&](Rigidbody& rb) {
         rb.AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
       },
       "AddForceAtPosition refused a non-finite position"},
      {"AddExplosionForce",
       [&](Rigidbody& rb) {
         rb.AddExplosionForce(nan, {0, 0, 0}, 5);
       },
       "AddExplosionForce refused"},
      {"SetVelocity",
       [&](Rigidbody& rb) {
         rb.SetVelocity({nan, 0, 0});
       },
       "SetVelocity refused"},
      {"SetAngularVelocity",
       [&](Rigidbody& rb) {
         rb.SetAngularVelocity({0, -inf, 0});
       },
       "SetAngularVelocity refused"},
      {"SetPosition",
       [&](Rigidbody& rb) {
         rb.SetPosition({0, inf, 0});
       },
       "SetPosition refused"},
      {"SetRotation", [&](Rigidbody& rb) { rb.SetRotation(Quat(nan, 0, 0, 0)); }, "SetRotation refused"},
      {"transform write",
       [&](Rigidbody& rb) {
         rb.transform().SetPosition({nan, 1, 1});
       },
       "refused a non-finite transform position"},
  };
  for (const Case& c : cases) {
    GameObject& g = Box("Crate", {1, 5, 2}, {.mass = 2, .useGravity = false});
    auto& rb = *g.GetComponent<Rigidbody>();
    // The body is kept moving so that a refusal can be told from a reset: a body that was stopped
    // would fail the checks below.
    rb.SetVelocity({0.5f, 0, 0});
    Steps(1);
    const Vec3 before = rb.position();
    // Opened anew for each case, so a message from an earlier row can't satisfy this one. It also
    // spans the step, which covers refusals logged only there.
    ScopedLogCapture log;
    c.act(rb);
    Steps(1);
    EXPECT_TRUE(log.Contains(c.logFragment)) << c.name;
    EXPECT_TRUE(log.Contains("'Crate'")) << c.name;
    EXPECT_TRUE(IsFinite(rb.position()) && IsFinite(rb.velocity()) && IsFinite(rb.angularVelocity()))
        << c.name;
    EXPECT_NEAR(rb.velocity().x, 0.5f, 1e-5f) << c.name;
    // One step at 0.5 m/s moves it 0.01 m: the bad call neither stopped the body nor displaced it.
    EXPECT_NEAR(rb.position().x, before.x + 0.5f * 0.02f, 1e-4f) << c.name;
    EXPECT_TRUE(IsFinite(g.transform().position())) << c.name;
    world.Destroy(g);
    Steps(1);
  }
}

TEST_F(ForcesTest, SwitchesAndSettings) {
  GameObject& g = Box("Body", {0, 10, 0}, {.mass = 2});
  auto& rb = *g.GetComponent<Rigidbody>();
  Steps(10);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-3f);

  rb.SetUseGravity(false);
  const float vy = rb.velocity().y;
  Steps(5);
  EXPECT_NEAR(rb.velocity().y, vy, 1e-4f);

  // Drag: v *= 1 / (1 + drag * dt) per step.
  rb.SetVelocity({10, 0, 0});
  rb.SetDrag(5);
  Steps(1);
  EXPECT_NEAR(rb.velocity().x, 10 / (1 + 5 * 0.02f), 1e-2f);

  rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
  rb.AddTorque({5, 5, 5}, ForceMode::Impulse);
  Steps(1);
  EXPECT_EQ(rb.angularVelocity(), Vec3(0));

  ScopedLogCapture log;
  rb.SetMass(-1);
  EXPECT_TRUE(log.Contains("SetMass refused"));
  EXPECT_EQ(rb.mass(), 2);
}

TEST_F(ForcesTest, SleepAndWake) {
  Ground();
  GameObject& g = Box("Body", {0, 0.5f, 0});
  auto& rb = *g.GetComponent<Rigidbody>();
  rb.Sleep();
  EXPECT_TRUE(rb.isSleeping());
  // Woken by hand first, so that the sleep seen after 200 steps (4 s) is the body's own doing.
  rb.WakeUp();
  EXPECT_FALSE(rb.isSleeping());
  Steps(200);  // resting on the ground it falls asleep by itself
  EXPECT_TRUE(rb.isSleeping());
  // Bullet doesn't integrate a sleeping body, so a push has to wake it to have any effect.
  rb.AddForce({0, 100, 0}, ForceMode::Impulse);
  EXPECT_FALSE(rb.isSleeping());
}

TEST_F(ForcesTest, CentreOfMassFromCollidersOrAtTheOrigin) {
  GameObject& g = world.CreateObject("Compound");
  g.transform().SetPosition({0, 5, 0});
  GameObject& a = world.CreateObject("A", &g.transform());
  a.transform().SetLocalPosition({1, 0, 0});
  a.AddComponent<BoxCollider>(Vec3(1));
  GameObject& b = world.CreateObject("B", &g.transform());
  b.transform().SetLocalPosition({-1, 0, 0});
  b.AddComponent<BoxCollider>(Vec3(1, 1, 3));  // three times the volume
  auto& rb = g.AddComponent<Rigidbody>(RigidbodyDef{.useGravity = false});
  // Weighted by volume, A (1 at x = 1) and B (3 at x = -1) give (1 - 3) / 4 = -0.5.
  EXPECT_NEAR(rb.centerOfMass().x, (1 * 1.0f + -1 * 3.0f) / 4, 1e-5f);
  rb.SetAutomaticCenterOfMass(false);
  EXPECT_EQ(rb.centerOfMass(), Vec3(0));
  // A push through the origin no longer turns it.
  rb.AddForceAtPosition({0, 0, 1}, g.transform().position(), ForceMode::Impulse);
  // With the centre still at x = -0.5 the same push would have a 0.5 m lever arm and spin the
  // body.
  EXPECT_LT(glm::length(rb.angularVelocity()), 1e-5f);
}

}  // namespace
}  // namespace engine::testing
