/*
 * Builds the character's animation clips in code, from pitch, yaw and roll offsets in degrees and
 * hip displacements in metres. Keyed poses are written at normalised times, which a helper scales
 * to seconds before they become tracks of the clip; one clip computes its pose from sine waves
 * instead. Looping keyed clips end on the values they start with, so the wrap shows no jump, while
 * some one-shot clips end in a different pose. Walking and running also carry root motion, and the
 * attack and hit reaction carry a named event.
 */
#include "platform/engine/anim/humanoid_clips.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using B = HumanBone;
using Frames = std::initializer_list<std::pair<float, Vec3>>;

constexpr float kTwoPi = 6.28318530718f;

// Keys at normalised times of a clip `length` seconds long.
std::vector<CurveKey> At(float length, Frames frames) {
  // A key at 0.5 in a 2 s clip lands at 1 s. Order is kept and nothing is sorted or clamped, so
  // callers list their times ascending from 0 to 1.
  std::vector<CurveKey> keys;
  keys.reserve(frames.size());
  for (const auto& [n, v] : frames) keys.push_back({n * length, v});
  return keys;
}

// The same rotation keys for the other side of the body: yaw and roll change sign.
std::vector<CurveKey> Mirror(std::vector<CurveKey> keys) {
  // Pitch stays because it swings both sides the same way: {-3, 0, -7} on the left becomes {-3, 0,
  // 7} on the right. Times are untouched, so the sides move in step; limbs that alternate need
  // their own keys. The list is a by-value copy, so the caller's left curve stays usable.
  for (CurveKey& k : keys) k.value = {k.value.x, -k.value.y, -k.value.z};
  return keys;
}

}  // namespace

// A breathing loop: the chest tips forward while the spine leans slightly back and the hips sink 8
// mm, all peaking at half the clip. The head drifts to one side at a quarter and to the other at
// three quarters.
AnimationClip MakeIdleClip() {
  const float L = kIdleLength;
  AnimationClip c("Idle", L, true);
  c.Rotate(B::Chest, At(L, {{0, {0, 0, 0}}, {0.5f, {2.5f, 0, 0}}, {1, {0, 0, 0}}}));
  c.Rotate(B::Spine, At(L, {{0, {0, 0, 0}}, {0.5f, {-1, 0, 0}}, {1, {0, 0, 0}}}));
  c.Move(B::Hips, At(L, {{0, {0, 0, 0}}, {0.5f, {0, -0.008f, 0}}, {1, {0, 0, 0}}}));
  c.Rotate(B::Head, At(L, {{0, {0, 0, 0}}, {0.25f, {-1.5f, 3, 0}}, {0.75f, {1.5f, -3, 0}}, {1, {0, 0, 0}}}));
  auto arm = At(L, {{0, {0, 0, -5}}, {0.5f, {-3, 0, -7}}, {1, {0, 0, -5}}});
  c.Rotate(B::UpperArmL, arm);
  c.Rotate(B::UpperArmR, Mirror(arm));
  // Pure pitch is the same on both sides, so this curve is shared without Mirror.
  auto elbow = At(L, {{0, {-10, 0, 0}}, {0.5f, {-13, 0, 0}}, {1, {-10, 0, 0}}});
  c.Rotate(B::LowerArmL, elbow);
  c.Rotate(B::LowerArmR, elbow);
  return c;
}

// The speed goes only into the root motion; the stride and the cycle length stay fixed, so a speed
// far from what the legs show makes the feet seem to slide. A straight 0.84 m leg swung 20 degrees
// reaches about 0.05 m less far down, which is why the hips dip at 0 and 0.5, where the legs are
// spread.
AnimationClip MakeWalkClip(float metresPerSecond) {
  const float L = kWalkCycle;
  AnimationClip c("Walk", L, true);
  // Left foot forward at 0, right foot forward at half the cycle; arms swing against the legs.
  c.Rotate(B::UpperLegL, At(L, {{0, {-24, 0, 0}}, {0.5f, {20, 0, 0}}, {1, {-24, 0, 0}}}));
  c.Rotate(B::UpperLegR, At(L, {{0, {20, 0, 0}}, {0.5f, {-24, 0, 0}}, {1, {20, 0, 0}}}));
  // The knee bends most, 50 degrees at 0.7, while this leg swings from back to front, so that the
  // foot clears the ground.
  c.Rotate(B::LowerLegL, At(L, {{0, {5, 0, 0}},
                                {0.15f, {8, 0, 0}},
                                {0.5f, {12, 0, 0}},
                                {0.7f, {50, 0, 0}},
                                {0.9f, {15, 0, 0}},
                                {1, {5, 0, 0}}}));
  // The left knee's keys shifted by half a cycle: its 50 at 0.7 is found here at 0.2, its 8 at
  // 0.15 here at 0.65. Change both lists together or the gait limps.
  c.Rotate(B::LowerLegR, At(L, {{0, {12, 0, 0}},
                                {0.2f, {50, 0, 0}},
                                {0.4f, {15, 0, 0}},
                                {0.5f, {5, 0, 0}},
                                {0.65f, {8, 0, 0}},
                                {1, {12, 0, 0}}}));
  // Negative pitch lifts the toes of the leg in front; positive pitch points them down on the leg
  // behind.
  c.Rotate(B::FootL, At(L, {{0, {-10, 0, 0}}, {0.5f, {15, 0, 0}}, {1, {-10, 0, 0}}}));
  c.Rotate(B::FootR, At(L, {{0, {15, 0, 0}}, {0.5f, {-10, 0, 0}}, {1, {15, 0, 0}}}));
  c.Rotate(B::UpperArmL, At(L, {{0, {18, 0, -5}}, {0.5f, {-18, 0, -5}}, {1, {18, 0, -5}}}));
  c.Rotate(B::UpperArmR, At(L, {{0, {-18, 0, 5}}, {0.5f, {18, 0, 5}}, {1, {-18, 0, 5}}}));
  c.Rotate(B::LowerArmL, At(L, {{0, {-10, 0, 0}}, {0.5f, {-25, 0, 0}}, {1, {-10, 0, 0}}}));
  c.Rotate(B::LowerArmR, At(L, {{0, {-25, 0, 0}}, {0.5f, {-10, 0, 0}}, {1, {-25, 0, 0}}}));
  // The body dips while both feet are down, rides over the planted leg and twists with the stride.
  c.Move(B::Hips, At(L, {{0, {0, -0.055f, 0}},
                         {0.25f, {0, 0, 0}},
                         {0.5f, {0, -0.055f, 0}},
                         {0.75f, {0, 0, 0}},
                         {1, {0, -0.055f, 0}}}));
  // The hips turn with the forward leg and the chest turns against them, by 8 degrees to their 5,
  // so the shoulders end up about 3 degrees the other way.
  c.Rotate(B::Hips, At(L, {{0, {0, 5, 0}}, {0.5f, {0, -5, 0}}, {1, {0, 5, 0}}}));
  // Two equal keys hold a constant lean for the whole loop.
  c.Rotate(B::Spine, At(L, {{0, {3, 0, 0}}, {1, {3, 0, 0}}}));
  c.Rotate(B::Chest, At(L, {{0, {0, -8, 0}}, {0.5f, {0, 8, 0}}, {1, {0, -8, 0}}}));
  c.SetRootMotion({0, 0, metresPerSecond});
  return c;
}

// Built like the walk, with wider swings and knees folding to 100 degrees. The hip bounce is the
// other way round: highest at 0 and 0.5, where the walk is lowest.
AnimationClip MakeRunClip(float metresPerSecond) {
  const float L = kRunCycle;
  AnimationClip c("Run", L, true);
  c.Rotate(B::UpperLegL, At(L, {{0, {-45, 0, 0}}, {0.5f, {30, 0, 0}}, {1, {-45, 0, 0}}}));
  c.Rotate(B::UpperLegR, At(L, {{0, {30, 0, 0}}, {0.5f, {-45, 0, 0}}, {1, {30, 0, 0}}}));
  c.Rotate(B::LowerLegL, At(L, {{0, {20, 0, 0}},
                                {0.2f, {15, 0, 0}},
                                {0.5f, {30, 0, 0}},
                                {0.7f, {100, 0, 0}},
                                {0.9f, {40, 0, 0}},
                                {1, {20, 0, 0}}}));
  // Again the left knee's keys half a cycle later; keep the two lists in step.
  c.Rotate(B::LowerLegR, At(L, {{0, {30, 0, 0}},
                                {0.2f, {100, 0, 0}},
                                {0.4f, {40, 0, 0}},
                                {0.5f, {20, 0, 0}},
                                {0.7f, {15, 0, 0}},
                                {1, {30, 0, 0}}}));
  c.Rotate(B::UpperArmL, At(L, {{0, {40, 0, -8}}, {0.5f, {-40, 0, -8}}, {1, {40, 0, -8}}}));
  c.Rotate(B::UpperArmR, At(L, {{0, {-40, 0, 8}}, {0.5f, {40, 0, 8}}, {1, {-40, 0, 8}}}));
  auto elbow = At(L, {{0, {-85, 0, 0}}, {1, {-85, 0, 0}}});
  c.Rotate(B::LowerArmL, elbow);
  c.Rotate(B::LowerArmR, elbow);
  // Lowest over the planted leg, highest in the flight between steps.
  c.Move(B::Hips, At(L, {{0, {0, 0.02f, 0}},
                         {0.25f, {0, -0.04f, 0}},
                         {0.5f, {0, 0.02f, 0}},
                         {0.75f, {0, -0.04f, 0}},
                         {1, {0, 0.02f, 0}}}));
  c.Rotate(B::Spine, At(L, {{0, {12, 0, 0}}, {1, {12, 0, 0}}}));
  c.Rotate(B::Chest, At(L, {{0, {0, -10, 0}}, {0.5f, {0, 10, 0}}, {1, {0, -10, 0}}}));
  // Takes back 8 of the spine's 12 degrees of lean, so the runner looks ahead and not at the
  // ground.
  c.Rotate(B::Head, At(L, {{0, {-8, 0, 0}}, {1, {-8, 0, 0}}}));
  c.SetRootMotion({0, 0, metresPerSecond});
  return c;
}

// One-shot strike. The pose at the blow and the event share one time constant, so retiming the
// blow moves both.
AnimationClip MakeAttackClip(std::string_view blowEvent) {
  const float L = kAttackLength;
  // Normalised here because At multiplies by the length again, which puts these keys at
  // kAttackBlowTime seconds. The lists below place them after 0.35 and before 0.75, so the blow
  // must stay between those fractions of the clip for the keys to remain in order.
  const float hit = kAttackBlowTime / L;
  AnimationClip c("Attack", L, false);
  // Wind up with the right arm high and the shoulder back, then swing down and forward.
  c.Rotate(
      B::UpperArmR,
      At(L,
         {{0, {0, 0, 0}}, {0.35f, {-160, 0, 10}}, {hit, {-50, 0, 0}}, {0.75f, {-40, 0, 0}}, {1, {0, 0, 0}}}));
  c.Rotate(B::LowerArmR, At(L, {{0, {-10, 0, 0}},
                                {0.35f, {-70, 0, 0}},
                                {hit, {-10, 0, 0}},
                                {0.75f, {-15, 0, 0}},
                                {1, {-10, 0, 0}}}));
  c.Rotate(B::UpperArmL,
           At(L, {{0, {0, 0, -5}}, {0.35f, {-30, 0, -10}}, {hit, {20, 0, -5}}, {1, {0, 0, -5}}}));
  // The yaw goes from 15 to -15 between wind-up and blow, which draws the right shoulder back and
  // then throws it forward.
  c.Rotate(B::Spine, At(L, {{0, {0, 0, 0}},
                            {0.35f, {-10, 15, 0}},
                            {hit, {15, -15, 0}},
                            {0.75f, {12, -10, 0}},
                            {1, {0, 0, 0}}}));
  // Yaws against the spine, so the face stays nearer the target: 15 - 10 leaves about 5 degrees at
  // the wind-up.
  c.Rotate(B::Head, At(L, {{0, {0, 0, 0}}, {0.35f, {-5, -10, 0}}, {hit, {5, 10, 0}}, {1, {0, 0, 0}}}));
  c.Move(B::Hips,
         At(L, {{0, {0, 0, 0}}, {hit, {0, -0.05f, 0.05f}}, {0.75f, {0, -0.05f, 0.05f}}, {1, {0, 0, 0}}}));
  // From here the left leg steps forward and the right one trails; the lunge is held until 0.75,
  // then released.
  c.Rotate(B::UpperLegL, At(L, {{0, {0, 0, 0}}, {0.45f, {-25, 0, 0}}, {0.75f, {-25, 0, 0}}, {1, {0, 0, 0}}}));
  c.Rotate(B::LowerLegL, At(L, {{0, {0, 0, 0}}, {0.45f, {20, 0, 0}}, {0.75f, {20, 0, 0}}, {1, {0, 0, 0}}}));
  c.Rotate(B::UpperLegR, At(L, {{0, {0, 0, 0}}, {0.45f, {10, 0, 0}}, {0.75f, {10, 0, 0}}, {1, {0, 0, 0}}}));
  // The event time is in seconds, unlike the normalised times of the keys.
  c.AddEvent(kAttackBlowTime, std::string(blowEvent));
  return c;
}

AnimationClip MakeHitReactionClip(std::string_view endEvent) {
  const float L = kHitReactionLength;
  AnimationClip c("HitReaction", L, false);
  c.Rotate(B::Spine, At(L, {{0, {0, 0, 0}}, {0.2f, {-18, 0, 0}}, {1, {0, 0, 0}}}));
  c.Rotate(B::Chest, At(L, {{0, {0, 0, 0}}, {0.2f, {-10, 0, 0}}, {1, {0, 0, 0}}}));
  c.Rotate(B::Head, At(L, {{0, {0, 0, 0}}, {0.17f, {-25, 0, 8}}, {1, {0, 0, 0}}}));
  auto arm = At(L, {{0, {0, 0, -5}}, {0.25f, {-40, 0, -25}}, {1, {0, 0, -5}}});
  c.Rotate(B::UpperArmL, arm);
  c.Rotate(B::UpperArmR, Mirror(arm));
  auto elbow = At(L, {{0, {-10, 0, 0}}, {0.25f, {-60, 0, 0}}, {1, {-10, 0, 0}}});
  c.Rotate(B::LowerArmL, elbow);
  c.Rotate(B::LowerArmR, elbow);
  c.Move(B::Hips, At(L, {{0, {0, 0, 0}}, {0.2f, {0, -0.03f, -0.06f}}, {1, {0, 0, 0}}}));
  auto thigh = At(L, {{0, {0, 0, 0}}, {0.2f, {-8, 0, 0}}, {1, {0, 0, 0}}});
  c.Rotate(B::UpperLegL, thigh);
  c.Rotate(B::UpperLegR, thigh);
  auto knee = At(L, {{0, {0, 0, 0}}, {0.2f, {15, 0, 0}}, {1, {0, 0, 0}}});
  c.Rotate(B::LowerLegL, knee);
  c.Rotate(B::LowerLegR, knee);
  // Placed at the very end, when the tracks are back at their starting values.
  c.AddEvent(L, std::string(endEvent));
  return c;
}

// The pose depends only on the clip time, so the same time gives the same shake. If the length
// changes, 16, 22 and 6 times it must all stay whole numbers, which means a multiple of half a
// second.
AnimationClip MakeElectrocutedClip() {
  const float L = kElectrocutedLength;
  AnimationClip c("Electrocuted", L, true);
  // Frequencies are whole multiples of the loop rate so the shaking has no seam.
  c.Procedure([](PoseWriter& pose, const ClipTime& t) {
    const float a = std::sin(kTwoPi * 16.0f * t.time);
    // The phase shift keeps this wave from crossing zero together with the other two at the start;
    // it does not affect the looping.
    const float b = std::sin(kTwoPi * 22.0f * t.time + 1.3f);
    const float s = std::sin(kTwoPi * 6.0f * t.time);
    // The arms are held out around 70 degrees of roll, on opposite signs. Each side mixes the two
    // fast waves differently, so the shaking is not a mirror image.
    pose.SetEuler(B::UpperArmL, {-20 + 10 * b, 0, -70 + 12 * a});
    pose.SetEuler(B::UpperArmR, {-20 - 10 * a, 0, 70 + 12 * b});
    pose.SetEuler(B::LowerArmL, {-30 + 15 * a, 0, 0});
    pose.SetEuler(B::LowerArmR, {-30 + 15 * b, 0, 0});
    pose.SetEuler(B::Spine, {-10 + 4 * b, 3 * a, 3 * s});
    pose.SetEuler(B::Chest, {-5 + 3 * a, 0, 0});
    pose.SetEuler(B::Head, {-15 + 8 * a, 10 * b, 6 * s});
    pose.SetEuler(B::UpperLegL, {-8 + 4 * b, 0, 0});
    pose.SetEuler(B::UpperLegR, {-8 + 4 * a, 0, 0});
    pose.SetEuler(B::LowerLegL, {15 + 6 * a, 0, 0});
    pose.SetEuler(B::LowerLegR, {15 + 6 * b, 0, 0});
    pose.SetPosition(B::Hips, {0.01f * b, -0.04f + 0.015f * a, 0});
  });
  return c;
}

// The knees buckle, the body drops onto them and the trunk then folds forward. The last keys do
// not return to rest: the clip ends in the collapsed pose.
AnimationClip MakeDeathClip() {
  const float L = kDeathLength;
  AnimationClip c("Death", L, false);
  // Dividing seconds by the length fixes these moments at 0.8 s and 0.5 s whatever the clip
  // length; a longer clip only stretches the final slump. The length must exceed 0.8 s to keep the
  // keys in order.
  const float knees = 0.8f / L;
  const float half = 0.5f / L;
  c.Move(
      B::Hips,
      At(L,
         {{0, {0, 0, 0}}, {half, {0, -0.11f, 0.05f}}, {knees, {0, -0.42f, 0.05f}}, {1, {0, -0.45f, 0.05f}}}));
  // Must match the hip drop. With default proportions the hip joint starts at 0.90 m; minus the
  // 0.42 drop and 0.42 * cos(10) = 0.41 of thigh, the knee is about 0.07 m above the ground.
  auto thigh = At(L, {{0, {0, 0, 0}}, {half, {-30, 0, 0}}, {knees, {-10, 0, 0}}, {1, {-10, 0, 0}}});
  c.Rotate(B::UpperLegL, thigh);
  c.Rotate(B::UpperLegR, thigh);
  auto knee = At(L, {{0, {0, 0, 0}}, {half, {60, 0, 0}}, {knees, {95, 0, 0}}, {1, {95, 0, 0}}});
  c.Rotate(B::LowerLegL, knee);
  c.Rotate(B::LowerLegR, knee);
  auto foot = At(L, {{0, {0, 0, 0}}, {knees, {-20, 0, 0}}, {1, {-20, 0, 0}}});
  c.Rotate(B::FootL, foot);
  c.Rotate(B::FootR, foot);
  // Pitches add up along the chain: 55 here and 15 in the chest lean the upper body about 70
  // degrees at the end.
  c.Rotate(B::Spine, At(L, {{0, {0, 0, 0}}, {half, {10, 0, 0}}, {knees, {20, 0, 0}}, {1, {55, 0, 0}}}));
  c.Rotate(B::Chest, At(L, {{0, {0, 0, 0}}, {knees, {5, 0, 0}}, {1, {15, 0, 0}}}));
  c.Rotate(B::Head, At(L, {{0, {0, 0, 0}}, {half, {-10, 0, 0}}, {1, {35, 0, 10}}}));
  auto arm = At(L, {{0, {0, 0, -5}}, {half, {-20, 0, -15}}, {1, {10, 0, -10}}});
  c.Rotate(B::UpperArmL, arm);
  c.Rotate(B::UpperArmR, Mirror(arm));
  auto elbow = At(L, {{0, {-10, 0, 0}}, {1, {-20, 0, 0}}});
  c.Rotate(B::LowerArmL, elbow);
  c.Rotate(B::LowerArmR, elbow);
  return c;
}

// The arms wave alternately, the right one repeating the left half a loop later with its roll
// negated. Mirror would make them move together, so both are written out.
AnimationClip MakeCheerClip() {
  const float L = kCheerLength;
  AnimationClip c("Cheer", L, true);
  c.Rotate(B::UpperArmL, At(L, {{0, {-165, 0, -20}}, {0.5f, {-150, 0, -35}}, {1, {-165, 0, -20}}}));
  c.Rotate(B::UpperArmR, At(L, {{0, {-150, 0, 35}}, {0.5f, {-165, 0, 20}}, {1, {-150, 0, 35}}}));
  c.Rotate(B::LowerArmL, At(L, {{0, {-25, 0, 0}}, {0.5f, {-10, 0, 0}}, {1, {-25, 0, 0}}}));
  c.Rotate(B::LowerArmR, At(L, {{0, {-10, 0, 0}}, {0.5f, {-25, 0, 0}}, {1, {-10, 0, 0}}}));
  // Two hops per loop: knees bend on landing, straighten in the air.
  c.Move(B::Hips, At(L, {{0, {0, -0.04f, 0}},
                         {0.25f, {0, 0.06f, 0}},
                         {0.5f, {0, -0.04f, 0}},
                         {0.75f, {0, 0.06f, 0}},
                         {1, {0, -0.04f, 0}}}));
  // Thighs and knees follow the hips' timing, bent at 0, 0.5 and 1 and nearly straight at 0.25 and
  // 0.75; shifting one track alone would lift or sink the feet.
  auto thigh = At(
      L, {{0, {-20, 0, 0}}, {0.25f, {-3, 0, 0}}, {0.5f, {-20, 0, 0}}, {0.75f, {-3, 0, 0}}, {1, {-20, 0, 0}}});
  c.Rotate(B::UpperLegL, thigh);
  c.Rotate(B::UpperLegR, thigh);
  auto knee =
      At(L, {{0, {35, 0, 0}}, {0.25f, {5, 0, 0}}, {0.5f, {35, 0, 0}}, {0.75f, {5, 0, 0}}, {1, {35, 0, 0}}});
  c.Rotate(B::LowerLegL, knee);
  c.Rotate(B::LowerLegR, knee);
  c.Rotate(B::Head, At(L, {{0, {-10, 0, 0}}, {0.5f, {-5, 0, 0}}, {1, {-10, 0, 0}}}));
  c.Rotate(B::Spine, At(L, {{0, {-4, 0, 0}}, {0.5f, {-2, 0, 0}}, {1, {-4, 0, 0}}}));
  return c;
}

// A fast drop into a cowering crouch that ends there without returning to rest.
AnimationClip MakeHitClip() {
  const float L = kHitLength;
  AnimationClip c("Hit", L, false);
  // The drop takes 0.3 s whatever the clip length, which must be longer than that. The rest of the
  // clip only sinks slightly deeper.
  const float down = 0.3f / L;
  c.Move(B::Hips, At(L, {{0, {0, 0, 0}}, {down, {0, -0.24f, -0.1f}}, {1, {0, -0.26f, -0.1f}}}));
  auto thigh = At(L, {{0, {0, 0, 0}}, {down, {-50, 0, 0}}, {1, {-55, 0, 0}}});
  c.Rotate(B::UpperLegL, thigh);
  c.Rotate(B::UpperLegR, thigh);
  auto knee = At(L, {{0, {0, 0, 0}}, {down, {80, 0, 0}}, {1, {90, 0, 0}}});
  c.Rotate(B::LowerLegL, knee);
  c.Rotate(B::LowerLegR, knee);
  c.Rotate(B::Spine, At(L, {{0, {0, 0, 0}}, {down, {25, 0, 0}}, {1, {30, 0, 0}}}));
  c.Rotate(B::Chest, At(L, {{0, {0, 0, 0}}, {1, {10, 0, 0}}}));
  c.Rotate(B::Head, At(L, {{0, {0, 0, 0}}, {down, {20, 0, 0}}, {1, {25, 0, 0}}}));
  auto arm = At(L, {{0, {0, 0, -5}}, {down, {-130, 0, -20}}, {1, {-135, 0, -20}}});
  c.Rotate(B::UpperArmL, arm);
  c.Rotate(B::UpperArmR, Mirror(arm));
  // With the upper arms raised to 130 degrees, folding the elbows by 110 brings the hands about
  // 0.3 m above the shoulders, beside the head.
  auto elbow = At(L, {{0, {-10, 0, 0}}, {down, {-110, 0, 0}}, {1, {-115, 0, 0}}});
  c.Rotate(B::LowerArmL, elbow);
  c.Rotate(B::LowerArmR, elbow);
  return c;
}

// Crouch at 0.22, highest point at 0.45, falling at 0.7, landing at 0.83, then upright again. No
// root motion is set, so the leap is only in the Hips offset.
AnimationClip MakeJumpClip() {
  const float L = kJumpLength;
  AnimationClip c("Jump", L, false);
  c.Move(B::Hips, At(L, {{0, {0, 0, 0}},
                         {0.22f, {0, -0.15f, 0}},
                         {0.45f, {0, 0.3f, 0}},
                         {0.7f, {0, 0.1f, 0}},
                         {0.83f, {0, -0.12f, 0}},
                         {1, {0, 0, 0}}}));
  // Works with the knee curve to keep the feet near the ground in the crouch: at -40 and 65
  // degrees the leg spans 0.42 * (cos 40 + cos 25) = 0.70 m, 0.14 less than straight, against a
  // hip drop of 0.15.
  auto thigh = At(L, {{0, {0, 0, 0}},
                      {0.22f, {-40, 0, 0}},
                      {0.45f, {-10, 0, 0}},
                      {0.7f, {-30, 0, 0}},
                      {0.83f, {-35, 0, 0}},
                      {1, {0, 0, 0}}});
  c.Rotate(B::UpperLegL, thigh);
  c.Rotate(B::UpperLegR, thigh);
  auto knee = At(L, {{0, {0, 0, 0}},
                     {0.22f, {65, 0, 0}},
                     {0.45f, {10, 0, 0}},
                     {0.7f, {50, 0, 0}},
                     {0.83f, {55, 0, 0}},
                     {1, {0, 0, 0}}});
  c.Rotate(B::LowerLegL, knee);
  c.Rotate(B::LowerLegR, knee);
  // The arms swing back in the crouch and are thrown up by the highest point. Start and end match
  // the idle clip's first arm key.
  auto arm = At(L, {{0, {0, 0, -5}},
                    {0.22f, {30, 0, -5}},
                    {0.45f, {-120, 0, -20}},
                    {0.83f, {-30, 0, -10}},
                    {1, {0, 0, -5}}});
  c.Rotate(B::UpperArmL, arm);
  c.Rotate(B::UpperArmR, Mirror(arm));
  c.Rotate(
      B::Spine,
      At(L, {{0, {0, 0, 0}}, {0.22f, {20, 0, 0}}, {0.45f, {-5, 0, 0}}, {0.83f, {15, 0, 0}}, {1, {0, 0, 0}}}));
  return c;
}

}  // namespace engine
