/*
 * Steps a small World and checks where a CameraBrain puts the camera object it sits on, given the
 * VirtualCameras in that world. On a step the brain picks an enabled virtual camera by priority
 * and takes over its position and field of view, at once or blended over blendTime. A virtual
 * camera may in turn derive its position from a followed target. The tests change priorities,
 * targets or enabled flags and then step the world before they check the result.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/rig/camera_brain.h"
#include "platform/engine/rig/virtual_camera.h"

namespace engine {
namespace {

// An eighth is exact in binary, so four steps add up to exactly 0.5 s and eight to 1 s, and the
// blend test can compare positions with equality.
constexpr float kDt = 0.125f;

class CameraRigTest : public ::testing::Test {
 protected:
  CameraRigTest() : camera(world.CreateObject("camera")), brain(camera.AddComponent<CameraBrain>()) {
    brain.applyFieldOfView = [this](float fov) { appliedFov = fov; };
  }
  VirtualCamera& Add(const char* role, int priority, Vec3 position, float fov = 60) {
    GameObject& o = world.CreateObject(role);
    o.transform().SetPosition(position);
    VirtualCamera& v = o.AddComponent<VirtualCamera>();
    v.role = role;
    v.priority = priority;
    v.fieldOfView = fov;
    return v;
  }
  Vec3 At() const { return camera.transform().position(); }

  // Declared first because members are built in declaration order: camera and brain are references
  // to objects this world creates.
  World world;
  GameObject& camera;
  CameraBrain& brain;
  float appliedFov = 0;
};

TEST_F(CameraRigTest, TheEnabledCameraWithTheHighestPriorityWins) {
  VirtualCamera& start = Add("start", 10, {0, 0, -10}, 50);
  VirtualCamera& follow = Add("follow", 20, {5, 5, 5}, 70);
  world.Step(kDt);
  EXPECT_EQ(brain.activeCamera(), &follow);
  EXPECT_EQ(At(), Vec3(5, 5, 5));
  EXPECT_FLOAT_EQ(appliedFov, 70);

  follow.SetEnabled(false);
  world.Step(kDt);
  EXPECT_EQ(brain.activeCamera(), &start);
  EXPECT_EQ(At(), Vec3(0, 0, -10));
  EXPECT_FLOAT_EQ(brain.fieldOfView, 50);

  follow.SetEnabled(true);
  world.Step(kDt);
  EXPECT_EQ(brain.activeCamera(), &follow);

  start.SetPriority(30);
  world.Step(kDt);
  EXPECT_EQ(brain.activeCamera(), &start);

  // Among equal priorities the camera enabled last wins, so a role switch works by enabling alone.
  VirtualCamera& ending = Add("ending", 30, {9, 9, 9});
  world.Step(kDt);
  EXPECT_EQ(brain.activeCamera(), &ending);
  ending.gameObject().SetActive(false);
  world.Step(kDt);
  EXPECT_EQ(brain.activeCamera(), &start);

  // With none enabled the camera stays where it was.
  start.SetEnabled(false);
  follow.SetEnabled(false);
  world.Step(kDt);
  EXPECT_EQ(At(), Vec3(0, 0, -10));
}

TEST_F(CameraRigTest, FollowsAndLooksAtATarget) {
  GameObject& hero = world.CreateObject("hero");
  VirtualCamera& v = Add("follow", 10, {0, 0, 0});
  v.followOffset = {0, 2, -5};
  v.SetFollow(&hero.transform());
  v.SetLookAt(&hero.transform());
  world.Step(kDt);
  EXPECT_EQ(At(), Vec3(0, 2, -5));
  EXPECT_NEAR(glm::length(camera.transform().forward() - Normalize(Vec3(0, -2, 5))), 0, 1e-5f);

  hero.transform().SetPosition({3, 0, 0});
  world.Step(kDt);
  EXPECT_EQ(At(), Vec3(3, 2, -5));

  v.offsetInTargetSpace = true;
  // A yaw of 90 degrees turns the offset (0, 2, -5) into (-5, 2, 0); added to the hero at x = 3
  // this gives (-2, 2, 0).
  hero.transform().SetEulerAngles({0, 90, 0});
  world.Step(kDt);
  EXPECT_NEAR(glm::length(At() - Vec3(-2, 2, 0)), 0, 1e-5f);

  // A target that goes away leaves the camera where it was.
  world.Destroy(hero);
  world.StepFrames(2, kDt);
  EXPECT_EQ(v.follow(), nullptr);
  EXPECT_NEAR(glm::length(At() - Vec3(-2, 2, 0)), 0, 1e-5f);
}

TEST_F(CameraRigTest, ADampedFollowSweepsAfterAWalkButJumpsAfterATeleport) {
  GameObject& hero = world.CreateObject("hero");
  VirtualCamera& v = Add("follow", 10, {0, 0, 0});
  v.followDamping = 0.5f;
  // The walk of 2 below stays under this distance and is damped; the later move to z = 80 exceeds
  // it and skips the damping.
  v.teleportDistance = 10;
  v.SetFollow(&hero.transform());
  world.Step(kDt);
  EXPECT_EQ(At(), Vec3(0, 0, 0));
  hero.transform().SetPosition({0, 0, 2});  // a walk: the camera lags behind
  world.Step(kDt);
  EXPECT_GT(At().z, 0.0f);
  EXPECT_LT(At().z, 2.0f);
  hero.transform().SetPosition({0, 0, 80});  // placed on another path: straight there
  world.Step(kDt);
  EXPECT_EQ(At(), Vec3(0, 0, 80));
}

TEST_F(CameraRigTest, BlendsBetweenCamerasOverTheBlendTime) {
  brain.blendTime = 1;
  brain.blendEase = Ease::Linear;
  Add("a", 10, {0, 0, 0}, 40);
  world.Step(kDt);  // the first camera is a cut
  EXPECT_EQ(At(), Vec3(0));
  VirtualCamera& b = Add("b", 20, {8, 0, 0}, 80);
  // Four steps are 0.5 s of a 1 s linear blend: x is halfway from 0 to 8, and the field of view
  // halfway from 40 to 80.
  world.StepFrames(4, kDt);
  EXPECT_TRUE(brain.isBlending());
  EXPECT_EQ(At(), Vec3(4, 0, 0));
  EXPECT_FLOAT_EQ(brain.fieldOfView, 60);
  world.StepFrames(4, kDt);
  EXPECT_FALSE(brain.isBlending());
  EXPECT_EQ(At(), Vec3(8, 0, 0));
  EXPECT_EQ(brain.activeCamera(), &b);
}

TEST_F(CameraRigTest, ASwitchedOffBrainLeavesTheCameraAloneAndSnapsBackWhenOn) {
  brain.blendTime = 1;
  Add("a", 10, {1, 2, 3});
  world.Step(kDt);
  brain.SetEnabled(false);
  camera.transform().SetPosition({7, 7, 7});
  world.StepFrames(3, kDt);
  EXPECT_EQ(At(), Vec3(7, 7, 7));
  brain.SetEnabled(true);
  // One step is an eighth of blendTime, so arriving exactly at the virtual camera shows that the
  // brain cuts here instead of blending from (7, 7, 7).
  world.Step(kDt);
  EXPECT_EQ(At(), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace engine
