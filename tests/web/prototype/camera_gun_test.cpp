/*
 * Steps a small world frame by frame to test a mouse-driven camera and a grappling gun. The camera
 * tests inject mouse motion or set a body's velocity, then read the resulting angles and field of
 * view. The gun tests hook a wall with the secondary button and follow the joint, the rope and the
 * gun's aim until release. Each fixture wires up its references before the first frame, because
 * the components work on what they were given.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/line_renderer.h"
#include "prototype_fixture.h"
#include "web/player_cam.h"
#include "web/rotate_gun.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class PlayerCamTest : public PrototypeFixture {
 protected:
  // The camera hangs under the holder, which takes both pitch and yaw, while the body is a
  // separate object that takes yaw alone. Looking up therefore does not tip the player over.
  PlayerCamTest() {
    holder = &world.CreateObject("CameraHolder");
    body = &world.CreateObject("Player");
    cameraObject->transform().SetParent(&holder->transform(), false);
    cam = &cameraObject->AddComponent<PlayerCam>();
    cam->orientation = body;
    cam->camHolder = holder;
    cam->cam = camera;
    cam->sensX = 10;
    cam->sensY = 10;
  }
  // Mouse motion in pixels; the input system scales it to axis units.
  void Move(Vec2 pixels) {
    input->InjectMouseDelta(pixels);
    Step();
  }

  engine::GameObject* holder = nullptr;
  engine::GameObject* body = nullptr;
  PlayerCam* cam = nullptr;
};

TEST_F(PlayerCamTest, LocksAndHidesTheCursorBeforeTheFirstFrame) {
  Step();
  EXPECT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::Locked);
  EXPECT_FALSE(engine::Input::cursorVisible());
}

TEST_F(PlayerCamTest, MouseTurnsTheMountAndOnlyYawsTheBody) {
  // One frame without motion gets the start-up work done, so the angles below come from the single
  // move that follows.
  Step();
  const float unit = input->mouseAxisScale() * 10;  // degrees per pixel at sensitivity 10
  Move({3, 2});
  EXPECT_NEAR(cam->yRotation, 3 * unit, 1e-4f);
  EXPECT_NEAR(cam->xRotation, -2 * unit, 1e-4f);  // mouse up looks up
  EXPECT_GT(holder->transform().forward().y, 0.0f);
  EXPECT_NEAR(body->transform().forward().y, 0.0f, 1e-5f);
  const engine::Quat expectedBody = engine::Euler(0, cam->yRotation, 0);
  EXPECT_NEAR(engine::Angle(body->transform().rotation(), expectedBody), 0.0f, 0.05f);
}

TEST_F(PlayerCamTest, PitchStopsAtStraightUpAndDown) {
  struct Case {
    const char* name;
    Vec2 first, second;
    float expectedPitch;
    float expectedForwardY;
  };
  const Case cases[] = {
      {"far up", {0, 5000}, {0, 0}, -90, 1},
      {"far down", {0, -5000}, {0, 0}, 90, -1},
      // The clamp holds the stored pitch, so turning back starts at once instead of unwinding.
      {"far up, then back a little", {0, 5000}, {0, -10}, -80, std::cos(glm::radians(10.0f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one camera, so the pitch left by the previous case is cleared first.
    cam->xRotation = 0;
    Move(c.first);
    Move(c.second);
    EXPECT_NEAR(cam->xRotation, c.expectedPitch, 1e-3f);
    EXPECT_NEAR(holder->transform().forward().y, c.expectedForwardY, 1e-3f);
  }
}

TEST_F(PlayerCamTest, FieldOfViewFollowsHorizontalSpeedSmoothly) {
  engine::RigidbodyDef def;
  // Without gravity the falling case keeps the vertical speed it was given, and the other cases
  // gain none.
  def.useGravity = false;
  auto& rb = body->AddComponent<engine::Rigidbody>(def);
  cam->rb = &rb;
  cam->useFluentFov = true;
  cam->minFov = 60;
  cam->maxFov = 90;
  cam->minMovementSpeed = 0;
  cam->maxMovementSpeed = 10;
  struct Case {
    const char* name;
    Vec3 velocity;
    float expectedFov;
  };
  const Case cases[] = {
      {"half speed", {3, 0, 4}, 75},
      {"beyond the top speed", {30, 0, 0}, 90},
      {"falling fast", {0, -20, 0}, 60},
      {"standing", {0, 0, 0}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rb.SetVelocity(c.velocity);
    const float before = camera->fieldOfView;
    Step();
    const float after = camera->fieldOfView;
    // Skipped when the view is already at its target, as in the standing case, which follows
    // another one that ends at 60. There would be no movement to measure.
    if (std::abs(c.expectedFov - before) > 1) {
      // One frame moves part of the way, never past the target.
      EXPECT_NE(after, before);
      EXPECT_LT(std::abs(c.expectedFov - after), std::abs(c.expectedFov - before));
      // Still clearly short of the target after one frame, which rules out a jump straight to the
      // final value.
      EXPECT_GT(std::abs(c.expectedFov - after), 0.5f);
    }
    StepFor(4.0f);
    EXPECT_NEAR(camera->fieldOfView, c.expectedFov, 0.05f);
  }
}

TEST_F(PlayerCamTest, FovAndTiltTweensReachTheirValuesInAQuarterSecond) {
  Step();
  cam->DoFov(100);
  cam->DoTilt(15);
  StepFor(0.12f);
  EXPECT_GT(camera->fieldOfView, 60.0f);
  EXPECT_LT(camera->fieldOfView, 100.0f);
  // The two waits add up to 0.27 s, just past the quarter second, while the first check at 0.12 s
  // falls in the middle of the change.
  StepFor(0.15f);
  EXPECT_NEAR(camera->fieldOfView, 100.0f, 1e-3f);
  EXPECT_NEAR(cameraObject->transform().localEulerAngles().z, 15.0f, 1e-2f);
}

class GrapplingGunTest : public PrototypeFixture {
 protected:
  GrapplingGunTest() {
    // The wall is 1 thick around z = 10.5, so its near face is at z = 10, where the hook is
    // expected to land.
    StaticBox({0, 0, 10.5f}, {40, 40, 1});
    player = &world.CreateObject("Player");
    // Keeps the player's own sphere out of the way of the hook's ray.
    player->SetLayer(engine::Layers::kIgnoreRaycast);
    player->AddComponent<engine::SphereCollider>(0.4f);
    engine::RigidbodyDef def;
    def.mass = 70;
    playerBody = &player->AddComponent<engine::Rigidbody>(def);
    // As a child of the camera the gun turns with the view, so at rest its rotation equals the
    // camera's.
    gunObject = &world.CreateObject("Gun", &cameraObject->transform());
    gunObject->transform().SetLocalPosition({0.4f, -0.3f, 0.5f});
    rope = &gunObject->AddComponent<engine::LineRenderer>();
    gun = &gunObject->AddComponent<GrapplingGun>();
    gun->aim = cameraObject;
    gun->player = playerBody;
    gun->rope = rope;
    rotate = &gunObject->AddComponent<RotateGun>();
    rotate->grappling = gun;
    rotate->rotationSpeed = 10;
    Step();
  }
  float GunAngleTo(engine::Vec3 point) const {
    const engine::Transform& t = gunObject->transform();
    return engine::Angle(t.forward(), point - t.position());
  }

  engine::GameObject* player = nullptr;
  engine::Rigidbody* playerBody = nullptr;
  engine::GameObject* gunObject = nullptr;
  engine::LineRenderer* rope = nullptr;
  GrapplingGun* gun = nullptr;
  RotateGun* rotate = nullptr;
};

TEST_F(GrapplingGunTest, HookHoldsASpringJointAndTheGunFollowsThePoint) {
  Press(Centre(), engine::kSecondaryButton);
  ASSERT_TRUE(gun->IsGrappling());
  const Vec3 point = gun->GetGrapplePoint();
  EXPECT_NEAR(point.z, 10.0f, 1e-3f);
  ASSERT_NE(player->GetComponent<engine::SpringJoint>(), nullptr);

  // The view turns away; the gun keeps pointing at the hook while the player is pulled in.
  cameraObject->transform().SetRotation(engine::Euler(0, 60, 0));
  StepFor(1.0f);
  EXPECT_LT(GunAngleTo(point), 1.0f);
  EXPECT_GT(playerBody->position().z, 1.0f);
  EXPECT_EQ(rope->positionCount(), 2);
  EXPECT_EQ(rope->GetPosition(1), point);

  // Let go: the joint goes, the rope is hidden and the gun settles back into its mount.
  Release(Centre(), engine::kSecondaryButton);
  EXPECT_FALSE(gun->IsGrappling());
  // The hook is released at once, but the joint and the rope are checked after one more frame.
  Step();
  EXPECT_EQ(player->GetComponent<engine::SpringJoint>(), nullptr);
  EXPECT_EQ(rope->positionCount(), 0);
  StepFor(1.0f);
  EXPECT_LT(engine::Angle(gunObject->transform().rotation(), cameraObject->transform().rotation()), 0.5f);
}

TEST_F(GrapplingGunTest, NothingInReachHooksNothing) {
  // The wall is 10 away, so a reach of 5 stops short of it. The press must then leave no joint
  // behind, and the gun stays aligned with the view.
  gun->maxDistance = 5;
  Press(Centre(), engine::kSecondaryButton);
  EXPECT_FALSE(gun->IsGrappling());
  EXPECT_EQ(player->GetComponent<engine::SpringJoint>(), nullptr);
  StepFor(0.5f);
  EXPECT_LT(engine::Angle(gunObject->transform().rotation(), cameraObject->transform().rotation()), 0.5f);
}

}  // namespace
