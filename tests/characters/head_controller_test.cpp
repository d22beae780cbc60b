// Heads that look at a shared target: the look-at sequence of a death in the annoying variant, on real
// time under slow motion, and its restart when a second enemy dies during it.
#include "characters/head_controller.h"

#include <gtest/gtest.h>

#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/humanoid.h"
#include "platform/engine/anim/humanoid_clips.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/tween/tween_system.h"

namespace {

constexpr float kFrame = 1.0f / 100.0f;

class HeadControllerTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject* cam = nullptr;
  std::shared_ptr<engine::AnimatorController> controller = std::make_shared<engine::AnimatorController>();

  void SetUp() override {
    HeadController::_headControllers.clear();
    HeadController::_lookSequence = engine::Sequence();
    HeadController::_lookWeight = 0;
    HeadController::_target = {0, 0, 0};
    engine::TweenSystem::Of(world);
    cam = &world.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 2, -10});
    HeadController::_cam = cam;
    controller->AddState("Idle", engine::MakeIdleClip());
  }
  void TearDown() override {
    HeadController::_headControllers.clear();
    HeadController::_cam.reset();
  }

  HeadController& Character(engine::Vec3 at, bool ignoreCamera, bool keepAnimating) {
    engine::GameObject& o = world.CreateObject("Character");
    o.transform().SetPosition(at);
    engine::BuildHumanoidSkeleton(world, o.transform());
    o.AddComponent<engine::Animator>(controller);
    HeadController& head = o.AddComponent<HeadController>();
    head._ignoreCamera = ignoreCamera;
    head._keepAnimating = keepAnimating;
    return head;
  }

  // Real seconds, in frames of kFrame.
  void Run(float seconds) { world.StepFrames(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
};

void ExpectNear(engine::Vec3 a, engine::Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(HeadControllerTest, HeadsFollowTheCameraFromTheirFirstFrame) {
  HeadController& head = Character({0, 0, 0}, false, false);
  cam->transform().SetPosition({3, 2, 8});
  Run(3 * kFrame);
  ExpectNear(HeadController::_target, {3, 2, 8});
  // The animator's look-at pass turned the head's face towards the camera.
  engine::Transform* bone = head._anim->GetBoneTransform(engine::HumanBone::Head);
  ASSERT_NE(bone, nullptr);
  const engine::Vec3 toCamera = engine::Normalize(engine::Vec3(3, 2, 8) - bone->position());
  EXPECT_GT(glm::dot(bone->forward(), toCamera), 0.95f);
}

TEST_F(HeadControllerTest, LookAtRunsOnRealTimeUnderSlowMotion) {
  HeadController& follower = Character({0, 0, 0}, false, false);
  HeadController& ignorer = Character({2, 0, 0}, true, true);
  Run(2 * kFrame);
  ExpectNear(HeadController::_target, {0, 2, -10});
  world.time().SetTimeScale(0.1f);

  HeadController::LookAt({4, 0.3f, 2});
  // Heads that follow the camera snap to the dying enemy at the fixed look height.
  ExpectNear(HeadController::_target, {4, 1.5f, 2});
  EXPECT_FLOAT_EQ(follower._anim->speed, 1);

  Run(0.25f);
  EXPECT_NEAR(follower._anim->speed, 0, 0.02f);
  EXPECT_FLOAT_EQ(ignorer._anim->speed, 1);  // keeps animating
  EXPECT_NEAR(HeadController::_lookWeight, 1, 0.02f);
  ExpectNear(HeadController::_target, {4, 1.5f, 2});

  Run(0.5f);  // 0.75 s: the hold ends
  EXPECT_NEAR(follower._anim->speed, 0, 0.02f);
  EXPECT_NEAR(HeadController::_lookWeight, 1, 0.02f);
  ExpectNear(HeadController::_target, {4, 1.5f, 2}, 0.05f);

  Run(0.125f);  // halfway back
  EXPECT_GT(HeadController::_lookWeight, 0.05f);
  EXPECT_LT(HeadController::_lookWeight, 0.95f);
  EXPECT_GT(HeadController::_target.z, -10.0f);
  EXPECT_LT(HeadController::_target.z, 2.0f);

  Run(0.135f);  // past 1.0 s
  ExpectNear(HeadController::_target, {0, 2, -10});
  EXPECT_NEAR(HeadController::_lookWeight, 0, 1e-4f);
  EXPECT_FLOAT_EQ(follower._anim->speed, 1);
  EXPECT_FALSE(HeadController::_lookSequence.isActive());
  // Only about a tenth of that passed in game time.
  EXPECT_LT(world.time().time(), 0.2);
}

TEST_F(HeadControllerTest, ASecondDeathRestartsFromWhereTheFirstLeftTheHeads) {
  HeadController& follower = Character({0, 0, 0}, false, false);
  Character({2, 0, 0}, true, true);
  Run(2 * kFrame);

  HeadController::LookAt({4, 0, 2});
  Run(0.1f);
  const float weightAtSecond = HeadController::_lookWeight;
  const float speedAtSecond = follower._anim->speed;
  EXPECT_GT(weightAtSecond, 0.1f);
  EXPECT_LT(weightAtSecond, 0.95f);
  Run(0.2f);  // 0.3 s after the first death
  HeadController::LookAt({-3, 0, 5});
  ExpectNear(HeadController::_target, {-3, 1.5f, 5});
  Run(kFrame);
  // Nothing jumped back: the new tweens start from the values the first sequence left.
  EXPECT_GE(HeadController::_lookWeight, weightAtSecond);
  EXPECT_LE(follower._anim->speed, speedAtSecond);

  Run(0.7f);  // 1.0 s after the first death: the first sequence would have ended here
  ExpectNear(HeadController::_target, {-3, 1.5f, 5}, 0.05f);
  EXPECT_NEAR(HeadController::_lookWeight, 1, 0.02f);

  Run(0.32f);  // 1.0 s after the second death
  ExpectNear(HeadController::_target, {0, 2, -10});
  EXPECT_NEAR(HeadController::_lookWeight, 0, 1e-4f);
  EXPECT_FLOAT_EQ(follower._anim->speed, 1);
}

TEST_F(HeadControllerTest, LookAtWithoutHeadsOnlyMovesTheSharedTarget) {
  HeadController::LookAt({1, 9, 1});
  ExpectNear(HeadController::_target, {1, 1.5f, 1});
  Run(1.2f);
  // The next head looks there until its first frame hands it the camera.
  ExpectNear(HeadController::_target, {1, 1.5f, 1});
}

TEST_F(HeadControllerTest, DestroyedHeadsLeaveTheList) {
  HeadController& a = Character({0, 0, 0}, false, false);
  Character({1, 0, 0}, false, false);
  ASSERT_EQ(HeadController::_headControllers.size(), 2u);
  world.Destroy(a.gameObject());
  Run(kFrame);
  EXPECT_EQ(HeadController::_headControllers.size(), 1u);
  HeadController::LookAt({0, 0, 3});
  Run(1.1f);
  ExpectNear(HeadController::_target, {0, 2, -10});
}

}  // namespace
