/*
 * Builds a jointed capsule figure from a table of joint pivots and keeps references to its pieces
 * for later control. Building walks the table once, parents first: a row becomes an object under
 * its parent's object, gets a body and a capsule, and is then joined to the parent's body. Sizes,
 * offsets and masses are scaled from one reference figure. Afterwards the Ragdoll methods look a
 * body up by its part number or loop over the bodies, skipping empty references.
 */
#include "platform/engine/physics/ragdoll.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/joints.h"
#include "platform/engine/physics/rigidbody.h"

namespace engine {
namespace {

// The reference figure is 1.8 m tall, feet at y = 0, arms hanging, facing +Z. Each part's object sits
// at the joint it turns about; the capsule hangs off it along the bone.
struct PartSpec {
  RagdollPart part;
  int parent;     // index into the table, -1 for the root
  Vec3 localPos;  // from the parent part's pivot
  float radius;
  float height;
  int direction;
  // Measured from the part's own pivot: a forearm's -0.14 in Y hangs its capsule below the elbow.
  Vec3 center;
  float mass;  // kg of a 71 kg figure
};

constexpr float kReferenceHeight = 1.8f;
constexpr float kReferenceMass = 71.0f;

// Row order carries two rules. It matches the RagdollPart values, because Ragdoll::body() indexes
// arrays filled in row order by the part's number. A parent stands before its children, because
// the builder reads the parent's object and body while making the child. The masses add up to
// kReferenceMass, so a change to one has to be balanced in another or in the constant. Pivots add
// up along the chain: the head turns at 1.0 + 0.1 + 0.45 = 1.55 m.
const PartSpec kParts[kRagdollPartCount] = {
    {RagdollPart::Hips, -1, {0, 1.0f, 0}, 0.12f, 0.30f, 0, {0, 0, 0}, 12.5f},
    {RagdollPart::Chest, 0, {0, 0.1f, 0}, 0.15f, 0.48f, 1, {0, 0.22f, 0}, 17.5f},
    {RagdollPart::Head, 1, {0, 0.45f, 0}, 0.10f, 0.26f, 1, {0, 0.12f, 0}, 5.5f},
    {RagdollPart::UpperArmL, 1, {-0.24f, 0.35f, 0}, 0.05f, 0.30f, 1, {0, -0.14f, 0}, 2.5f},
    {RagdollPart::LowerArmL, 3, {0, -0.28f, 0}, 0.045f, 0.30f, 1, {0, -0.14f, 0}, 2.0f},
    {RagdollPart::UpperArmR, 1, {0.24f, 0.35f, 0}, 0.05f, 0.30f, 1, {0, -0.14f, 0}, 2.5f},
    {RagdollPart::LowerArmR, 5, {0, -0.28f, 0}, 0.045f, 0.30f, 1, {0, -0.14f, 0}, 2.0f},
    {RagdollPart::UpperLegL, 0, {-0.1f, -0.05f, 0}, 0.075f, 0.45f, 1, {0, -0.22f, 0}, 8.5f},
    {RagdollPart::LowerLegL, 7, {0, -0.45f, 0}, 0.06f, 0.46f, 1, {0, -0.24f, 0}, 4.75f},
    {RagdollPart::UpperLegR, 0, {0.1f, -0.05f, 0}, 0.075f, 0.45f, 1, {0, -0.22f, 0}, 8.5f},
    {RagdollPart::LowerLegR, 9, {0, -0.45f, 0}, 0.06f, 0.46f, 1, {0, -0.24f, 0}, 4.75f},
};

// Ball-like joints with twist and swing limits go to the spine, neck, shoulders and hips; elbows
// and knees get a hinge with a single axis. Left and right share a case because their axes and
// limits are identical.
Joint& AddPartJoint(GameObject& go, RagdollPart part, Rigidbody* parentBody) {
  switch (part) {
    case RagdollPart::Chest:
      return go.AddComponent<CharacterJoint>(CharacterJointDef{.connectedBody = parentBody,
                                                               .axis = {0, 1, 0},
                                                               .swingAxis = {1, 0, 0},
                                                               .lowTwistLimit = -20,
                                                               .highTwistLimit = 20,
                                                               .swing1Limit = 25,
                                                               .swing2Limit = 15});
    case RagdollPart::Head:
      return go.AddComponent<CharacterJoint>(CharacterJointDef{.connectedBody = parentBody,
                                                               .axis = {0, 1, 0},
                                                               .swingAxis = {1, 0, 0},
                                                               .lowTwistLimit = -40,
                                                               .highTwistLimit = 40,
                                                               .swing1Limit = 35,
                                                               .swing2Limit = 20});
    case RagdollPart::UpperArmL:
    case RagdollPart::UpperArmR:
      // The twist axis runs along the bone, away from the pivot: down for hanging arms and legs,
      // up for the chest and head.
      return go.AddComponent<CharacterJoint>(CharacterJointDef{.connectedBody = parentBody,
                                                               .axis = {0, -1, 0},
                                                               .swingAxis = {1, 0, 0},
                                                               .lowTwistLimit = -50,
                                                               .highTwistLimit = 50,
                                                               .swing1Limit = 80,
                                                               .swing2Limit = 60});
    case RagdollPart::UpperLegL:
    case RagdollPart::UpperLegR:
      return go.AddComponent<CharacterJoint>(CharacterJointDef{.connectedBody = parentBody,
                                                               .axis = {0, -1, 0},
                                                               .swingAxis = {1, 0, 0},
                                                               .lowTwistLimit = -20,
                                                               .highTwistLimit = 20,
                                                               .swing1Limit = 70,
                                                               .swing2Limit = 30});
    case RagdollPart::LowerArmL:
    case RagdollPart::LowerArmR:
      // Elbows fold forward (towards +Z), a negative turn about +X.
      return go.AddComponent<HingeJoint>(HingeJointDef{
          .connectedBody = parentBody, .axis = {1, 0, 0}, .useLimits = true, .limits = {-140, 2}});
    // A shin hangs along -Y, and a turn of +90 about +X carries it to -Z, behind a figure that
    // faces +Z. The knee's range is therefore the elbow's with the signs swapped.
    case RagdollPart::LowerLegL:
    case RagdollPart::LowerLegR:
    // The hips are the one part without a case; the builder never asks for their joint, as they
    // have no parent.
    default:
      // Knees fold backward.
      return go.AddComponent<HingeJoint>(HingeJointDef{
          .connectedBody = parentBody, .axis = {1, 0, 0}, .useLimits = true, .limits = {-2, 140}});
  }
}

}  // namespace

std::string_view RagdollPartName(RagdollPart part) {
  switch (part) {
    case RagdollPart::Hips:
      return "Hips";
    case RagdollPart::Chest:
      return "Chest";
    case RagdollPart::Head:
      return "Head";
    case RagdollPart::UpperArmL:
      return "UpperArm_L";
    case RagdollPart::LowerArmL:
      return "LowerArm_L";
    case RagdollPart::UpperArmR:
      return "UpperArm_R";
    case RagdollPart::LowerArmR:
      return "LowerArm_R";
    case RagdollPart::UpperLegL:
      return "UpperLeg_L";
    case RagdollPart::LowerLegL:
      return "LowerLeg_L";
    case RagdollPart::UpperLegR:
      return "UpperLeg_R";
    case RagdollPart::LowerLegR:
      return "LowerLeg_R";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, compilers can
  // warn about a new part that lacks a name.
  return "";
}

Ragdoll BuildHumanoidRagdoll(World& world, Transform* parent, const RagdollDef& def) {
  // A height of 0.9 gives s = 0.5, which puts the hips' pivot at 0.5 m. Zero, negative and NaN
  // heights fail the comparison and give the reference size.
  const float s = def.height > 0 ? def.height / kReferenceHeight : 1.0f;
  // Independent of the height. The default 70 kg gives 70 / 71, about 0.986, so the hips weigh
  // about 12.3 kg.
  const float massScale = (def.totalMass > 0 ? def.totalMass : kReferenceMass) / kReferenceMass;
  Ragdoll r;
  GameObject& root = world.CreateObject(def.name, parent);
  root.SetTag(def.tag);
  root.SetLayer(def.layer);
  // The root only places the figure and gets no body of its own. The size goes into the offsets
  // and capsules below, not into a scale on this transform.
  root.transform().SetLocalPosition(def.position);
  root.transform().SetLocalRotation(def.rotation);
  r.root = &root;

  GameObject* objects[kRagdollPartCount] = {};
  for (std::size_t i = 0; i < kRagdollPartCount; ++i) {
    const PartSpec& p = kParts[i];
    Transform* parentT = p.parent < 0 ? &root.transform() : &objects[p.parent]->transform();
    GameObject& go = world.CreateObject(std::string(RagdollPartName(p.part)), parentT);
    go.SetTag(def.tag);
    go.SetLayer(def.layer);
    // Set before the components are added, so that they find the object already at its final pose.
    go.transform().SetLocalPosition(p.localPos * s);
    objects[i] = &go;
    Rigidbody& body =
        go.AddComponent<Rigidbody>(RigidbodyDef{.mass = p.mass * massScale, .isKinematic = def.kinematic});
    CapsuleCollider& col =
        go.AddComponent<CapsuleCollider>(p.radius * s, p.height * s, p.direction, p.center * s);
    r.bodies[i] = &body;
    r.colliders[i] = &col;
    // Comes after the part's own body is added, and the parent's body exists from an earlier row.
    // Row 0 must be skipped, since i - 1 would wrap around; row 4, the left forearm, fills
    // joints[3] and connects to bodies[3].
    if (p.parent >= 0)
      r.joints[i - 1] = &AddPartJoint(go, p.part, r.bodies[static_cast<std::size_t>(p.parent)].get());
  }
  return r;
}

// The index is not range-checked, so part must be one of the enumerators. The result is null when
// the reference is empty.
Rigidbody* Ragdoll::body(RagdollPart part) const {
  return bodies[static_cast<std::size_t>(part)].get();
}

Transform* Ragdoll::part(RagdollPart p) const {
  Rigidbody* b = body(p);
  return b ? &b->transform() : nullptr;
}

// Bodies switch one after another, and one already in the wanted mode is left untouched by
// Rigidbody::SetKinematic.
void Ragdoll::SetKinematic(bool kinematic) const {
  for (const auto& b : bodies)
    if (b) b->SetKinematic(kinematic);
}

// Giving the parts one common linear velocity launches the figure as a whole, without pulling at
// the joints. Spin is left as it was, and built kinematic bodies ignore the call.
void Ragdoll::SetVelocity(Vec3 v) const {
  for (const auto& b : bodies)
    if (b) b->SetVelocity(v);
}

// Added up from the bodies' current masses, so a later SetMass on a part is included.
float Ragdoll::totalMass() const {
  float m = 0;
  for (const auto& b : bodies)
    if (b) m += b->mass();
  return m;
}

}  // namespace engine
