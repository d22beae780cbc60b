/*
 * Checks animation data from the bottom up, with keys simple enough to work out by hand. Curves
 * are evaluated directly first, then clips are sampled through a PoseWriter into an array of bone
 * poses, and last an Animator plays clips on plain objects in a stepped World. Time wraps in
 * looping curves and clips and is held at both ends in the others, and most expected numbers
 * follow from that.
 */
#include <gtest/gtest.h>

#include "anim_test_rig.h"

namespace anim_test {
namespace {

TEST(Vec3Curve, LinearAndSmoothPassThroughTheirKeys) {
  // The keys are unevenly spaced, so a curve that assumed equal steps would miss the middle one.
  const std::vector<CurveKey> keys = {{0, {0, 0, 0}}, {1, {10, -4, 2}}, {3, {30, 0, 0}}};
  Vec3Curve linear(keys, Interpolation::Linear, 3, false);
  Vec3Curve smooth(keys, Interpolation::Smooth, 3, false);
  for (const CurveKey& k : keys) {
    EXPECT_LT(Distance(linear.Evaluate(k.time), k.value), 1e-5f);
    EXPECT_LT(Distance(smooth.Evaluate(k.time), k.value), 1e-5f);
  }
  // Time 2 is halfway between the keys at 1 and 3: x is (10 + 30) / 2 = 20, y is (-4 + 0) / 2 = -2
  // and z is (2 + 0) / 2 = 1.
  EXPECT_LT(Distance(linear.Evaluate(2), {20, -2, 1}), 1e-5f);
  EXPECT_LT(Distance(linear.Evaluate(-1), keys.front().value), 1e-6f) << "held before the first key";
  EXPECT_LT(Distance(linear.Evaluate(5), keys.back().value), 1e-6f) << "held after the last key";
  // A clip that plays once eases into its first and last keys.
  const float eps = 1e-3f;
  // The slope is measured over one thousandth of a second just inside each end. Straight lines
  // would give about 10 in both places.
  EXPECT_NEAR((smooth.Evaluate(eps).x - smooth.Evaluate(0).x) / eps, 0, 0.1f);
  EXPECT_NEAR((smooth.Evaluate(3).x - smooth.Evaluate(3 - eps).x) / eps, 0, 0.1f);
  // Keys given out of order are sorted.
  Vec3Curve shuffled({{3, {30, 0, 0}}, {0, {0, 0, 0}}, {1, {10, -4, 2}}}, Interpolation::Linear, 3, false);
  EXPECT_LT(Distance(shuffled.Evaluate(2), {20, -2, 1}), 1e-5f);
}

TEST(Vec3Curve, LoopsAreSmoothAcrossTheSeamAndWrapWithoutSeamKeys) {
  // Seam keys at 0 and at the length: the slope leaving 0 matches the slope arriving at the end.
  Vec3Curve seam({{0, {0, 0, 0}}, {0.5f, {10, 0, 0}}, {1, {0, 0, 0}}, {1.5f, {-10, 0, 0}}, {2, {0, 0, 0}}},
                 Interpolation::Smooth, 2, true);
  const float eps = 1e-3f;
  const float out = (seam.Evaluate(eps).x - seam.Evaluate(0).x) / eps;
  const float in = (seam.Evaluate(2).x - seam.Evaluate(2 - eps).x) / eps;
  // Eased ends would have slopes near zero on both sides and would match trivially, so the slope
  // must also be clearly positive.
  EXPECT_GT(out, 5);
  EXPECT_NEAR(out, in, 0.5f);

  // Keys inside the loop only: the stretch between the last key and the first one wraps round.
  Vec3Curve inner({{0.5f, {10, 0, 0}}, {1.5f, {30, 0, 0}}}, Interpolation::Linear, 2, true);
  // The gap runs from 1.5 to 2.5, which is 0.5 in the next loop, while x falls from 30 to 10. A
  // quarter of the way gives 25, time 0 is halfway at 20, and 0.25 is three quarters at 15.
  EXPECT_NEAR(inner.Evaluate(1.75f).x, 25, 1e-4f);
  EXPECT_NEAR(inner.Evaluate(0.0f).x, 20, 1e-4f);
  EXPECT_NEAR(inner.Evaluate(0.25f).x, 15, 1e-4f);
}

TEST(AnimationClip, TracksThenProceduresWriteOffsetsByBone) {
  AnimationClip clip("Wave", 1, true);
  clip.Rotate(HumanBone::UpperArmR, {{0, {0, 0, 0}}, {1, {0, 0, 90}}}, Interpolation::Linear);
  clip.Move(HumanBone::Hips, {{0, {0, 0, 0}}, {1, {0, 0.2f, 0}}}, Interpolation::Linear);
  // Procedures run after the tracks. Rotate adds to what a track wrote, SetEuler sets the bone's
  // rotation outright, and a name missing from the bone table is passed over.
  clip.Procedure([](PoseWriter& pose, const ClipTime& t) {
    pose.Rotate(HumanBone::UpperArmR, Euler(-10, 0, 0));  // on top of the track
    pose.SetEuler(HumanBone::Head, {0, 360 * t.normalizedTime, 0});
    pose.SetEuler("NotABone", {1, 2, 3});
  });
  BoneTable table;
  std::vector<BonePose> pose(static_cast<std::size_t>(table.size()));
  PoseWriter writer(pose, table);
  // Clip time is 0.25, so the arm track gives 90 * 0.25 = 22.5 degrees, the hips rise 0.2 * 0.25 =
  // 0.05 and the head turns 360 * 0.25 = 90 degrees.
  clip.Sample(2.25, writer);  // a quarter into the third loop
  const auto at = [&](HumanBone b) { return pose[static_cast<std::size_t>(b)]; };
  // The order of the product matters: the procedure's turn is applied on the right of the track's,
  // in the bone's already rotated frame.
  EXPECT_LT(Angle(at(HumanBone::UpperArmR).rotation, Euler(0, 0, 22.5f) * Euler(-10, 0, 0)), 0.01f);
  EXPECT_NEAR(at(HumanBone::Hips).position.y, 0.05f, 1e-5f);
  EXPECT_LT(Angle(at(HumanBone::Head).rotation, Euler(0, 90, 0)), 0.01f);
  EXPECT_LT(Angle(at(HumanBone::Chest).rotation, Identity()), 1e-3f) << "untouched";
  EXPECT_FLOAT_EQ(clip.ClipTimeAt(2.25), 0.25f);

  AnimationClip once("Once", 1, false);
  EXPECT_FLOAT_EQ(once.ClipTimeAt(7.0), 1.0f) << "a one-shot holds its end";
  EXPECT_FLOAT_EQ(once.ClipTimeAt(-1.0), 0.0f);
  EXPECT_GT(AnimationClip("Tiny", 0, true).length(), 0.0f);
}

TEST(AnimationClip, EventsStayInTimeOrderAndInsideTheClip) {
  AnimationClip clip("C", 2, false);
  // Times outside the clip are clamped, 9 to 2 and -1 to 0. Events at the same time keep the order
  // they were added in, so b stays ahead of b2.
  clip.AddEvent(1.5f, "b").AddEvent(0.5f, "a").AddEvent(9, "end").AddEvent(-1, "start").AddEvent(1.5f, "b2");
  std::vector<std::string> names;
  for (const ClipEvent& e : clip.events()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"start", "a", "b", "b2", "end"}));
  EXPECT_FLOAT_EQ(clip.events().back().time, 2.0f);
  EXPECT_FLOAT_EQ(clip.events().front().time, 0.0f);
}

TEST(AnimationClip, BonesOutsideTheHumanoidSetAreAnimatedByName) {
  // A chest with a lid, opened by a trigger; its particles start on an event.
  World world;
  GameObject& chest = world.CreateObject("Chest");
  GameObject& lid = world.CreateObject("Lid", &chest.transform());
  lid.transform().SetLocalPosition({0, 0.5f, -0.3f});
  AnimationClip open("Open", 0.5f, false);
  open.Rotate("Lid", {{0, {0, 0, 0}}, {0.5f, {-100, 0, 0}}});
  open.AddEvent(0.25f, "PlayParticles");
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Unlock");
  c->AddState("Closed", AnimationClip("Closed", 1, true));
  c->AddState("Open", std::move(open));
  // A duration of zero switches states without a blend, so the lid follows the Open clip alone.
  c->AddTransition("Closed", "Open").WhenTrigger("Unlock").Duration(0);
  Animator& a = chest.AddComponent<Animator>(c);
  Recorder& rec = chest.AddComponent<Recorder>();
  world.StepFrames(3, 0.1f);
  EXPECT_LT(Angle(lid.transform().localRotation(), Identity()), 1e-3f);
  a.SetTrigger("Unlock");
  // Ten frames make one second, twice the clip's length. The lid must hold its last key, and the
  // event at 0.25 must not fire again.
  world.StepFrames(10, 0.1f);
  EXPECT_LT(Angle(lid.transform().localRotation(), Euler(-100, 0, 0)), 0.1f);
  // Tracks are offsets from the rest pose, so a clip that only rotates leaves the position set
  // above as it was.
  EXPECT_NEAR(Distance(lid.transform().localPosition(), {0, 0.5f, -0.3f}), 0, 1e-6f);
  EXPECT_EQ(rec.Count("PlayParticles"), 1);
  EXPECT_EQ(a.FindBone("Lid"), &lid.transform());
  EXPECT_EQ(a.GetBoneTransform(HumanBone::Head), nullptr);
}

}  // namespace
}  // namespace anim_test
