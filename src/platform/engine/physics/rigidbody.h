// A rigid body: makes its object (and the colliders on it and its children that have no nearer
// rigidbody) move under forces, contacts and joints. The physics step writes the object's transform;
// a gameplay write to the transform of a dynamic body teleports the body, and a kinematic body
// follows its transform every step, pushing the dynamic bodies in its way.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/physics/physics_types.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyState;
struct WorldAccess;
}  // namespace detail

struct RigidbodyDef {
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  // Linear and angular damping per second, as in v *= 1 / (1 + drag * dt) each step.
  float drag = 0;
  float angularDrag = 0.05f;
  // Centre of mass from the colliders' volumes, or at the object's origin.
  bool automaticCenterOfMass = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  // Swept collision for fast, small bodies (projectiles).
  bool continuousCollision = false;
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  explicit Rigidbody(const RigidbodyDef& def);
  ~Rigidbody() override;

  float mass() const { return def_.mass; }
  // Refused (with an error line) unless finite and > 0.
  void SetMass(float mass);
  bool isKinematic() const { return def_.isKinematic; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return def_.useGravity; }
  void SetUseGravity(bool use);
  float drag() const { return def_.drag; }
  void SetDrag(float drag);
  float angularDrag() const { return def_.angularDrag; }
  void SetAngularDrag(float drag);
  RigidbodyConstraints constraints() const { return def_.constraints; }
  void SetConstraints(RigidbodyConstraints constraints);
  bool continuousCollision() const { return def_.continuousCollision; }
  void SetContinuousCollision(bool on);

  bool automaticCenterOfMass() const { return def_.automaticCenterOfMass; }
  void SetAutomaticCenterOfMass(bool automatic);
  // In the object's local frame (metres, unscaled axes).
  Vec3 centerOfMass() const;
  Vec3 worldCenterOfMass() const;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vec3 w);
  // Velocity of a world point moving with the body.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  // The object's pose as the body sees it.
  Vec3 position() const;
  Quat rotation() const;
  // Teleports: the body (dynamic or kinematic) jumps there without pushing anything.
  void SetPosition(Vec3 p);
  void SetRotation(Quat r);
  // Kinematic bodies travel there during the next step (pushing what is in the way); dynamic
  // bodies are teleported.
  void MovePosition(Vec3 p);
  void MoveRotation(Quat r);

  void Sleep();
  void WakeUp();
  bool isSleeping() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `center`, at its centre of mass, with `force` falling linearly to zero
  // at `radius` (bodies farther away are untouched; a radius <= 0 pushes at full force at any
  // distance). The push seems to come from `upwardsModifier` metres below `center`, which lifts bodies.
  void AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // The world this body is registered with, or null when inactive or when the world has no
  // PhysicsWorld system.
  PhysicsWorld* physicsWorld() const { return world_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::WorldAccess;
  bool Built() const;
  void ApplyForce(Vec3 force, ForceMode mode, const Vec3* at, const char* what);
  void Teleport(const Vec3* p, const Quat* r, const char* what);

  RigidbodyDef def_{};
  Vec3 pendingVelocity_{0};
  Vec3 pendingAngularVelocity_{0};
  std::uint32_t serial_ = 0;
  PhysicsWorld* world_ = nullptr;
  detail::BodyState* state_ = nullptr;
};

}  // namespace engine
