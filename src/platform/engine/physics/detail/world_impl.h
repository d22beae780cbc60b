// Internal to the physics module: the state behind PhysicsWorld and its components. Only the
// physics .cpp files include this; Bullet types are forward-declared (the .cpp files include Bullet).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/joints.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"

class btCollisionObject;
class btRigidBody;
class btCollisionShape;
class btCompoundShape;
class btSphereShape;
class btTypedConstraint;
class btPersistentManifold;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {
class GameObject;
}  // namespace engine

namespace engine::detail {

struct BodyState;
struct ColliderState;
struct JointState;

enum class RecordKind : std::uint8_t { Body, Static, Trigger };

// The user pointer of every collision object we put into Bullet.
struct CollisionRecord {
  RecordKind kind = RecordKind::Static;
  BodyState* body = nullptr;          // the body, or the body a trigger rides on
  ColliderState* collider = nullptr;  // static colliders and triggers
  int layer = 0;
  // A body's own record: whether it has solid colliders and is dynamic, kept here for the pair filter
  // (Bullet asks it for every overlap it finds), refreshed whenever either changes.
  bool solid = false;
  bool dynamic = false;
};

struct ColliderState {
  Collider* collider = nullptr;
  std::uint32_t serial = 0;
  std::uint32_t registration = 0;
  bool inDirtyList = false;
  bool shapeDirty = true;
  bool isTrigger = false;
  BodyState* owner = nullptr;
  btCollisionShape* shape = nullptr;    // owned
  btCollisionObject* object = nullptr;  // owned: static colliders and triggers have their own
  CollisionRecord record;
  // Pose in the owner's centre-of-mass frame.
  Vec3 relPos{0};
  Quat relRot{1, 0, 0, 0};
  float volume = 0;
  std::uint32_t syncedVersion = 0;  // static colliders: poseVersion last seen
};

struct BodyState {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  std::uint32_t serial = 0;
  btRigidBody* body = nullptr;          // owned
  btCompoundShape* compound = nullptr;  // owned, used unless `direct`
  std::vector<ColliderState*> solids;   // compound child order
  std::vector<ColliderState*> triggers;
  std::vector<JointState*> joints;  // joints acting on this body, either side
  CollisionRecord record;
  Vec3 com{0};  // centre of mass in the object's frame
  Vec3 inertia{1};
  bool direct = false;  // the single collider's shape is the body's shape
  bool dirty = true;
  bool inDirtyList = false;
  bool inWorld = false;
  bool kinematic = false;
  bool wasActive = true;
  int depth = 0;
  std::uint32_t syncedVersion = 0;  // poseVersion after our last write or read
  Vec3 lastPos{0};
  Quat lastRot{1, 0, 0, 0};
  Vec3 prevVelocity{0};
};

struct JointState {
  Joint* joint = nullptr;
  std::uint32_t serial = 0;
  btTypedConstraint* constraint = nullptr;  // owned
  BodyState* self = nullptr;
  BodyState* connected = nullptr;
  bool active = false;
  bool inDirtyList = false;
  bool framesCaptured = false;
  bool reportedMissingBody = false;
  // Joint frames in the objects' local spaces (the connected one in world space without a body).
  Vec3 selfPos{0};
  Quat selfRot{1, 0, 0, 0};
  Vec3 connPos{0};
  Quat connRot{1, 0, 0, 0};
};

// Friend access to the components' private state.
struct WorldAccess {
  static detail::BodyState*& State(Rigidbody& r) { return r.state_; }
  static PhysicsWorld*& World(Rigidbody& r) { return r.world_; }
  static const RigidbodyDef& Def(const Rigidbody& r) { return r.def_; }
  static Vec3& PendingVelocity(Rigidbody& r) { return r.pendingVelocity_; }
  static Vec3& PendingAngularVelocity(Rigidbody& r) { return r.pendingAngularVelocity_; }
  static std::uint32_t Serial(const Rigidbody& r) { return r.serial_; }

  static detail::ColliderState*& State(Collider& c) { return c.state_; }
  static PhysicsWorld*& World(Collider& c) { return c.world_; }
  static std::uint32_t Serial(const Collider& c) { return c.serial_; }
  static Vec3 Size(const Collider& c) { return c.size_; }
  static float Radius(const Collider& c) { return c.radius_; }
  static float Height(const Collider& c) { return c.height_; }
  static int Direction(const Collider& c) { return c.direction_; }

  static detail::JointState*& State(Joint& j) { return j.state_; }
  static PhysicsWorld*& World(Joint& j) { return j.world_; }
  static std::uint32_t Serial(const Joint& j) { return j.serial_; }
  static bool WantsConnected(const Joint& j) { return j.wantsConnected_; }
  static void SetConnectedAnchorValue(Joint& j, Vec3 a) { j.connectedAnchor_ = a; }
  static Vec3 SwingAxis(const Joint& j) { return j.swingAxis_; }
  static bool UseLimits(const Joint& j) { return j.useLimits_; }
  static JointLimits Limits(const Joint& j) { return j.limits_; }
  static std::array<float, 4> Cone(const Joint& j) {
    return {j.lowTwist_, j.highTwist_, j.swing1_, j.swing2_};
  }
  static std::array<float, 4> Spring(const Joint& j) {
    return {j.spring_, j.damper_, j.minDistance_, j.maxDistance_};
  }
};

struct TouchPair {
  std::uint64_t key = 0;  // creation serials of the two colliders, lower first
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  bool trigger = false;
};

struct ScanEntry {
  std::uint64_t key = 0;
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  const btPersistentManifold* manifold = nullptr;
  bool aIsBody0 = true;
};

struct PendingEvent {
  bool enter = true;
  bool trigger = false;
  Collider* a = nullptr;
  Collider* b = nullptr;
  std::uint32_t regA = 0, regB = 0;
  std::uint32_t contactStart = 0;  // a's view; b's view follows it
  std::uint32_t contactCount = 0;
  Vec3 relVelA{0};  // b's velocity minus a's
  Vec3 impulseA{0};
};

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld& owner, const PhysicsSettings& settings);
  ~WorldImpl();

  // ---- registration (components call these from OnEnable / OnDisable / setters)
  void RegisterBody(Rigidbody& r);
  void UnregisterBody(Rigidbody& r);
  void MarkBodyDirty(BodyState& b);
  void RegisterCollider(Collider& c);
  void UnregisterCollider(Collider& c);
  void MarkColliderDirty(ColliderState& c);
  void RegisterJoint(Joint& j);
  void UnregisterJoint(Joint& j);
  void MarkJointDirty(JointState& j);

  // Builds whatever changed since the last step or query.
  void Flush() {
    if (dirty) FlushSlow();
  }
  void FlushSlow();

  // ---- building (physics_world.cpp)
  void ResolveCollider(ColliderState& c);
  void DetachCollider(ColliderState& c);
  void BuildShape(ColliderState& c);
  void RebuildBody(BodyState& b);
  void ApplyBodySettings(BodyState& b);
  void AddBodyToWorld(BodyState& b);
  void RemoveBodyFromWorld(BodyState& b);
  void PlaceTriggers(BodyState& b);
  void BuildJoint(JointState& j);
  void DestroyConstraint(JointState& j);
  void RefilterAll();
  void PurgePairs(ColliderState& c);
  BodyState* FindOwner(Collider& c) const;

  // ---- stepping (physics_step.cpp)
  void Step(float dt);
  void SyncBeforeStep(float dt);
  std::uint32_t seenLayerChanges = 0;
  void ApplySprings(float dt);
  void SyncAfterStep();
  void GatherContacts();
  void EmitEvent(const TouchPair& p, bool enter, const ScanEntry* source);
  void Deliver();
  bool ShouldCollide(const CollisionRecord& a, const CollisionRecord& b) const;
  ColliderState* ColliderOf(const CollisionRecord& r, int childIndex) const;

  PhysicsWorld* owner;
  PhysicsSettings settings;
  float fixedDt = 0.02f;
  std::array<std::uint32_t, 32> matrix{};

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btSphereShape> querySphere;
  std::unique_ptr<btCollisionObject> queryObject;

  std::vector<std::unique_ptr<BodyState>> ownedBodies;
  std::vector<std::unique_ptr<ColliderState>> ownedColliders;
  std::vector<std::unique_ptr<JointState>> ownedJoints;
  std::vector<BodyState*> bodies;       // sync order: parents before children
  std::vector<ColliderState*> statics;  // colliders with their own collision object
  std::vector<JointState*> joints;
  std::vector<ColliderState*> dirtyColliders;
  std::vector<BodyState*> dirtyBodies;
  std::vector<JointState*> dirtyJoints;
  std::vector<btCollisionShape*> retiredShapes;
  std::vector<Collider*> scratchColliders;
  bool dirty = false;
  bool orderDirty = false;
  bool refilter = false;
  std::uint32_t nextRegistration = 1;

  // Contacts.
  std::vector<ScanEntry> scan;
  std::vector<std::uint64_t> lastScanKeys;
  std::vector<ScanEntry> sorted;
  std::vector<TouchPair> touching;  // sorted by key
  std::vector<TouchPair> nextTouching;
  std::vector<PendingEvent> exits;
  std::vector<PendingEvent> enters;
  std::vector<ContactPoint> contactBuffer;
  bool forceDiff = false;
  bool delivering = false;
};

// Conversions between Bullet's frame of a body (its centre of mass) and the object's.
inline Vec3 ComWorld(Vec3 objectPos, Quat objectRot, Vec3 com) {
  return objectPos + objectRot * com;
}

inline bool Finite(float v) {
  return v - v == 0;
}
inline bool Finite(Vec3 v) {
  return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
inline bool Finite(Quat q) {
  return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

}  // namespace engine::detail
