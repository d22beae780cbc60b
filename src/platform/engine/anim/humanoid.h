// The humanoid skeleton every character of the game shares: bone names, the limb chains the
// inverse-kinematics pass works on, and a builder for the bone hierarchy of a procedural character.
//
// Bones are plain child objects of the character, found by name under the animator's object. The
// builder's rest pose stands upright facing +Z with the arms hanging down, every bone with the
// identity local rotation; the procedural clips are written against that pose (their rotations are
// offsets from it, so a rig with other proportions still plays them).
//
// Handy signs for the rest pose (offsets in degrees, x = pitch, y = yaw, z = roll):
//   UpperLeg x < 0 swings the leg forward, LowerLeg x > 0 bends the knee,
//   UpperArm x < 0 swings the arm forward (-180 points it up), LowerArm x < 0 bends the elbow,
//   Spine / Chest x > 0 leans forward, Head x > 0 looks down, UpperArm.L z < 0 lifts the left arm out
//   sideways (mirror: UpperArm.R z > 0).
#pragma once

#include <array>
#include <string_view>

#include "platform/engine/core/math.h"

namespace engine {

class GameObject;
class Transform;
class World;

enum class HumanBone : int {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  UpperArmL,
  LowerArmL,
  HandL,
  UpperArmR,
  LowerArmR,
  HandR,
  UpperLegL,
  LowerLegL,
  FootL,
  UpperLegR,
  LowerLegR,
  FootR,
};
inline constexpr int kHumanBoneCount = 17;

namespace bones {
inline constexpr std::string_view kHips = "Hips";
inline constexpr std::string_view kSpine = "Spine";
inline constexpr std::string_view kChest = "Chest";
inline constexpr std::string_view kNeck = "Neck";
inline constexpr std::string_view kHead = "Head";
inline constexpr std::string_view kUpperArmL = "UpperArm.L";
inline constexpr std::string_view kLowerArmL = "LowerArm.L";
inline constexpr std::string_view kHandL = "Hand.L";
inline constexpr std::string_view kUpperArmR = "UpperArm.R";
inline constexpr std::string_view kLowerArmR = "LowerArm.R";
inline constexpr std::string_view kHandR = "Hand.R";
inline constexpr std::string_view kUpperLegL = "UpperLeg.L";
inline constexpr std::string_view kLowerLegL = "LowerLeg.L";
inline constexpr std::string_view kFootL = "Foot.L";
inline constexpr std::string_view kUpperLegR = "UpperLeg.R";
inline constexpr std::string_view kLowerLegR = "LowerLeg.R";
inline constexpr std::string_view kFootR = "Foot.R";
}  // namespace bones

// Names in HumanBone order.
inline constexpr std::array<std::string_view, kHumanBoneCount> kHumanBoneNames = {
    bones::kHips,      bones::kSpine, bones::kChest,     bones::kNeck,      bones::kHead,  bones::kUpperArmL,
    bones::kLowerArmL, bones::kHandL, bones::kUpperArmR, bones::kLowerArmR, bones::kHandR, bones::kUpperLegL,
    bones::kLowerLegL, bones::kFootL, bones::kUpperLegR, bones::kLowerLegR, bones::kFootR,
};

constexpr std::string_view HumanBoneName(HumanBone bone) {
  return kHumanBoneNames[static_cast<int>(bone)];
}
// -1 for a name outside the convention.
int HumanBoneIndex(std::string_view name);

// End effectors of the two-bone solver, and the joints that say which way a limb bends.
enum class IKGoal : int { LeftFoot, RightFoot, LeftHand, RightHand };
inline constexpr int kIKGoalCount = 4;
enum class IKHint : int { LeftKnee, RightKnee, LeftElbow, RightElbow };
inline constexpr int kIKHintCount = 4;

struct LimbChain {
  HumanBone upper, lower, end;
};
LimbChain LimbOf(IKGoal goal);

// Lengths in metres of the default character (about 1.75 m tall).
struct HumanoidProportions {
  float hipsHeight = 0.95f;  // above the character's origin, which stands on the ground
  float spine = 0.10f;       // hips to spine
  float chest = 0.20f;       // spine to chest
  float neck = 0.22f;        // chest to neck
  float head = 0.10f;        // neck to head pivot
  float shoulderWidth = 0.36f;
  float shoulderHeight = 0.17f;  // above the chest joint
  float upperArm = 0.28f;
  float lowerArm = 0.26f;
  float hipWidth = 0.20f;
  float hipDrop = 0.05f;  // hip joints below the hips bone
  float upperLeg = 0.42f;
  float lowerLeg = 0.42f;
};

struct HumanoidSkeleton {
  std::array<Transform*, kHumanBoneCount> bones{};
  Transform* operator[](HumanBone b) const { return bones[static_cast<int>(b)]; }
};

// Creates the 17 bones under `root` (Hips first) in the rest pose described above.
HumanoidSkeleton BuildHumanoidSkeleton(World& world, Transform& root, const HumanoidProportions& p = {});

}  // namespace engine
