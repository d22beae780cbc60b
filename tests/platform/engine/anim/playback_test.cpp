/*
 * Checks how an Animator keeps clip time and how it writes bones over the rest pose. Tests step a
 * world, then compare normalizedTime and bone transforms with values worked out by hand. The rest
 * pose is taken at the first frame, so edits made before it become part of the rest, while later
 * ones are overwritten as long as the animator runs. The final test reads allocation counters
 * around a full cycle of transitions, events and inverse kinematics.
 */
#include <gtest/gtest.h>

#include "anim_test_rig.h"
#include "platform/engine/anim/humanoid_clips.h"

namespace anim_test {
namespace {

constexpr float kDt = 0.125f;

// The chest pitches 40 degrees per second of clip time, up to 80 at the end of a two-second loop.
std::shared_ptr<AnimatorController> RampController(float stateSpeed = 1) {
  AnimationClip ramp("Ramp", 2.0f, true);
  // Linear keys make the chest a clock: pitch divided by 40 is the clip time in seconds, so a test
  // can read time from the bone as well as from the state info.
  ramp.Rotate(HumanBone::Chest, {{0, {0, 0, 0}}, {2.0f, {80, 0, 0}}}, Interpolation::Linear);
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Ramp", std::move(ramp), stateSpeed);
  return c;
}

TEST(AnimatorPlayback, SpeedScalesTimeAndZeroFreezes) {
  struct Case {
    float animatorSpeed;
    float stateSpeed;
  };
  const Case cases[] = {{1, 1}, {2, 1}, {0.5f, 1}, {0, 1}, {-1, 1}, {1, 2}, {2, 1.5f}};
  for (const Case& c : cases) {
    World world;
    Rig rig = BuildRig(world, RampController(c.stateSpeed));
    rig.animator->speed = c.animatorSpeed;
    world.StepFrames(4, kDt);
    // Four steps give 0.5 s, scaled by both speeds; a negative animator speed counts as zero
    // rather than playing backwards. For 2 x 1.5 that is 1.5 s, so normalizedTime is 0.75 and the
    // pitch 60 degrees.
    const float expectedTime = 0.5f * std::max(0.0f, c.animatorSpeed) * c.stateSpeed;
    // Past the two-second loop the ramp starts over.
    const float wrapped = std::fmod(expectedTime, 2.0f);
    EXPECT_NEAR(rig.animator->GetCurrentStateInfo().normalizedTime, expectedTime / 2.0f, 1e-5f)
        << c.animatorSpeed << " x " << c.stateSpeed;
    EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 40 * wrapped, 0.05f)
        << c.animatorSpeed << " x " << c.stateSpeed;
  }
}

TEST(AnimatorPlayback, GameTimeByDefaultRealTimeWhenAsked) {
  World world;
  Rig scaled = BuildRig(world, RampController(), "Scaled");
  Rig real = BuildRig(world, RampController(), "Real", {3, 0, 0});
  real.animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  // A scale of 0 stops game time while the world still steps through 0.5 s of real time, so the
  // unscaled animator reaches 0.5 / 2 = 0.25 and the other stays at 0.
  world.time().SetTimeScale(0);
  world.StepFrames(4, kDt);
  EXPECT_FLOAT_EQ(scaled.animator->GetCurrentStateInfo().normalizedTime, 0);
  EXPECT_FLOAT_EQ(real.animator->GetCurrentStateInfo().normalizedTime, 0.25f);
}

TEST(AnimatorPlayback, DisabledOrInactiveAnimatorLeavesTheBonesAlone) {
  World world;
  Rig rig = BuildRig(world, RampController());
  world.StepFrames(4, kDt);
  ASSERT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 20, 0.05f);

  // Something else (the ragdoll) moves the bones while the animator is off.
  rig.animator->SetEnabled(false);
  // The ramp has no yaw and no hips track, so these two edits would vanish at once if the disabled
  // animator still wrote its pose.
  rig.bone(HumanBone::Chest).SetLocalEulerAngles({0, 30, 0});
  rig.bone(HumanBone::Hips).SetLocalPosition({0, 0.2f, 0});
  world.StepFrames(4, kDt);
  EXPECT_NEAR(DeltaAngle(0, rig.bone(HumanBone::Chest).localEulerAngles().y), 30, 0.01f);
  EXPECT_NEAR(rig.bone(HumanBone::Hips).localPosition().y, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentStateInfo().normalizedTime, 0.25f) << "time stood still";

  // Enabled again it carries on from where it stopped, over the authored rest pose.
  rig.animator->SetEnabled(true);
  world.StepFrames(4, kDt);
  // 0.5 s before the pause plus 0.5 s after it gives 1 s and 40 degrees. The hips have no track,
  // yet return to 0.95 because the pose is built up from the rest each frame.
  EXPECT_NEAR(Pitch(rig.bone(HumanBone::Chest)), 40, 0.05f);
  EXPECT_NEAR(rig.bone(HumanBone::Hips).localPosition().y, 0.95f, 1e-6f);

  rig.root->SetActive(false);
  world.StepFrames(4, kDt);
  rig.root->SetActive(true);
  world.Step(kDt);
  // Four inactive frames add nothing: 1 s plus one step of 0.125 s, divided by the 2 s length, is
  // 0.5625.
  EXPECT_NEAR(rig.animator->GetCurrentStateInfo().normalizedTime, 0.5625f, 1e-5f);
}

TEST(AnimatorPlayback, ClipOffsetsApplyOnTopOfTheRestPoseAndUntouchedBonesStayAtRest) {
  World world;
  GameObject& root = world.CreateObject("Odd");
  HumanoidSkeleton bones = BuildHumanoidSkeleton(world, root.transform());
  bones[HumanBone::Chest]->SetLocalRotation(Euler(0, 90, 0));  // an authored twist in the rest pose
  auto c = std::make_shared<AnimatorController>();
  AnimationClip clip("Lean", 1, true);
  clip.Rotate(HumanBone::Chest, {{0, {30, 0, 0}}, {1, {30, 0, 0}}}, Interpolation::Linear);
  clip.Move(HumanBone::Hips, {{0, {0, 0.1f, 0}}, {1, {0, 0.1f, 0}}}, Interpolation::Linear);
  c->AddState("Lean", std::move(clip));
  root.AddComponent<Animator>(c);
  bones[HumanBone::Head]->SetLocalEulerAngles({0, 0, 45});  // still before the first frame: part of the rest
  world.Step(kDt);
  // Rest first, then the clip's offset: the chest pitches about its own, already twisted axes. The
  // reverse order would give another rotation, which the 90 degree twist makes visible.
  const Quat expected = Euler(0, 90, 0) * Euler(30, 0, 0);
  EXPECT_LT(Angle(bones[HumanBone::Chest]->localRotation(), expected), 0.01f);
  EXPECT_NEAR(bones[HumanBone::Hips]->localPosition().y, 0.95f + 0.1f, 1e-6f);
  // The head has no track: it is put back to its rest every frame.
  const Quat headRest = bones[HumanBone::Head]->localRotation();
  bones[HumanBone::Head]->SetLocalEulerAngles({10, 10, 10});
  world.Step(kDt);
  EXPECT_LT(Angle(bones[HumanBone::Head]->localRotation(), headRest), 0.01f);
}

TEST(AnimatorPlayback, ASwappedControllerStartsOverOnTheOriginalRestPose) {
  World world;
  auto walking = std::make_shared<AnimatorController>();
  // The default for Walk is true here and false in the second controller, so GetBool after the
  // swap shows whether an old value was carried over.
  walking->AddBool("Walk", true);
  walking->AddState("Walk", MakeWalkClip());
  Rig rig = BuildRig(world, walking);
  world.StepFrames(12, kDt);  // half a stride: the left leg is back
  ASSERT_GT(Angle(rig.bone(HumanBone::UpperLegL).localRotation(), Identity()), 5.0f);

  auto standing = std::make_shared<AnimatorController>();
  standing->AddBool("Walk");
  standing->AddState("Idle", MakeIdleClip());
  rig.animator->SetController(standing);
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Idle"));
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentStateInfo().normalizedTime, 0);
  EXPECT_FALSE(rig.animator->GetBool("Walk")) << "parameters back to the new controller's defaults";
  world.Step(kDt);
  // Idle does not move the legs: they stand at the rest pose, not where the walk left them.
  EXPECT_LT(Angle(rig.bone(HumanBone::UpperLegL).localRotation(), Identity()), 0.01f);
  EXPECT_NEAR(rig.bone(HumanBone::Hips).localPosition().y, 0.95f, 0.01f);
}

TEST(AnimatorPlayback, RootMotionCarriesTheBodyAlongItsForward) {
  World world;
  auto c = std::make_shared<AnimatorController>();
  // One controller serves both rigs, while speed and applyRootMotion belong to each Animator.
  // Eight steps are 1 s, so the walker covers 1.2 units, turned by its yaw from +Z to +X.
  c->AddState("Walk", MakeWalkClip(1.2f));
  Rig walker = BuildRig(world, c, "Walker");
  walker.root->transform().SetRotation(Euler(0, 90, 0));  // facing +X
  walker.animator->applyRootMotion = true;
  Rig inPlace = BuildRig(world, c, "InPlace", {0, 0, 5});
  world.StepFrames(8, kDt);
  const Vec3 p = walker.root->transform().position();
  EXPECT_NEAR(p.x, 1.2f, 1e-4f);
  EXPECT_NEAR(p.z, 0, 1e-4f);
  EXPECT_NEAR(Distance(inPlace.root->transform().position(), {0, 0, 5}), 0, 1e-6f);
  EXPECT_NEAR(inPlace.animator->deltaPosition().z, 1.2f * kDt, 1e-5f) << "still reported";

  walker.animator->speed = 2;
  world.StepFrames(4, kDt);
  EXPECT_NEAR(walker.root->transform().position().x, 1.2f + 1.2f, 1e-4f);
}

TEST(AnimatorPlayback, WithoutAControllerTheRigHoldsItsRestPose) {
  World world;
  Rig rig = BuildRig(world, nullptr);
  world.Step(kDt);
  rig.bone(HumanBone::LowerArmL).SetLocalEulerAngles({-50, 0, 0});
  world.Step(kDt);
  EXPECT_LT(Angle(rig.bone(HumanBone::LowerArmL).localRotation(), Identity()), 0.01f);
  EXPECT_FALSE(rig.animator->GetCurrentStateInfo().valid());
  rig.animator->SetBool("Anything", true);  // no controller: nothing to warn about, nothing happens
}

TEST(AnimatorPlayback, ADestroyedBoneIsDroppedQuietly) {
  World world;
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", MakeIdleClip());
  Rig rig = BuildRig(world, c);
  world.Step(kDt);
  world.Destroy(rig.bone(HumanBone::Head).gameObject());
  world.StepFrames(3, kDt);
  // The animator must notice the loss itself and return null instead of a pointer to the destroyed
  // bone; the other bones stay mapped.
  EXPECT_EQ(rig.animator->GetBoneTransform(HumanBone::Head), nullptr);
  EXPECT_NE(rig.animator->GetBoneTransform(HumanBone::Chest), nullptr);
}

// Counts events and pins a hand, without allocating.
class QuietRig : public Component, public AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent&) override { ++events; }
  // Sets a look and a hand goal on each pass, so the allocation test covers inverse kinematics
  // too. The goals have to be set here, since outside the callback they are ignored.
  void OnInverseKinematics(int) override {
    Animator* a = gameObject().GetComponent<Animator>();
    a->SetLookAtPosition({0, 1.6f, 3});
    a->SetLookAtWeight(1, 0.3f);
    a->SetIKPosition(IKGoal::RightHand, transform().position() + Vec3(0.3f, 1.2f, 0.3f));
    a->SetIKPositionWeight(IKGoal::RightHand, 1);
  }
  int events = 0;
};

TEST(AnimatorPlayback, SteadyStateFramesDoNotAllocate) {
  World world;
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Walk").AddTrigger("Attack");
  c->AddState("Idle", MakeIdleClip());
  c->AddState("Walk", MakeWalkClip());
  c->AddState("Attack", MakeAttackClip("AttackHit"));
  c->AddState("Shock", MakeElectrocutedClip());
  c->AddTransition("Idle", "Walk").When("Walk", true).Duration(0.2f);
  c->AddTransition("Walk", "Idle").When("Walk", false).Duration(0.2f);
  c->AddTransition("Walk", "Attack").WhenTrigger("Attack").Duration(0.1f);
  c->AddTransition("Attack", "Shock").ExitTime(1).Duration(0.1f);
  c->AddTransition("Shock", "Idle").ExitTime(2).Duration(0.2f);
  std::vector<Rig> rigs;
  int heard = 0;
  for (int i = 0; i < 4; ++i) {
    rigs.push_back(BuildRig(world, c, "Enemy", {2.0f * i, 0, 0}));
    rigs.back().root->AddComponent<QuietRig>();
    rigs.back().animator->eventFired.Add([&heard](const AnimationEvent&) { ++heard; });
  }
  // Twenty frames of 1/60 s are 0.33 s, enough to finish the 0.2 s fade into Walk before the
  // trigger is set. The remaining 350 frames leave time for the attack, the shock and the return
  // to Idle, so the next cycle starts alike.
  auto cycle = [&] {
    for (Rig& r : rigs) r.animator->SetBool("Walk", true);
    world.StepFrames(20, 1.0f / 60);
    for (Rig& r : rigs) r.animator->SetTrigger("Attack");
    world.StepFrames(150, 1.0f / 60);
    for (Rig& r : rigs) r.animator->SetBool("Walk", false);
    world.StepFrames(200, 1.0f / 60);
  };
  cycle();  // warm-up
  // Buffers that grow on first use have done so in the warm-up. The counter is cleared before
  // counting starts and read after it stops, so only the second cycle is measured, including its
  // parameter calls by name.
  const int heardBefore = heard;
  allocations = 0;
  countAllocations = true;
  cycle();
  countAllocations = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(heard - heardBefore, 4) << "one blow per enemy per cycle";
}

}  // namespace
}  // namespace anim_test
