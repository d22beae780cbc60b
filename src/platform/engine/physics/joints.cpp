// Joint components and their Bullet constraints. Bullet's first body is the connected one (or the
// fixed world body), the second is ours, so its angles read as our rotation relative to the other.
#include "platform/engine/physics/joints.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/core/check.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/detail/bullet_convert.h"
#include "platform/engine/physics/detail/world_impl.h"

namespace engine {
namespace {

using detail::Bt;
using detail::Gl;

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Bullet's cone solver misbehaves on a cone that is (nearly) closed.
constexpr float kMinSwingRadians = 0.05f;

// Counts from 1, so a serial_ of 0 can mean "not numbered yet" in Joint::OnEnable.
std::uint32_t NextSerial() {
  static std::uint32_t next = 1;
  return next++;
}

const char* KindName(JointKind k) {
  switch (k) {
    case JointKind::Fixed:
      return "FixedJoint";
    case JointKind::Hinge:
      return "HingeJoint";
    case JointKind::Character:
      return "CharacterJoint";
    case JointKind::Point:
      return "PointJoint";
    case JointKind::Spring:
      return "SpringJoint";
  }
  return "Joint";
}

// Returns the unit axis, or the fallback when Normalize yields the zero vector, so later maths has
// a real direction to work with.
Vec3 SafeAxis(Vec3 a, Vec3 fallback) {
  Vec3 n = Normalize(a);
  return n == Vec3(0) ? fallback : n;
}

// Rotation whose column `primary` is `main` and whose next column is as close to `second` as can be.
Quat Basis(Vec3 main, Vec3 second, int primary) {
  Vec3 p = SafeAxis(main, Vec3(1, 0, 0));
  // Removes the part of `second` that lies along p, leaving a perpendicular remainder.
  Vec3 s = second - glm::dot(second, p) * p;
  // A tiny remainder means `second` was parallel to p or zero, and normalizing it would give
  // garbage. A world axis not close to p stands in: for p = (1, 0, 0), p.x is not below 0.9, so Y
  // is used.
  if (glm::length(s) < 1e-4f) {
    Vec3 other = std::abs(p.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    s = other - glm::dot(other, p) * p;
  }
  s = glm::normalize(s);
  glm::mat3 m;
  if (primary == 0) {  // x = main, y = second
    m[0] = p;
    m[1] = s;
    // The cross product order keeps the matrix right-handed, which quat_cast needs. In the other
    // branch main = Y and second = X give z = (0, 1, 0), x = (1, 0, 0), y = (0, 0, -1).
    m[2] = glm::cross(p, s);
  } else {  // z = main, x = second
    m[2] = p;
    m[0] = s;
    m[1] = glm::cross(p, s);
  }
  return glm::normalize(glm::quat_cast(m));
}

// Divides per component but leaves a component alone where the scale is zero: (2, 3, 4) by (2, 0,
// 1) gives (1, 3, 4) instead of an infinity.
Vec3 SafeDivide(Vec3 v, Vec3 s) {
  return {s.x != 0 ? v.x / s.x : v.x, s.y != 0 ? v.y / s.y : v.y, s.z != 0 ? v.z / s.z : v.z};
}

}  // namespace

// ---------------------------------------------------------------- building (world side)

namespace detail {

// Undoes BuildJoint and leaves the captured frames alone. It also works on a state that was never
// built, since every pointer is checked first. Waking the bodies has to come before self and
// connected are cleared.
void WorldImpl::DestroyConstraint(JointState& js) {
  // Whatever the joint held must not stay asleep in mid-air.
  if (js.self && js.self->body && !js.self->kinematic) js.self->body->activate(true);
  if (js.connected && js.connected->body && !js.connected->kinematic) js.connected->body->activate(true);
  // Springs have no constraint, so this can be null on an active joint. Bullet's world keeps a raw
  // pointer, so removal must precede the delete.
  if (js.constraint) {
    dynamics->removeConstraint(js.constraint);
    delete js.constraint;
    js.constraint = nullptr;
  }
  auto erase = [&](BodyState* b) {
    if (!b) return;
    auto it = std::find(b->joints.begin(), b->joints.end(), &js);
    if (it != b->joints.end()) b->joints.erase(it);
  };
  erase(js.self);
  erase(js.connected);
  js.self = nullptr;
  js.connected = nullptr;
  js.active = false;
}

// Rebuilds from scratch: tears down the old constraint, finds both bodies, captures frames if
// needed, then creates and links the new one. Each early return leaves the joint inactive and in
// no body's list, so a later call can simply try again.
void WorldImpl::BuildJoint(JointState& js) {
  DestroyConstraint(js);
  Joint& joint = *js.joint;
  Rigidbody* selfRb = joint.gameObject().GetComponent<Rigidbody>();
  BodyState* self = selfRb ? WorldAccess::State(*selfRb) : nullptr;
  if (!self || !self->body) {
    // Reports once per spell without a body; finding one clears the flag, so losing it again is
    // reported anew.
    if (!js.reportedMissingBody) {
      js.reportedMissingBody = true;
      WF_ASSERT(false, std::string(KindName(joint.kind())) + " on '" + joint.gameObject().name() +
                           "' has no enabled Rigidbody on its object");
      Log::Error(std::string(KindName(joint.kind())) + " on '" + joint.gameObject().name() +
                 "' needs an enabled Rigidbody on the same object; the joint does nothing until it has one");
    }
    return;
  }
  js.reportedMissingBody = false;
  Rigidbody* connRb = joint.connectedBody();
  BodyState* conn = nullptr;
  // Tells a joint meant for the world from one whose connected body has gone. Without this check
  // the second kind would be pinned to the world instead of doing nothing.
  if (WorldAccess::WantsConnected(joint)) {
    if (!connRb) return;  // the connected body is gone
    conn = WorldAccess::State(*connRb);
    if (!conn || !conn->body) return;  // it comes back when the body is enabled again
    if (conn == self) {
      Log::Error(std::string(KindName(joint.kind())) + " on '" + joint.gameObject().name() +
                 "' is connected to its own body; the joint does nothing");
      return;
    }
  }

  // The poses at this moment define the joint's rest pose. Rebuilds for limits or collision keep
  // these frames, so a bent hinge does not take its current angle as the new zero. It comes after
  // the body checks, so a failed build captures nothing.
  if (!js.framesCaptured) {
    js.framesCaptured = true;
    Transform& st = selfRb->transform();
    const Vec3 sPos = st.position();
    const Quat sRot = st.rotation();
    Quat basis(1, 0, 0, 0);
    if (joint.kind() == JointKind::Hinge) basis = Basis(joint.axis(), WorldAccess::SwingAxis(joint), 2);
    if (joint.kind() == JointKind::Character) basis = Basis(joint.axis(), WorldAccess::SwingAxis(joint), 0);
    // Bullet's transforms carry no scale, so it is baked into the offset: anchor (0, 1, 0) at
    // scale 2 becomes (0, 2, 0).
    js.selfPos = joint.anchor() * st.lossyScale();
    js.selfRot = basis;
    const Vec3 wPos = sPos + sRot * js.selfPos;
    const Quat wRot = glm::normalize(sRot * basis);
    if (conn) {
      Transform& ct = connRb->transform();
      const Quat cInv = glm::conjugate(ct.rotation());
      // Expresses our joint frame in the connected object's space, so both frames coincide in the
      // world at capture and angles start from zero. This holds even when the connected anchor is
      // set by hand. The conjugate serves as the inverse because the rotation is a unit
      // quaternion.
      js.connRot = glm::normalize(cInv * wRot);
      if (joint.autoConfigureConnectedAnchor()) {
        js.connPos = cInv * (wPos - ct.position());
        // Stores the computed anchor in the unscaled units that connectedAnchor uses: an offset of
        // 3 at scale 2 reads as 1.5. SetConnectedAnchor would not do here, since it turns
        // auto-configuration off and marks the joint dirty.
        WorldAccess::SetConnectedAnchorValue(joint, SafeDivide(js.connPos, ct.lossyScale()));
      } else {
        js.connPos = joint.connectedAnchor() * ct.lossyScale();
      }
    } else {
      js.connRot = wRot;
      if (joint.autoConfigureConnectedAnchor()) {
        js.connPos = wPos;
        WorldAccess::SetConnectedAnchorValue(joint, wPos);
      } else {
        js.connPos = joint.connectedAnchor();
      }
    }
  }

  // Bullet places a body's origin at its centre of mass, while the captured frames start from the
  // object's origin. Subtracting com here, not at capture, lets a rebuild follow a moved centre of
  // mass: anchor height 1 with com height 0.25 gives 0.75.
  const btTransform fSelf(Bt(js.selfRot), Bt(js.selfPos - self->com));
  btTransform fConn(Bt(js.connRot), Bt(conn ? js.connPos - conn->com : js.connPos));
  btRigidBody& rbSelf = *self->body;
  btRigidBody& rbConn = conn ? *conn->body : btTypedConstraint::getFixedBody();

  btTypedConstraint* c = nullptr;
  switch (joint.kind()) {
    case JointKind::Fixed:
      c = new btFixedConstraint(rbConn, rbSelf, fConn, fSelf);
      break;
    case JointKind::Hinge: {
      auto* h = new btHingeConstraint(rbConn, rbSelf, fConn, fSelf, false);
      if (WorldAccess::UseLimits(joint)) {
        // Limits may come in either order. Negating also swaps the ends, so -30 to 90 degrees is
        // passed to Bullet as -90 to 30.
        JointLimits l = WorldAccess::Limits(joint);
        // Bullet measures the hinge the other way round: our +angle is its -angle.
        h->setLimit(-std::max(l.min, l.max) * kDegToRad, -std::min(l.min, l.max) * kDegToRad);
      }
      c = h;
      break;
    }
    case JointKind::Character: {
      auto [low, high, swing1, swing2] = WorldAccess::Cone(joint);
      if (low > high) std::swap(low, high);
      // Bullet's twist range is symmetric: turn the other body's frame to the middle of ours.
      const float mid = 0.5f * (low + high) * kDegToRad;
      // Half the twist range, applied either side of mid: limits -20 and 70 give mid 25 and span
      // 45 degrees. Equal limits still leave 0.05 radians, about 2.9 degrees, each way.
      const float span = std::max(0.5f * (high - low) * kDegToRad, kMinSwingRadians);
      // Multiplying on the right turns the frame about its own x, the twist axis, and leaves its
      // origin in place.
      fConn = fConn * btTransform(btQuaternion(btVector3(1, 0, 0), mid));
      auto* cone = new btConeTwistConstraint(rbConn, rbSelf, fConn, fSelf);
      // Bullet's first swing span turns about the frame's z, the second about its y (our swing axis).
      cone->setLimit(std::max(std::abs(swing2) * kDegToRad, kMinSwingRadians),
                     std::max(std::abs(swing1) * kDegToRad, kMinSwingRadians), span);
      c = cone;
      break;
    }
    // A point joint leaves rotation free, so only the frame origins matter.
    case JointKind::Point:
      c = new btPoint2PointConstraint(rbConn, rbSelf, fConn.getOrigin(), fSelf.getOrigin());
      break;
    // No Bullet constraint here: ApplySprings pushes the bodies itself, using the links and the
    // active flag set below.
    case JointKind::Spring:
      break;
  }
  if (c) {
    // The second argument turns off collision between the two linked bodies; it stays false for a
    // joint to the world.
    dynamics->addConstraint(c, conn != nullptr && !joint.enableCollision());
    js.constraint = c;
  }
  js.self = self;
  js.connected = conn;
  js.active = true;
  self->joints.push_back(&js);
  if (conn) conn->joints.push_back(&js);
}

// Applies one impulse per active spring along the line between its two anchor points. An active
// joint has a self body, so that pointer is not checked; without a connected body, connPos is
// already a world point.
void WorldImpl::ApplySprings(float dt) {
  for (JointState* js : joints) {
    if (!js->active || js->joint->kind() != JointKind::Spring) continue;
    btRigidBody* a = js->self->body;
    btRigidBody* b = js->connected ? js->connected->body : nullptr;
    const btVector3 pa = a->getWorldTransform() * Bt(js->selfPos - js->self->com);
    const btVector3 pb = b ? b->getWorldTransform() * Bt(js->connPos - js->connected->com) : Bt(js->connPos);
    const btVector3 d = pb - pa;
    const float dist = d.length();
    // Coinciding anchors give no direction to push along.
    if (dist < 1e-6f) continue;
    auto [k, damper, minD, maxD] = WorldAccess::Spring(*js->joint);
    maxD = std::max(maxD, minD);
    // Between minD and maxD the spring is slack, and the damper is skipped too. With 1 and 3, a
    // distance of 3.5 gives 0.5 (pull together), 0.4 gives -0.6 (push apart) and 2 gives 0.
    // Raising maxD to minD first keeps the range from being inverted.
    const float stretch = dist > maxD ? dist - maxD : (dist < minD ? dist - minD : 0.0f);
    if (stretch == 0) continue;
    const btVector3 n = d / dist;
    const btVector3 ra = pa - a->getCenterOfMassPosition();
    const btVector3 va = a->getVelocityInLocalPoint(ra);
    btVector3 rb(0, 0, 0), vb(0, 0, 0);
    if (b) {
      rb = pb - b->getCenterOfMassPosition();
      vb = b->getVelocityInLocalPoint(rb);
    }
    // Positive when the anchors are moving apart, which adds to the pull.
    const float v = (vb - va).dot(n);
    const float w = a->getInvMass() + (b ? b->getInvMass() : 0.0f);
    // Neither side can be moved by an impulse.
    if (w <= 0) continue;
    // Implicit spring-damper impulse: stable for any stiffness at our step.
    const float lambda = dt * (k * stretch + damper * v) / (1 + dt * damper * w + dt * dt * k * w);
    // Acting at the anchor instead of the centre of mass lets the spring turn the body as well.
    // The bodies are woken because Bullet does not move sleeping ones.
    a->applyImpulse(n * lambda, ra);
    a->activate();
    if (b) {
      b->applyImpulse(-n * lambda, rb);
      b->activate();
    }
  }
}

}  // namespace detail

// ---------------------------------------------------------------- components

Joint::~Joint() = default;

// The serial is given on first enable and kept through later disable and enable cycles. Without a
// PhysicsWorld, world_ stays null and OnDisable has nothing to unregister.
void Joint::OnEnable() {
  if (serial_ == 0) serial_ = NextSerial();
  world_ = PhysicsWorld::Of(world());
  if (!world_) {
    Log::Error(
        std::string(KindName(kind_)) + " on '" + gameObject().name() +
        "': the world has no PhysicsWorld system (world.AddSystem<PhysicsWorld>()); the joint does nothing");
    return;
  }
  world_->impl().RegisterJoint(*this);
}

void Joint::OnDisable() {
  if (world_) world_->impl().UnregisterJoint(*this);
  world_ = nullptr;
}

// Queues a rebuild for the next flush. Pass recapture when the change affects the frames (body,
// anchor, axis); limits and the collision flag must not reset the rest pose. Before registration
// there is no state, so setters just store their values, which is why constructors can call them.
// A non-null state_ is taken to mean world_ is set.
void Joint::MarkDirty(bool recapture) {
  if (!state_) return;
  if (recapture) state_->framesCaptured = false;
  world_->impl().MarkJointDirty(*state_);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connected_ = body;
  wantsConnected_ = body != nullptr;
  MarkDirty(true);
}

void Joint::SetAnchor(Vec3 a) {
  if (!detail::Finite(a))
    return Log::Error(std::string(KindName(kind_)) + ": SetAnchor refused a non-finite anchor");
  anchor_ = a;
  MarkDirty(true);
}

void Joint::SetConnectedAnchor(Vec3 a) {
  if (!detail::Finite(a))
    return Log::Error(std::string(KindName(kind_)) + ": SetConnectedAnchor refused a non-finite anchor");
  connectedAnchor_ = a;
  // Otherwise the next capture would overwrite the given anchor.
  autoConfigure_ = false;
  MarkDirty(true);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConfigure_ = on;
  MarkDirty(true);
}

// The axis need not be unit length; Basis normalizes it and uses X for a zero one.
void Joint::SetAxis(Vec3 a) {
  if (!detail::Finite(a))
    return Log::Error(std::string(KindName(kind_)) + ": SetAxis refused a non-finite axis");
  axis_ = a;
  MarkDirty(true);
}

// Bullet takes this flag only when the constraint is added, so a change needs a rebuild.
void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  MarkDirty(false);
}

// Flushes pending changes first, so the answer reflects setters called just before. state_ is read
// afresh after the flush.
bool Joint::isActive() const {
  if (!state_) return false;
  world_->impl().Flush();
  return state_ && state_->active;
}

FixedJoint::FixedJoint(const JointDef& def) : Joint(JointKind::Fixed) {
  SetConnectedBody(def.connectedBody);
  SetAnchor(def.anchor);
  SetAxis(def.axis);
  SetEnableCollision(def.enableCollision);
}

PointJoint::PointJoint(const JointDef& def) : Joint(JointKind::Point) {
  SetConnectedBody(def.connectedBody);
  SetAnchor(def.anchor);
  SetAxis(def.axis);
  SetEnableCollision(def.enableCollision);
}

HingeJoint::HingeJoint(const HingeJointDef& def) : Joint(JointKind::Hinge) {
  SetConnectedBody(def.connectedBody);
  SetAnchor(def.anchor);
  SetAxis(def.axis);
  SetEnableCollision(def.enableCollision);
  useLimits_ = def.useLimits;
  limits_ = def.limits;
}

void HingeJoint::SetUseLimits(bool on) {
  useLimits_ = on;
  MarkDirty(false);
}

void HingeJoint::SetLimits(JointLimits l) {
  if (!detail::Finite(l.min) || !detail::Finite(l.max)) return Log::Error("HingeJoint: SetLimits refused");
  limits_ = l;
  MarkDirty(false);
}

// Degrees from the pose at capture, or 0 while inactive. The sign is flipped back to match the
// limits in BuildJoint. isActive has to run first, because its flush may replace the constraint.
float HingeJoint::angle() const {
  if (!isActive()) return 0;
  auto* h =
      static_cast<btHingeConstraint*>(detail::WorldAccess::State(const_cast<HingeJoint&>(*this))->constraint);
  return h ? -h->getHingeAngle() / kDegToRad : 0;
}

CharacterJoint::CharacterJoint(const CharacterJointDef& def) : Joint(JointKind::Character) {
  SetConnectedBody(def.connectedBody);
  SetAnchor(def.anchor);
  SetAxis(def.axis);
  SetEnableCollision(def.enableCollision);
  swingAxis_ = def.swingAxis;
  lowTwist_ = def.lowTwistLimit;
  highTwist_ = def.highTwistLimit;
  swing1_ = def.swing1Limit;
  swing2_ = def.swing2Limit;
}

// The swing axis is part of the captured basis, so the frames must be taken again.
void CharacterJoint::SetSwingAxis(Vec3 a) {
  if (!detail::Finite(a)) return Log::Error("CharacterJoint: SetSwingAxis refused a non-finite axis");
  swingAxis_ = a;
  MarkDirty(true);
}

void CharacterJoint::SetTwistLimits(float low, float high) {
  if (!detail::Finite(low) || !detail::Finite(high))
    return Log::Error("CharacterJoint: SetTwistLimits refused");
  lowTwist_ = low;
  highTwist_ = high;
  MarkDirty(false);
}

// BuildJoint drops the sign and widens very small values, so -30 acts as 30 and 0 still allows
// about 2.9 degrees.
void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  if (!detail::Finite(swing1) || !detail::Finite(swing2))
    return Log::Error("CharacterJoint: SetSwingLimits refused");
  swing1_ = swing1;
  swing2_ = swing2;
  MarkDirty(false);
}

SpringJoint::SpringJoint(const SpringJointDef& def) : Joint(JointKind::Spring) {
  SetConnectedBody(def.connectedBody);
  SetAnchor(def.anchor);
  // Called only for a hand-set anchor, since the setter switches auto-configuration off.
  if (!def.autoConfigureConnectedAnchor) SetConnectedAnchor(def.connectedAnchor);
  SetEnableCollision(def.enableCollision);
  // Negative values become 0 and non-finite ones take a default, whereas the setters below refuse
  // both and keep the old value.
  spring_ = detail::Finite(def.spring) ? std::max(0.0f, def.spring) : 10.0f;
  damper_ = detail::Finite(def.damper) ? std::max(0.0f, def.damper) : 0.2f;
  minDistance_ = detail::Finite(def.minDistance) ? std::max(0.0f, def.minDistance) : 0.0f;
  maxDistance_ = detail::Finite(def.maxDistance) ? std::max(0.0f, def.maxDistance) : 0.0f;
}

// No rebuild is needed: ApplySprings reads the spring values on every call, so a change counts
// from the next one. The same goes for the damper and distances.
void SpringJoint::SetSpring(float k) {
  if (!detail::Finite(k) || k < 0) return Log::Error("SpringJoint: SetSpring refused " + std::to_string(k));
  spring_ = k;
}

void SpringJoint::SetDamper(float c) {
  if (!detail::Finite(c) || c < 0) return Log::Error("SpringJoint: SetDamper refused " + std::to_string(c));
  damper_ = c;
}

// A minimum above the maximum is accepted; ApplySprings then uses the minimum for both.
void SpringJoint::SetDistances(float minDistance, float maxDistance) {
  if (!detail::Finite(minDistance) || !detail::Finite(maxDistance) || minDistance < 0 || maxDistance < 0)
    return Log::Error("SpringJoint: SetDistances refused");
  minDistance_ = minDistance;
  maxDistance_ = maxDistance;
}

// Full distance between the anchor points, measured as in ApplySprings, not the stretch beyond the
// limits. isActive comes first because it flushes and ensures that state and self are set.
float SpringJoint::currentDistance() const {
  if (!isActive()) return 0;
  const detail::JointState& js = *detail::WorldAccess::State(const_cast<SpringJoint&>(*this));
  const btRigidBody* a = js.self->body;
  const btRigidBody* b = js.connected ? js.connected->body : nullptr;
  btVector3 pa = a->getWorldTransform() * Bt(js.selfPos - js.self->com);
  btVector3 pb = b ? b->getWorldTransform() * Bt(js.connPos - js.connected->com) : Bt(js.connPos);
  return (pb - pa).length();
}

}  // namespace engine
