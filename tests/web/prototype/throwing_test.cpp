/*
 * Tests throwing and the grapple that tracks the thrown ball, mostly through injected presses and
 * frame steps. A press builds a ball at the attack point, launches it and hands it to the grapple;
 * the release of a hold, or a fixed delay after a tap, ends the grapple and arms its cooldown. Two
 * cooldowns run side by side, 0.05 s between throws and 1 s between grapples, so a ball can fly
 * without being tracked. The base fixture has no gravity, so balls keep their launch direction and
 * speed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "arm_animator.h"
#include "platform/engine/core/math.h"
#include "prototype_fixture.h"
#include "web/grappling.h"
#include "web/throwing_tutorial.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class ThrowerTest : public PrototypeFixture {
 protected:
  ThrowerTest() {
    thrower = &world.CreateObject("Thrower");
    attack = &world.CreateObject("AttackPoint", &thrower->transform());
    attack->transform().SetLocalPosition(kAttack);
    grappling = &thrower->AddComponent<Grappling>();
    grappling->grapplingCd = 1.0f;
    tutorial = &thrower->AddComponent<ThrowingTutorial>();
    tutorial->attackPoint = attack;
    tutorial->totalThrows = 5;
    tutorial->throwCooldown = 0.05f;
    tutorial->throwForce = 10;
    tutorial->throwUpwardForce = 0;
    arm = &AddArmAnimator(world.CreateObject("Arm"), *tutorial);
    tutorial->objectToThrow.name = "Ball";
    // Gives the new ball its collider and body, and records the body in balls, which is how
    // LastBall finds the latest throw.
    tutorial->objectToThrow.build = [this](engine::GameObject& root) {
      root.AddComponent<engine::SphereCollider>(0.1f);
      balls.push_back(&root.AddComponent<engine::Rigidbody>());
    };
    Step();  // before-first-frame hooks
  }

  // The body of the most recently thrown ball.
  engine::Rigidbody* LastBall() const { return balls.empty() ? nullptr : balls.back().get(); }

  static constexpr Vec3 kAttack{0.5f, -0.5f, 0.5f};
  engine::GameObject* thrower = nullptr;
  engine::GameObject* attack = nullptr;
  engine::Animator* arm = nullptr;
  Grappling* grappling = nullptr;
  ThrowingTutorial* tutorial = nullptr;
  std::vector<engine::Ref<engine::Rigidbody>> balls;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(ThrowerTest, PressThrowsAFreshBallFromTheAttackPointAndCoolsDown) {
  Press(Centre());
  ASSERT_EQ(BodyCount(), 1);
  EXPECT_EQ(tutorial->totalThrows, 4);
  EXPECT_FALSE(tutorial->readyToThrow);
  EXPECT_TRUE(RightShoot(*arm));
  EXPECT_TRUE(grappling->IsGrappling());
  EXPECT_EQ(grappling->grappleTarget.get(), LastBall());
  // Press has already stepped the frame that made the throw, yet the ball has not moved: at 10
  // units per second one step of flight would put it 0.17 away.
  ExpectNear(LastBall()->position(), kAttack, 1e-4f);

  // A second press inside the cooldown throws nothing; after it, the next press throws.
  Release(Centre());
  // Release and Press step one frame each, so this press comes 2/60 = 0.033 s after the throw,
  // inside the 0.05 s cooldown.
  Press(Centre());
  EXPECT_EQ(BodyCount(), 1);
  StepFor(0.1f);
  Release(Centre());
  Press(Centre());
  EXPECT_EQ(BodyCount(), 2);
  EXPECT_EQ(tutorial->totalThrows, 3);
}

TEST_F(ThrowerTest, NoThrowsLeftIgnoresPressesEntirely) {
  tutorial->totalThrows = 0;
  Press(Centre());
  StepFor(0.5f);
  Release(Centre());
  EXPECT_EQ(BodyCount(), 0);
  EXPECT_EQ(tutorial->totalThrows, 0);
  EXPECT_TRUE(tutorial->readyToThrow);
  EXPECT_FALSE(RightShoot(*arm));
  EXPECT_FALSE(grappling->IsGrappling());
  EXPECT_FALSE(grappling->activate);
}

TEST_F(ThrowerTest, AimFollowsTheCameraRayOrTheHitPoint) {
  struct Case {
    const char* name;
    Vec2 point;
    bool wall;
  };
  const Case cases[] = {
      {"sky, centre", {540, 960}, false},
      {"sky, off centre", {180, 1500}, false},
      {"wall ahead", {540, 960}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wall is 1 thick and centred at z 10.5, so its near face lies at z 10, the plane used for
    // the expected hit point.
    engine::GameObject* wall = c.wall ? &StaticBox({0, 0, 10.5f}, {20, 20, 1}) : nullptr;
    Step();
    const engine::Ray ray = camera->ScreenPointToRay(c.point);
    // With nothing to hit, the ball flies parallel to the camera ray. With a wall it heads for the
    // point where the ray lands: from (0.5, -0.5, 0.5) to (0, 0, 10), which is (-0.5, 0.5, 9.5)
    // before normalising.
    const Vec3 expected =
        c.wall ? engine::Normalize(ray.GetPoint((10.0f - ray.origin.z) / ray.direction.z) - kAttack)
               : engine::Normalize(ray.direction);

    tutorial->Throw(c.point);
    engine::Rigidbody* ball = LastBall();
    ASSERT_NE(ball, nullptr);
    ExpectNear(ball->transform().forward(), expected, 1e-3f);
    StepFor(0.2f);
    // Along the aim from the attack point, at the launch speed.
    ExpectNear(engine::Normalize(ball->position() - kAttack), expected, 1e-3f);
    ExpectNear(ball->velocity(), expected * tutorial->throwForce, 1e-2f);

    world.Destroy(ball->gameObject());
    if (wall) world.Destroy(*wall);
    StepFor(1.5f);  // past the grapple cooldown
  }
}

TEST_F(ThrowerTest, TapEndsShortlyAfterTheThrowHoldLastsUntilRelease) {
  struct Case {
    const char* name;
    int heldFrames;
    float expectedEnd;  // seconds after the throw
  };
  // Presses of 1 and 5 frames (0.083 s) still count as taps and end after the fixed delay; 9
  // frames (0.15 s) is already a hold and ends with the release.
  const Case cases[] = {
      {"quick tap", 1, kGrappleStopDelay},
      {"tap just under the hold time", 5, kGrappleStopDelay},
      {"short hold", 9, 9 * kDt},
      {"long hold", 60, 60 * kDt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepFor(1.5f);  // cooldown of the previous case
    Press(Centre());
    const double thrown = world.time().time();
    ASSERT_TRUE(grappling->IsGrappling());
    for (int i = 1; i < c.heldFrames; ++i) Step();
    // Injected without a step, because Release would run a frame that the loop below has to
    // observe. The loop above made heldFrames - 1 steps, so the release is handled in step number
    // heldFrames after the throw.
    input->InjectPointerUp(Centre());
    double ended = -1;
    for (int i = 0; i < 120 && ended < 0; ++i) {
      Step();
      if (!grappling->IsGrappling()) ended = world.time().time() - thrown;
    }
    ASSERT_GE(ended, 0);
    EXPECT_NEAR(ended, c.expectedEnd, kDt * 1.01);
    EXPECT_FALSE(RightShoot(*arm));
    EXPECT_FALSE(grappling->dontStop);
    EXPECT_GT(grappling->grapplingCdTimer, 0.9f);
  }
}

TEST_F(ThrowerTest, ThrowDuringTheCooldownIsNotTracked) {
  Press(Centre());
  engine::Rigidbody* first = LastBall();
  StepFor(0.5f);
  Release(Centre());  // a hold: the release arms the cooldown
  ASSERT_FALSE(grappling->IsGrappling());
  const float touchTime = grappling->TouchTime;
  ASSERT_GT(touchTime, 0.4f);

  StepFor(0.1f);
  Press(Centre());
  engine::Rigidbody* second = LastBall();
  ASSERT_NE(second, first);  // the ball is still thrown
  Release(Centre());
  StepFor(0.3f);
  EXPECT_EQ(grappling->grappleTarget.get(), first);
  ExpectNear(grappling->GetGrapplePoint(), first->position(), 1e-4f);
  // The second ball left about 0.63 s after the first at the same speed, so they fly some 6 units
  // apart and the grapple point cannot match both.
  EXPECT_GT(engine::Distance(grappling->GetGrapplePoint(), second->position()), 0.5f);
  EXPECT_FLOAT_EQ(grappling->TouchTime, touchTime);
  EXPECT_FALSE(grappling->IsGrappling());

  // Once the cooldown is over the next throw is tracked again.
  StepFor(1.0f);
  Press(Centre());
  EXPECT_EQ(grappling->grappleTarget.get(), LastBall());
  EXPECT_EQ(grappling->TouchTime, 0.0f);
  EXPECT_TRUE(grappling->IsGrappling());
}

TEST_F(ThrowerTest, LockedCursorThrowsAtTheCentreOfTheView) {
  input->SetCursorLockState(engine::CursorLockMode::Locked);
  // The pointer sits near a corner, so a throw aimed through it would leave at an angle instead of
  // straight along +Z.
  input->InjectPointerMove({10, 10});
  Step();
  Press({10, 10});
  ASSERT_EQ(BodyCount(), 1);
  ExpectNear(LastBall()->transform().forward(), {0, 0, 1}, 1e-3f);
}

}  // namespace
