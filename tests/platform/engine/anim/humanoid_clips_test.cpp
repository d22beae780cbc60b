/*
 * Checks the built-in humanoid clips by playing them on a rig and measuring where the bones end
 * up, since a bad pose raises no error of its own. A table of all clips feeds the general checks
 * on length, looping, body bounds, ground contact and loop seams. Separate tests then measure what
 * makes single motions recognizable, the distance covered by root motion, and the events fired
 * inside a full state machine. Apart from the seam check, which samples clips directly, poses come
 * from a World stepped at 60 frames per second.
 */
#include "platform/engine/anim/humanoid_clips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "anim_test_rig.h"

namespace anim_test {
namespace {

constexpr float kDt = 1.0f / 60;

// Holds a maker rather than a clip, because playing a clip moves it into a controller and each
// test needs a new one. Length and loop are the values the made clip must report.
struct ClipCase {
  const char* name;
  std::function<AnimationClip()> make;
  float length;
  bool loop;
};

// The strings given to the attack and hit reaction makers name the event each clip fires. A new
// clip has to be listed here to get the general checks.
std::vector<ClipCase> AllClips() {
  return {
      {"Idle", [] { return MakeIdleClip(); }, kIdleLength, true},
      {"Walk", [] { return MakeWalkClip(); }, kWalkCycle, true},
      {"Run", [] { return MakeRunClip(); }, kRunCycle, true},
      {"Attack", [] { return MakeAttackClip("Blow"); }, kAttackLength, false},
      {"HitReaction", [] { return MakeHitReactionClip("Over"); }, kHitReactionLength, false},
      {"Electrocuted", [] { return MakeElectrocutedClip(); }, kElectrocutedLength, true},
      {"Death", [] { return MakeDeathClip(); }, kDeathLength, false},
      {"Cheer", [] { return MakeCheerClip(); }, kCheerLength, true},
      {"Hit", [] { return MakeHitClip(); }, kHitLength, false},
      {"Jump", [] { return MakeJumpClip(); }, kJumpLength, false},
  };
}

// The only state is also the starting one, so the clip plays from the first step without a call to
// Play.
Rig RigPlaying(World& world, AnimationClip clip) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Only", std::move(clip));
  return BuildRig(world, c);
}

TEST(HumanoidClips, EveryClipKeepsTheBodyTogetherAndAboveTheGround) {
  for (const ClipCase& c : AllClips()) {
    World world;
    AnimationClip clip = c.make();
    EXPECT_EQ(clip.length(), c.length) << c.name;
    EXPECT_EQ(clip.loop(), c.loop) << c.name;
    Rig rig = RigPlaying(world, std::move(clip));
    // Starts above the height limit for all bones, so the first foot measured replaces it.
    float lowestFoot = 10;
    // Twice the length takes a loop across its seam and keeps a one-shot running well past its
    // end, where it must hold a valid pose.
    for (float t = 0; t < 2 * c.length; t += kDt) {
      world.Step(kDt);
      for (int b = 0; b < kHumanBoneCount; ++b) {
        const Vec3 p = rig.bones.bones[static_cast<std::size_t>(b)]->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
        // The rig stands at the origin, so world x and z are offsets from the body's own spot and
        // need no correction.
        ASSERT_LT(std::abs(p.x), 1.0f) << c.name << " " << HumanBoneName(static_cast<HumanBone>(b));
        ASSERT_LT(std::abs(p.z), 1.0f) << c.name << " " << HumanBoneName(static_cast<HumanBone>(b));
        ASSERT_LT(p.y, 2.6f) << c.name << " " << HumanBoneName(static_cast<HumanBone>(b));
      }
      for (HumanBone foot : {HumanBone::FootL, HumanBone::FootR}) {
        const float y = rig.bone(foot).position().y;
        // Two centimetres of sinking are tolerated. Both feet are checked in each frame, while the
        // minimum is kept over the whole run for the contact check after the loop.
        ASSERT_GT(y, -0.02f) << c.name << " at " << t << ": foot in the ground";
        lowestFoot = std::min(lowestFoot, y);
      }
    }
    // The ankle stands 6 cm up at rest: every motion puts a foot down at some point.
    EXPECT_LT(lowestFoot, 0.08f) << c.name << ": never touches the ground";
  }
}

TEST(HumanoidClips, LoopsMeetThemselvesAtTheSeam) {
  BoneTable table;
  for (const ClipCase& c : AllClips()) {
    if (!c.loop) continue;
    AnimationClip clip = c.make();
    std::vector<BonePose> start(kHumanBoneCount), end(kHumanBoneCount);
    PoseWriter a(start, table), b(end, table);
    clip.Sample(0.0, a);
    // Sampling at the full length would wrap to time 0 and compare the start with itself, so the
    // time stops just short of the seam.
    clip.Sample(static_cast<double>(c.length) - 1e-4, b);
    for (int i = 0; i < kHumanBoneCount; ++i) {
      EXPECT_LT(Angle(start[static_cast<std::size_t>(i)].rotation, end[static_cast<std::size_t>(i)].rotation),
                1.0f)
          << c.name << " " << HumanBoneName(static_cast<HumanBone>(i));
      EXPECT_LT(
          Distance(start[static_cast<std::size_t>(i)].position, end[static_cast<std::size_t>(i)].position),
          0.005f)
          << c.name;
    }
  }
}

// Highest point a bone reaches, relative to the head at rest, while the clip plays once.
float Highest(AnimationClip clip, HumanBone bone, float* at = nullptr) {
  World world;
  // The length is read before the clip is moved into the rig, as the moved-from clip can no longer
  // be relied on for it.
  const float length = clip.length();
  Rig rig = RigPlaying(world, std::move(clip));
  float best = -10;
  for (float t = 0; t < length; t += kDt) {
    world.Step(kDt);
    // This is height in the world, which is why callers compare it with heights such as 1.57 and
    // not with zero.
    float y = rig.bone(bone).position().y;
    if (y > best) {
      best = y;
      // The step has already been taken, so the pose belongs to t + kDt. The strict comparison
      // keeps the earliest time if the same height comes back.
      if (at) *at = t + kDt;
    }
  }
  return best;
}

TEST(HumanoidClips, MotionsLookLikeWhatTheyAreCalled) {
  const float headAtRest = 1.57f;
  float raisedAt = 0;
  EXPECT_GT(Highest(MakeAttackClip("Blow"), HumanBone::HandR, &raisedAt), headAtRest)
      << "wind-up over the head";
  // The raised hand must come before the blow. A clip that lifted the arm only while recovering
  // would pass the height check but fail here.
  EXPECT_LT(raisedAt, kAttackBlowTime) << "before the blow";
  EXPECT_GT(Highest(MakeCheerClip(), HumanBone::HandL), headAtRest);
  EXPECT_GT(Highest(MakeCheerClip(), HumanBone::HandR), headAtRest);
  EXPECT_GT(Highest(MakeJumpClip(), HumanBone::Hips), 0.95f + 0.2f) << "springs up";

  World world;
  Rig dying = RigPlaying(world, MakeDeathClip());
  // The two other bodies stand 3 units to either side so that one world can run all three. They
  // are built without a controller and get theirs before the first step.
  Rig cowering = BuildRig(world, nullptr, "Cowering", {3, 0, 0});
  {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Hit", MakeHitClip());
    cowering.animator->SetController(c);
  }
  Rig shocked = BuildRig(world, nullptr, "Shocked", {-3, 0, 0});
  {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Shock", MakeElectrocutedClip());
    shocked.animator->SetController(c);
  }
  // Two seconds for all three bodies at once, 120 frames of 1/60 s. The checks below read only
  // this last pose.
  world.StepFrames(120, kDt);
  EXPECT_LT(dying.bone(HumanBone::Hips).position().y, 0.6f) << "on its knees";
  EXPECT_LT(dying.bone(HumanBone::Head).position().y, 1.1f);
  EXPECT_LT(cowering.bone(HumanBone::Hips).position().y, 0.8f) << "crouched";
  // Distances between bones of one rig and heights are unaffected by the sideways placing, so they
  // need no offset.
  EXPECT_LT(Distance(cowering.bone(HumanBone::HandL).position(), cowering.bone(HumanBone::Head).position()),
            0.35f)
      << "hands over the head";
  const float span =
      Distance(shocked.bone(HumanBone::HandL).position(), shocked.bone(HumanBone::HandR).position());
  EXPECT_GT(span, 1.0f) << "arms thrown out";
}

TEST(HumanoidClips, WalkAndRunCarryTheBodyAtTheirSpeed) {
  for (float speed : {0.8f, 1.2f}) {
    World world;
    Rig rig = RigPlaying(world, MakeWalkClip(speed));
    rig.animator->applyRootMotion = true;
    // Sixty frames are one second, so the distance along z equals the speed: a 1.2 walk must end
    // at z = 1.2.
    world.StepFrames(60, kDt);
    EXPECT_NEAR(rig.root->transform().position().z, speed, 1e-3f);
  }
  EXPECT_FLOAT_EQ(MakeRunClip(4).rootVelocity().z, 4);
  EXPECT_EQ(MakeIdleClip().rootVelocity(), Vec3(0));
}

// Wired the way an enemy body uses them: walk, attack on a trigger, flinch from any state.
TEST(HumanoidClips, BlowAndRecoveryEventsFireOncePerPlay) {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Walk").AddTrigger("Attack").AddTrigger("Flinch");
  c->AddState("Idle", MakeIdleClip());
  c->AddState("Walk", MakeWalkClip());
  c->AddState("Attack", MakeAttackClip("AttackHit"));
  c->AddState("HitReaction", MakeHitReactionClip("Resume"));
  c->AddTransition("Idle", "Walk").When("Walk", true).Duration(0.2f);
  c->AddTransition("Walk", "Attack").WhenTrigger("Attack").Duration(0.1f);
  // No parameter is involved here: the state is left once the clip has played through. The hit
  // reaction returns in the same way.
  c->AddTransition("Attack", "Idle").ExitTime(1).Duration(0.2f);
  c->AddTransition("HitReaction", "Idle").ExitTime(1).Duration(0.2f);
  c->AddAnyStateTransition("HitReaction").WhenTrigger("Flinch").Duration(0.05f);

  World world;
  Rig rig = BuildRig(world, c);
  Recorder& rec = rig.root->AddComponent<Recorder>();
  rig.animator->SetBool("Walk", true);
  // Half a second, enough for the 0.2 s blend from Idle to Walk to finish, so that the attack
  // starts from Walk.
  world.StepFrames(30, kDt);
  // Walk is cleared because the attack ends in Idle, and a bool still set would lead straight back
  // to Walk. Clearing it does not stop the current walk, since only the Attack trigger leads out
  // of that state.
  rig.animator->SetBool("Walk", false);
  rig.animator->SetTrigger("Attack");
  const double start = world.time().time();
  world.StepFrames(120, kDt);
  ASSERT_EQ(rec.Count("AttackHit"), 1);
  // The recorded frame number times the frame length gives the event's time. The margin of 2.5
  // frames covers the frame in which the trigger is taken up and the rounding up to the frame that
  // passes the event.
  const double blowAt = static_cast<double>(rec.events[0].frame) * kDt - start;
  EXPECT_NEAR(blowAt, kAttackBlowTime, 2.5 * kDt);
  EXPECT_EQ(rec.events[0].state, "Attack");
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Idle"));

  // Flinch is sent from Idle through the any-state transition. The attack count must stay at 1,
  // which shows that its trigger was used up the first time.
  rig.animator->SetTrigger("Flinch");
  world.StepFrames(90, kDt);
  EXPECT_EQ(rec.Count("Resume"), 1);
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Idle"));
  EXPECT_EQ(rec.Count("AttackHit"), 1);
}

}  // namespace
}  // namespace anim_test
