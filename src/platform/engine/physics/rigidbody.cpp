/*
 * Turns gameplay calls on a rigidbody into operations on its Bullet body. def_ holds the wanted
 * settings and outlives enabling and disabling, while state_ leads to the Bullet side and is
 * usable only while the component is registered with a PhysicsWorld. Built() stands in front of
 * nearly every access to the body: it flushes the world and tells whether there is a body. Without
 * one, settings stay in def_, velocities wait in the pending fields, poses go to the transform and
 * forces are dropped. Bullet places a body by its centre of mass, so poses are converted to and
 * from the object's origin.
 */
#include "platform/engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/detail/bullet_convert.h"
#include "platform/engine/physics/detail/world_impl.h"

namespace engine {
namespace {

using detail::Bt;
using detail::Gl;

using detail::Finite;

// Starts at 1 because a serial_ of 0 means that none has been given yet.
std::uint32_t NextSerial() {
  static std::uint32_t next = 1;
  return next++;
}

std::string Describe(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof(buf), "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buf;
}

}  // namespace

// The comparison is written as !(mass > 0) so that NaN is caught as well; infinity is caught by
// Finite. Construction still succeeds, with a mass of 1.
Rigidbody::Rigidbody(const RigidbodyDef& def) : def_(def) {
  if (!(def_.mass > 0) || !Finite(def_.mass)) {
    Log::Error("Rigidbody: refused mass " + std::to_string(def_.mass) + "; using 1");
    def_.mass = 1;
  }
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  // Given at the first enabling and kept through later ones, so a body that is switched off and on
  // keeps its number.
  if (serial_ == 0) serial_ = NextSerial();
  world_ = PhysicsWorld::Of(world());
  if (!world_) {
    Log::Error(
        "Rigidbody on '" + gameObject().name() +
        "': the world has no PhysicsWorld system (world.AddSystem<PhysicsWorld>()); the body does nothing");
    return;
  }
  world_->impl().RegisterBody(*this);
}

void Rigidbody::OnDisable() {
  // Must precede clearing world_, which is the way to the registry. It is null here if enabling
  // found no physics system.
  if (world_) world_->impl().UnregisterBody(*this);
  world_ = nullptr;
}

// Flushing can change what state_ holds, so state_ and its body are tested again afterwards.
// Callers likewise take state_ and references into it after this call, not before.
bool Rigidbody::Built() const {
  if (!world_ || !state_) return false;
  world_->impl().Flush();
  return state_ && state_->body;
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float mass) {
  if (!(mass > 0) || !Finite(mass)) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': SetMass refused " + std::to_string(mass));
    return;
  }
  def_.mass = mass;
  // Mass, like the centre-of-mass mode, only marks the body dirty instead of applying settings at
  // once; mass() returns the new value immediately. This relies on state_ being set only while
  // world_ is.
  if (state_) world_->impl().MarkBodyDirty(*state_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (def_.isKinematic == kinematic) return;
  def_.isKinematic = kinematic;
  if (!Built()) return;
  detail::WorldImpl& w = world_->impl();
  detail::BodyState& b = *state_;
  // Bullet sorts a body as dynamic or not when it is added to the world, so the switch is made
  // while the body is outside and it is added again at the end.
  w.RemoveBodyFromWorld(b);
  // A body let go keeps the velocity its animation gave it; one taken over starts from its transform.
  btVector3 v = b.body->getLinearVelocity();
  // Both velocities are read before the new settings are applied, so that whatever these do to the
  // motion cannot lose them.
  btVector3 av = b.body->getAngularVelocity();
  w.ApplyBodySettings(b);
  if (kinematic) {
    // Taking the present pose as the last one keeps the first kinematic step from seeing travel
    // from an older pose. Recording the pose version marks the transform as already in step with
    // the body.
    b.lastPos = transform().position();
    b.lastRot = transform().rotation();
    b.syncedVersion = transform().poseVersion();
  } else {
    b.body->setLinearVelocity(v);
    b.body->setAngularVelocity(av);
    b.syncedVersion = transform().poseVersion();
  }
  w.AddBodyToWorld(b);
}

void Rigidbody::SetUseGravity(bool use) {
  // Stored before the check, so the value is also there for a body built later.
  def_.useGravity = use;
  if (!Built()) return;
  world_->impl().ApplyBodySettings(*state_);
}

void Rigidbody::SetDrag(float drag) {
  if (!Finite(drag) || drag < 0) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': SetDrag refused " + std::to_string(drag));
    return;
  }
  def_.drag = drag;
  if (Built()) world_->impl().ApplyBodySettings(*state_);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!Finite(drag) || drag < 0) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': SetAngularDrag refused " + std::to_string(drag));
    return;
  }
  def_.angularDrag = drag;
  if (Built()) world_->impl().ApplyBodySettings(*state_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  def_.constraints = constraints;
  if (Built()) world_->impl().ApplyBodySettings(*state_);
}

void Rigidbody::SetContinuousCollision(bool on) {
  def_.continuousCollision = on;
  if (Built()) world_->impl().ApplyBodySettings(*state_);
}

void Rigidbody::SetAutomaticCenterOfMass(bool automatic) {
  if (def_.automaticCenterOfMass == automatic) return;
  def_.automaticCenterOfMass = automatic;
  if (state_) world_->impl().MarkBodyDirty(*state_);
}

// Zero, the object's origin, until the body is built.
Vec3 Rigidbody::centerOfMass() const {
  return Built() ? state_->com : Vec3(0);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (!Built()) return transform().position();
  return Gl(state_->body->getCenterOfMassPosition());
}

// ---------------------------------------------------------------- velocities and pose

Vec3 Rigidbody::velocity() const {
  return Built() ? Gl(state_->body->getLinearVelocity()) : pendingVelocity_;
}

// A velocity set before the body exists is kept and read back by velocity(). A built kinematic
// body ignores it, as its motion comes from its transform.
void Rigidbody::SetVelocity(Vec3 v) {
  if (!Finite(v)) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': SetVelocity refused a non-finite velocity " +
               Describe(v));
    return;
  }
  if (!Built()) {
    pendingVelocity_ = v;
    return;
  }
  if (state_->kinematic) return;
  state_->body->setLinearVelocity(Bt(v));
  // Bullet does not move a sleeping body, so a real velocity has to wake it. Zero leaves a sleeper
  // asleep.
  if (v != Vec3(0)) state_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return Built() ? Gl(state_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (!Finite(w)) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': SetAngularVelocity refused a non-finite value " +
               Describe(w));
    return;
  }
  if (!Built()) {
    pendingAngularVelocity_ = w;
    return;
  }
  if (state_->kinematic) return;
  state_->body->setAngularVelocity(Bt(w));
  if (w != Vec3(0)) state_->body->activate(true);
}

// Linear velocity plus spin crossed with the offset from the centre of mass: a spin of (0, 2, 0)
// at offset (3, 0, 0) adds (0, 0, -6). Before the body is built only the pending linear velocity
// is returned.
Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  if (!Built()) return pendingVelocity_;
  btRigidBody& b = *state_->body;
  return Gl(b.getVelocityInLocalPoint(Bt(worldPoint) - b.getCenterOfMassPosition()));
}

Vec3 Rigidbody::position() const {
  if (!Built()) return transform().position();
  const btTransform& t = state_->body->getWorldTransform();
  // Steps back from the centre of mass to the object's origin. With com (0, 1, 0), a quarter turn
  // about +Z and the body at (0, 5, 0), the rotated com is (-1, 0, 0) and the object is at (1, 5,
  // 0).
  return Gl(t.getOrigin()) - Gl(t.getRotation()) * state_->com;
}

Quat Rigidbody::rotation() const {
  if (!Built()) return transform().rotation();
  return Gl(state_->body->getWorldTransform().getRotation());
}

// A null p or r keeps that half of the pose as the body has it now. The transform is written
// first, so the call also works without a body. what is the public method's name for the error
// line.
void Rigidbody::Teleport(const Vec3* p, const Quat* r, const char* what) {
  if ((p && !Finite(*p)) || (r && !Finite(*r))) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': " + what + " refused a non-finite value" +
               (p ? " " + Describe(*p) : std::string()));
    return;
  }
  Transform& t = transform();
  Vec3 pos = p ? *p : position();
  Quat rot = r ? glm::normalize(*r) : rotation();
  t.SetPositionAndRotation(pos, rot);
  if (!Built()) return;
  detail::BodyState& b = *state_;
  btTransform pose(Bt(rot), Bt(detail::ComWorld(pos, rot, b.com)));
  b.body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the step between these two transforms, so
  // setting both makes the jump count as no motion.
  b.body->setInterpolationWorldTransform(pose);
  if (b.kinematic) {
    // A leftover velocity would push bodies touching the new place. A dynamic body keeps its
    // velocity through the jump.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    b.body->activate(true);
  }
  // Refreshes the broadphase box now; otherwise queries before the next step would look for the
  // body at its old place.
  world_->impl().dynamics->updateSingleAabb(b.body);
  // Read after the transform was written, so this write is not taken for a fresh gameplay move,
  // and a kinematic body has no travel left to make.
  b.syncedVersion = t.poseVersion();
  b.lastPos = t.position();
  b.lastRot = t.rotation();
}

void Rigidbody::SetPosition(Vec3 p) {
  Teleport(&p, nullptr, "SetPosition");
}
void Rigidbody::SetRotation(Quat r) {
  Teleport(nullptr, &r, "SetRotation");
}

void Rigidbody::MovePosition(Vec3 p) {
  if (!def_.isKinematic) return Teleport(&p, nullptr, "MovePosition");
  if (!Finite(p)) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': MovePosition refused a non-finite position " +
               Describe(p));
    return;
  }
  // Writes only the transform and leaves lastPos and syncedVersion alone. That difference is what
  // the next step turns into travel that pushes other bodies.
  transform().SetPosition(p);
}

void Rigidbody::MoveRotation(Quat r) {
  if (!def_.isKinematic) return Teleport(nullptr, &r, "MoveRotation");
  if (!Finite(r)) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': MoveRotation refused a non-finite rotation");
    return;
  }
  transform().SetRotation(r);
}

// ---------------------------------------------------------------- sleep

void Rigidbody::Sleep() {
  if (!Built() || state_->kinematic) return;
  btRigidBody& b = *state_->body;
  // Cleared first, so the body does not resume its old motion when something wakes it.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (Built() && !state_->kinematic) state_->body->activate(true);
}

bool Rigidbody::isSleeping() const {
  return Built() && !state_->kinematic && state_->body->getActivationState() == ISLAND_SLEEPING;
}

// ---------------------------------------------------------------- forces

void Rigidbody::ApplyForce(Vec3 force, ForceMode mode, const Vec3* at, const char* what) {
  if (!Finite(force) || (at && !Finite(*at))) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': " + what + " refused a non-finite " +
               (Finite(force) ? "position " + Describe(*at) : "force " + Describe(force)));
    return;
  }
  if (!Built() || state_->kinematic || force == Vec3(0)) return;
  btRigidBody& b = *state_->body;
  // Bullet expects the point as an offset from the centre of mass, in world axes.
  const btVector3 rel = at ? Bt(*at) - b.getCenterOfMassPosition() : btVector3(0, 0, 0);
  const float mass = def_.mass;
  switch (mode) {
    case ForceMode::Force:
      at ? b.applyForce(Bt(force), rel) : b.applyCentralForce(Bt(force));
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on 4 kg
      // becomes a force of 12. Forces build up until the next step, while impulses change the
      // velocity at once.
      at ? b.applyForce(Bt(force * mass), rel) : b.applyCentralForce(Bt(force * mass));
      break;
    case ForceMode::Impulse:
      at ? b.applyImpulse(Bt(force), rel) : b.applyCentralImpulse(Bt(force));
      break;
    case ForceMode::VelocityChange:
      at ? b.applyImpulse(Bt(force * mass), rel) : b.applyCentralImpulse(Bt(force * mass));
      break;
  }
  b.activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  ApplyForce(force, mode, nullptr, "AddForce");
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
  // Passed on unrotated, so that the error line shows the caller's numbers and not what the
  // rotation made of them.
  if (!Finite(localForce)) return ApplyForce(localForce, mode, nullptr, "AddRelativeForce");
  ApplyForce(rotation() * localForce, mode, nullptr, "AddRelativeForce");
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
  ApplyForce(force, mode, &worldPosition, "AddForceAtPosition");
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!Finite(torque)) {
    Log::Error("Rigidbody on '" + gameObject().name() + "': AddTorque refused a non-finite torque " +
               Describe(torque));
    return;
  }
  if (!Built() || state_->kinematic || torque == Vec3(0)) return;
  btRigidBody& b = *state_->body;
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(Bt(torque));
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(Bt(torque));
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Mass-free modes change the angular velocity by the given amount, whatever the inertia.
      btVector3 dw = Bt(torque) * b.getAngularFactor();
      // An acceleration is turned into one step's worth of spin: 10 rad/s² with a step of 0.02 s
      // adds 0.2 rad/s.
      if (mode == ForceMode::Acceleration) dw *= world_->impl().fixedDt;
      b.setAngularVelocity(b.getAngularVelocity() + dw);
      break;
    }
  }
  b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!Finite(force) || !Finite(center) || !Finite(radius) || !Finite(upwardsModifier)) {
    Log::Error("Rigidbody on '" + gameObject().name() +
               "': AddExplosionForce refused a non-finite input (force " + std::to_string(force) +
               ", centre " + Describe(center) + ", radius " + std::to_string(radius) + ")");
    return;
  }
  if (!Built() || state_->kinematic) return;
  const Vec3 bodyCenter = worldCenterOfMass();
  const float distance = glm::length(bodyCenter - center);
  float scale = 1;
  if (radius > 0) {
    // At exactly the radius the scale is 0, and beyond it the body is left alone, without being
    // woken.
    if (distance > radius) return;
    scale = 1 - distance / radius;
  }
  // Only the direction uses the lowered centre; the falloff keeps the real distance. With force
  // 500, radius 10, the centre at the origin, the body at (3, 0, 0) and a modifier of 4, the scale
  // is 0.7 and the direction (0.6, 0.8, 0), giving (210, 280, 0).
  const Vec3 dir = Normalize(bodyCenter - (center - Vec3(0, upwardsModifier, 0)));
  ApplyForce(dir * (force * scale), mode, nullptr, "AddExplosionForce");
}

}  // namespace engine
