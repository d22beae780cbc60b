// A humanoid ragdoll of 11 capsule parts and 10 limited joints, built as a bone hierarchy
// (hips -> chest -> head / upper arms -> lower arms; hips -> upper legs -> lower legs). Each part's
// object sits at its joint pivot, so an animation can turn the parts while they are kinematic; letting
// go (SetKinematic(false)) hands the body to physics with the velocities the animation gave it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

class World;
class Transform;
class GameObject;
class Rigidbody;
class CapsuleCollider;
class Joint;

enum class RagdollPart : int {
  Hips,
  Chest,
  Head,
  UpperArmL,
  LowerArmL,
  UpperArmR,
  LowerArmR,
  UpperLegL,
  LowerLegL,
  UpperLegR,
  LowerLegR,
};
inline constexpr std::size_t kRagdollPartCount = 11;
inline constexpr std::size_t kRagdollJointCount = 10;

// Object name of a part: "Hips", "Chest", "Head", "UpperArm_L", "LowerArm_L", ... "LowerLeg_R".
std::string_view RagdollPartName(RagdollPart part);

struct RagdollDef {
  std::string name = "Ragdoll";
  // Standing height; every size and offset scales with it (1.8 m is the reference figure).
  float height = 1.8f;
  // Shared out over the parts in human proportions.
  float totalMass = 70;
  // Root placement under the parent: the root sits between the feet.
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  // Start animated (every part kinematic) instead of limp.
  bool kinematic = false;
  int layer = 0;
  std::string tag = "Untagged";
};

struct Ragdoll {
  Ref<GameObject> root;
  std::array<Ref<Rigidbody>, kRagdollPartCount> bodies{};
  std::array<Ref<CapsuleCollider>, kRagdollPartCount> colliders{};
  // joints[i] joins part i + 1 to its parent part (the hips have none).
  std::array<Ref<Joint>, kRagdollJointCount> joints{};

  bool valid() const { return static_cast<bool>(root); }
  Rigidbody* body(RagdollPart part) const;
  Transform* part(RagdollPart part) const;
  // Every part kinematic (driven by animation) or dynamic (limp).
  void SetKinematic(bool kinematic) const;
  void SetVelocity(Vec3 v) const;
  float totalMass() const;
};

// Builds the ragdoll under `parent` (or at the top level). Needs a PhysicsWorld on the world.
Ragdoll BuildHumanoidRagdoll(World& world, Transform* parent, const RagdollDef& def = {});

}  // namespace engine
