/*
 * Shakes a camera in a small engine world stepped at 60 frames a second and reads the result back
 * from its position. The fixture puts the camera brain and the shake on one object and lets a
 * virtual camera place it, so kView is the rest position the tests compare with. A shake switches
 * the brain off while it runs, so the tests read the brain's enabled flag as the sign of its start
 * and end. The later tests reach the shake through the relay component and the static Main
 * reference.
 */
#include "player/camera_shake.h"

#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/rig/camera_brain.h"
#include "platform/engine/rig/virtual_camera.h"
#include "platform/engine/tween/tween_system.h"
#include "player/cam_shaker.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

class CameraShakeTest : public ::testing::Test {
 protected:
  CameraShakeTest()
      : camera(world.CreateObject("Main Camera")),
        brain(camera.AddComponent<engine::CameraBrain>()),
        shake(camera.AddComponent<CameraShake>()) {
    world.AddSystem<engine::TweenSystem>();
    GameObject& view = world.CreateObject("view");
    view.transform().SetPosition(kView);
    view.AddComponent<engine::VirtualCamera>();
    // The brain needs one step to carry the camera to the virtual camera; without it the tests
    // would start away from kView.
    world.Step(kDt);
  }
  Vec3 At() const { return camera.transform().position(); }

  static constexpr Vec3 kView{0, 3, -6};
  // Declared before the references because members are initialised in declaration order and their
  // initialisers create objects in this world.
  engine::World world;
  GameObject& camera;
  engine::CameraBrain& brain;
  CameraShake& shake;
};

TEST_F(CameraShakeTest, LastsItsDurationOfRealTimeUnderSlowMotionWithTheBrainOff) {
  EXPECT_EQ(CameraShake::Main.get(), &shake);
  EXPECT_EQ(shake.brain.get(), &brain);
  EXPECT_FLOAT_EQ(shake.duration, 0.4f);
  EXPECT_FLOAT_EQ(shake.strength, 0.15f);
  EXPECT_EQ(shake.vibrato, 25);
  ASSERT_EQ(At(), kView);

  // At a tenth of normal speed a 0.4 s shake takes 24 frames of real time but only about 0.04 s of
  // game time, which is what the 0.05 bound below tells apart.
  world.time().SetTimeScale(0.1f);
  const double realStart = world.time().unscaledTime();
  const double gameStart = world.time().time();
  shake.Shake();
  EXPECT_FALSE(brain.enabled());
  bool moved = false;
  float largest = 0;
  int frames = 0;
  // The frame limit ends the loop if the brain never comes back, so the test fails instead of
  // hanging.
  while (!brain.enabled() && frames < 600) {
    world.Step(kDt);
    ++frames;
    const float off = glm::length(At() - kView);
    largest = std::max(largest, off);
    moved = moved || off > 0.01f;
  }
  EXPECT_TRUE(brain.enabled());
  EXPECT_NEAR(world.time().unscaledTime() - realStart, 0.4, kDt / 2);
  EXPECT_LT(world.time().time() - gameStart, 0.05);
  EXPECT_TRUE(moved);
  EXPECT_LE(largest, 0.15f + 1e-5f);
  // With the brain on again, one more step lets it put the camera back exactly on kView.
  world.Step(kDt);
  EXPECT_EQ(At(), kView);
}

TEST_F(CameraShakeTest, ASecondShakeOnTopAndTheSceneRelay) {
  GameObject& relayObject = world.CreateObject("relay");
  CamShaker& relay = relayObject.AddComponent<CamShaker>();
  relay.ShakeCam();
  EXPECT_FALSE(brain.enabled());
  world.StepFrames(12, kDt);  // 0.2 s
  shake.Shake();
  world.StepFrames(12, kDt);  // the first shake ends: the brain is back although the second runs
  EXPECT_TRUE(brain.enabled());
  EXPECT_EQ(At(), kView);
  // The second shake began at 0.2 s, so these frames carry it to its own end at 0.6 s.
  world.StepFrames(12, kDt);
  EXPECT_TRUE(brain.enabled());
  EXPECT_EQ(At(), kView);
}

TEST(CameraShakeMain, TheNewestInstanceIsMainAndAMissingOneIsSkipped) {
  {
    engine::World world;
    GameObject& a = world.CreateObject("a");
    CameraShake& first = a.AddComponent<CameraShake>();
    EXPECT_EQ(CameraShake::Main.get(), &first);
    GameObject& b = world.CreateObject("b");
    CameraShake& second = b.AddComponent<CameraShake>();
    EXPECT_EQ(CameraShake::Main.get(), &second);
    second.Shake();  // no brain: only the shake
    world.StepFrames(30, kDt);
  }
  // Leaving the scope destroyed both shakes with their world, so Main must read as empty and the
  // relay below has nothing to call.
  EXPECT_FALSE(CameraShake::Main);
  engine::World world;
  GameObject& o = world.CreateObject("relay");
  o.AddComponent<CamShaker>().ShakeCam();
  world.Step(kDt);
}

}  // namespace
