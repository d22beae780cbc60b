// Particle emitters: bursts, looping emission, stopping, the deactivate-when-done option, determinism.
#include "platform/engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/quality.h"

namespace engine::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Quality is static, and one test lowers it, so it is reset after every test.
class ParticleSystemTest : public ::testing::Test {
 protected:
  void TearDown() override { Quality::Reset(); }
  // Makes an emitter that waits for Play and has no continuous rate, so its particles come from
  // one burst at time zero and their count is known exactly.
  ParticleSystem& Burst(int count, float lifetime) {
    GameObject& o = world.CreateObject("burst");
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.rateOverTime = 0;
    ps.bursts = {{.time = 0, .count = count}};
    ps.startLifetime = lifetime;
    ps.duration = 0.5f;
    return ps;
  }
  World world;
};

// The lifetime of 0.5 s is bracketed: all 12 particles are alive after 0.4 s and gone after 0.6 s.
// The finished event has to fire once at that point and stay quiet during the extra second.
TEST_F(ParticleSystemTest, BurstEmitsAtOnceAndEndsWhenItsParticlesDie) {
  ParticleSystem& ps = Burst(12, 0.5f);
  int finished = 0;
  ps.finished.Add([&] { ++finished; });
  EXPECT_FALSE(ps.isPlaying());
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  // No step has run yet, so Play itself has to emit the burst.
  EXPECT_EQ(ps.particleCount(), 12);
  world.StepSeconds(0.4f, kDt);
  EXPECT_EQ(ps.particleCount(), 12);
  EXPECT_TRUE(ps.isPlaying());
  world.StepSeconds(0.2f, kDt);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(finished, 1);
  world.StepSeconds(1, kDt);
  EXPECT_EQ(finished, 1);
}

TEST_F(ParticleSystemTest, StopActionDeactivatesOrDestroysTheObject) {
  ParticleSystem& pooled = Burst(5, 0.2f);
  pooled.stopAction = ParticleStopAction::Disable;
  pooled.playOnAwake = true;
  GameObject& pooledObject = pooled.gameObject();
  // The object was already active when playOnAwake was set, so it is switched off and on to go
  // through activation with the new setting.
  pooledObject.SetActive(false);
  pooledObject.SetActive(true);  // taken from a pool: plays on activation
  EXPECT_TRUE(pooled.isPlaying());
  // The count is read after one step here, unlike the tests that call Play directly.
  world.Step(kDt);
  EXPECT_EQ(pooled.particleCount(), 5);
  // Longer than both the particle lifetime of 0.2 s and the duration of 0.5 s when added to the
  // step above, so the stop action has had its chance to run.
  world.StepSeconds(0.5f, kDt);
  EXPECT_FALSE(pooledObject.activeSelf());
  // Activated again, it plays again.
  pooledObject.SetActive(true);
  EXPECT_TRUE(pooled.isPlaying());
  world.Step(kDt);
  EXPECT_EQ(pooled.particleCount(), 5);

  ParticleSystem& once = Burst(5, 0.2f);
  once.stopAction = ParticleStopAction::Destroy;
  // Taken while the object exists, because the plain reference dangles once it is destroyed. The
  // handle tests false afterwards.
  Ref<GameObject> onceObject(&once.gameObject());
  once.Play();
  world.StepSeconds(0.5f, kDt);
  EXPECT_FALSE(onceObject);
}

TEST_F(ParticleSystemTest, LoopingEmitterKeepsGoingUntilStopped) {
  GameObject& o = world.CreateObject("smoke");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.duration = 0.5f;
  ps.rateOverTime = 30;
  // Far longer than the test runs, so no particle dies and the count equals the number emitted.
  ps.startLifetime = 10;
  // Repeats in each 0.5 s cycle, at 0.25, 0.75, 1.25 and 1.75 s, which gives four bursts in the 2
  // s below.
  ps.bursts = {{.time = 0.25f, .count = 3}};
  EXPECT_TRUE(ps.isPlaying());      // plays on awake
  world.StepSeconds(2 + kDt, kDt);  // the first frame only starts it
  // 30 per second for 2 s, plus a burst of 3 in each of 4 cycles.
  EXPECT_NEAR(ps.particleCount(), 60 + 12, 1);
  EXPECT_TRUE(ps.isPlaying());

  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  const int left = ps.particleCount();
  world.StepSeconds(1, kDt);
  EXPECT_EQ(ps.particleCount(), left);  // alive until their lifetime ends, nothing new
  EXPECT_TRUE(ps.isAlive());
  // Passing true also removes the living particles, where the plain Stop above left them to age.
  ps.Stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isAlive());

  // Play while playing does not restart (no second burst at time zero).
  ps.bursts = {{.time = 0, .count = 4}};
  ps.rateOverTime = 0;
  ps.Play();
  ps.Play();
  EXPECT_EQ(ps.particleCount(), 4);
}

TEST_F(ParticleSystemTest, MotionIsDeterministicAndFollowsGravity) {
  auto make = [&](std::uint32_t seed) -> ParticleSystem& {
    GameObject& o = world.CreateObject("fx");
    o.transform().SetPosition({1, 2, 3});
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.randomSeed = seed;
    ps.playOnAwake = false;
    ps.shape = ParticleShape::Sphere;
    // A range of speeds makes every particle draw a random value, so equal paths depend on equal
    // seeds.
    ps.startSpeed = {1, 4};
    ps.gravityModifier = 1;
    return ps;
  };
  ParticleSystem& a = make(7);
  ParticleSystem& b = make(7);
  a.Emit(20);
  b.Emit(20);
  // The two systems advance in turns. If they drew from one shared random state, they would drift
  // apart here.
  for (int i = 0; i < 30; ++i) {
    a.Simulate(kDt);
    b.Simulate(kDt);
  }
  ASSERT_EQ(a.particleCount(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);

  // Still particles fall by g t^2 / 2 (up to the steps' rounding).
  ParticleSystem& still = make(1);
  still.shape = ParticleShape::Point;
  still.startSpeed = 0;
  still.Emit(1);
  for (int i = 0; i < 30; ++i) still.Simulate(kDt);
  // Thirty steps make 0.5 s, a fall of 1.226 m from height 2. Updating velocity before position
  // overshoots by about g * t * dt / 2 = 0.041, which the tolerance of 0.05 just covers.
  EXPECT_NEAR(still.particles()[0].position.y, 2 - 0.5 * 9.81 * 0.25, 0.05);
}

TEST_F(ParticleSystemTest, LowestQualityHalvesTheBudget) {
  Quality::SetLevel(0);
  ParticleSystem& ps = Burst(100, 1);
  // The burst asks for 100, the limit is 40 and the lowest level halves it, so 20 remain.
  ps.maxParticles = 40;
  ps.Play();
  EXPECT_EQ(ps.particleCount(), 20);
}

// Switching the object off is not a natural end: the particles go at once, but listeners of the
// finished event must not be told, not even by later steps.
TEST_F(ParticleSystemTest, DeactivatingClearsWithoutTheStopAction) {
  ParticleSystem& ps = Burst(5, 1);
  int finished = 0;
  ps.finished.Add([&] { ++finished; });
  ps.Play();
  ps.gameObject().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  world.StepSeconds(0.5f, kDt);
  EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace engine::test
