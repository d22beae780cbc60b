/*
 * Turns bone names into indices, IK goals into limb joints, and a set of body lengths into a
 * hierarchy of named child objects. The builder creates each parent before its children and
 * records every transform under its HumanBone value, so the result can be indexed by bone. The
 * objects take their names from the table that the name lookup searches, so both sides agree on
 * spelling.
 */
#include "platform/engine/anim/humanoid.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {

// Exact, case-sensitive match; the index can be cast to HumanBone because the table follows the
// enum. "Hand.L" gives 7.
int HumanBoneIndex(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (kHumanBoneNames[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

LimbChain LimbOf(IKGoal goal) {
  switch (goal) {
    case IKGoal::LeftFoot:
      return {HumanBone::UpperLegL, HumanBone::LowerLegL, HumanBone::FootL};
    case IKGoal::RightFoot:
      return {HumanBone::UpperLegR, HumanBone::LowerLegR, HumanBone::FootR};
    case IKGoal::LeftHand:
      return {HumanBone::UpperArmL, HumanBone::LowerArmL, HumanBone::HandL};
    // Leaves the switch for the last return, which also answers a value outside the enum.
    case IKGoal::RightHand:
      break;
  }
  return {HumanBone::UpperArmR, HumanBone::LowerArmR, HumanBone::HandR};
}

HumanoidSkeleton BuildHumanoidSkeleton(World& world, Transform& root, const HumanoidProportions& p) {
  HumanoidSkeleton s;
  // Only the position is set here, relative to the parent.
  auto make = [&](HumanBone bone, Transform* parent, Vec3 localPosition) {
    GameObject& o = world.CreateObject(std::string(HumanBoneName(bone)), parent);
    o.transform().SetLocalPosition(localPosition);
    s.bones[static_cast<std::size_t>(bone)] = &o.transform();
    return &o.transform();
  };
  Transform* hips = make(HumanBone::Hips, &root, {0, p.hipsHeight, 0});
  Transform* spine = make(HumanBone::Spine, hips, {0, p.spine, 0});
  Transform* chest = make(HumanBone::Chest, spine, {0, p.chest, 0});
  Transform* neck = make(HumanBone::Neck, chest, {0, p.neck, 0});
  make(HumanBone::Head, neck, {0, p.head, 0});

  const float sx = p.shoulderWidth * 0.5f;
  Transform* upperArmL = make(HumanBone::UpperArmL, chest, {-sx, p.shoulderHeight, 0});
  Transform* lowerArmL = make(HumanBone::LowerArmL, upperArmL, {0, -p.upperArm, 0});
  make(HumanBone::HandL, lowerArmL, {0, -p.lowerArm, 0});
  Transform* upperArmR = make(HumanBone::UpperArmR, chest, {sx, p.shoulderHeight, 0});
  Transform* lowerArmR = make(HumanBone::LowerArmR, upperArmR, {0, -p.upperArm, 0});
  make(HumanBone::HandR, lowerArmR, {0, -p.lowerArm, 0});

  // With the defaults an ankle ends up at 0.95 - 0.05 - 0.42 - 0.42 = 0.06 m above the root.
  const float hx = p.hipWidth * 0.5f;
  Transform* upperLegL = make(HumanBone::UpperLegL, hips, {-hx, -p.hipDrop, 0});
  Transform* lowerLegL = make(HumanBone::LowerLegL, upperLegL, {0, -p.upperLeg, 0});
  make(HumanBone::FootL, lowerLegL, {0, -p.lowerLeg, 0});
  Transform* upperLegR = make(HumanBone::UpperLegR, hips, {hx, -p.hipDrop, 0});
  Transform* lowerLegR = make(HumanBone::LowerLegR, upperLegR, {0, -p.upperLeg, 0});
  make(HumanBone::FootR, lowerLegR, {0, -p.lowerLeg, 0});
  return s;
}

}  // namespace engine
