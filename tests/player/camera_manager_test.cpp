/*
 * Builds a small scene with three virtual cameras and checks which one CameraManager puts in
 * charge. The manager enables the camera of the requested role and disables the previous one; the
 * CameraBrain on the main camera then takes over the position of the active camera when the world
 * steps. A position is therefore checked only after a Step, while enabled flags and the current
 * entry change within the call itself.
 */
#include "player/camera_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/rig/camera_brain.h"
#include "platform/engine/rig/virtual_camera.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::VirtualCamera;

constexpr float kDt = 1.0f / 60.0f;

class CameraManagerTest : public ::testing::Test {
 protected:
  CameraManagerTest()
      : camera(world.CreateObject("Main Camera")), brain(camera.AddComponent<engine::CameraBrain>()) {
    start = &AddCamera("StartCam", {0, 5, -10});
    follow = &AddCamera("FollowCam", {0, 2, -4});
    ending = &AddCamera("Ending1", {10, 3, 0});
    follow->SetEnabled(false);
    ending->SetEnabled(false);
    // Built inactive, so the list is in place when the manager is created, as in a scene.
    GameObject& holder = world.CreateObject("CameraManager");
    holder.SetActive(false);
    manager = &holder.AddComponent<CameraManager>();
    // Ending2 is listed without a camera and FightComplete is left out, so the tests can tell
    // these two failures apart.
    manager->cameras = {{CameraState::StartCam, start},
                        {CameraState::FollowCam, follow},
                        {CameraState::Ending1, ending},
                        {CameraState::Ending2, nullptr}};
    holder.SetActive(true);
    world.Step(kDt);
  }
  VirtualCamera& AddCamera(const char* name, Vec3 position) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    return o.AddComponent<VirtualCamera>();
  }

  // Must stay ahead of camera and brain: members are initialized in declaration order, and both
  // references come from objects made in this world.
  engine::World world;
  GameObject& camera;
  engine::CameraBrain& brain;
  VirtualCamera* start = nullptr;
  VirtualCamera* follow = nullptr;
  VirtualCamera* ending = nullptr;
  CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, SwitchesTheRigToTheRolesCamera) {
  EXPECT_EQ(manager->currentCamera.camType, CameraState::StartCam);
  EXPECT_EQ(camera.transform().position(), Vec3(0, 5, -10));

  manager->OnCameraChanged(CameraState::FollowCam);
  world.Step(kDt);
  EXPECT_FALSE(start->enabled());
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(manager->currentCamera.camType, CameraState::FollowCam);
  EXPECT_EQ(brain.activeCamera(), follow);
  EXPECT_EQ(camera.transform().position(), Vec3(0, 2, -4));

  // The same role again does nothing, even when its camera was switched off by someone else.
  follow->SetEnabled(false);
  // The request is compared with the current entry, not with the camera's enabled flag, so it
  // returns without switching anything on.
  manager->OnCameraChanged(CameraState::FollowCam);
  EXPECT_FALSE(follow->enabled());
  EXPECT_FALSE(start->enabled());
}

TEST_F(CameraManagerTest, ARoleWithoutACameraIsLoggedAsAnError) {
  engine::ScopedLogCapture log;
  // Gives the failing switch below a previous camera to turn off.
  manager->OnCameraChanged(CameraState::FollowCam);

  // Listed without a camera: the previous camera is switched off and the current entry stays.
  manager->OnCameraChanged(CameraState::Ending2);
  EXPECT_EQ(log.Count("Panel Ending2 not found in Camera objects array."), 1);
  EXPECT_FALSE(follow->enabled());
  EXPECT_EQ(manager->currentCamera.camType, CameraState::FollowCam);

  // Not listed at all: the same error, and the view is kept.
  manager->OnCameraChanged(CameraState::Ending1);
  // Switching still works after the failed attempt, although the current entry then named a camera
  // that was off.
  EXPECT_TRUE(ending->enabled());
  // Unlike a role listed without a camera, an unlisted one leaves the present camera enabled.
  manager->OnCameraChanged(CameraState::FightComplete);
  EXPECT_EQ(log.Count("Panel FightComplete not found in Camera objects array."), 1);
  EXPECT_TRUE(ending->enabled());
  EXPECT_EQ(manager->currentCamera.camType, CameraState::Ending1);
}

TEST_F(CameraManagerTest, TheCurrentCameraFollowsTheAssignedTarget) {
  GameObject& hero = world.CreateObject("hero");
  hero.transform().SetPosition({3, 0, 7});
  start->followOffset = {0, 5, -10};
  manager->AssignCameraTarget(&hero.transform());
  world.Step(kDt);
  EXPECT_EQ(manager->target.get(), &hero);
  EXPECT_EQ(start->follow(), &hero.transform());
  // Only the current camera is given the target; the others keep none.
  EXPECT_EQ(follow->follow(), nullptr);
  // The target's position plus the offset: (3, 0, 7) + (0, 5, -10) = (3, 5, -3).
  EXPECT_EQ(camera.transform().position(), Vec3(3, 5, -3));
}

}  // namespace
