// Joints tie the rigidbody on their own object to a connected rigidbody, or to the world when there is
// none. The joint's rest pose is the pose of the two bodies when the joint is first built; angles are
// in degrees and measure this body's rotation relative to the connected one. A joint whose connected
// body goes away stops acting until it is given another one.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct JointState;
struct WorldAccess;
}  // namespace detail

enum class JointKind : std::uint8_t { Fixed, Hinge, Character, Point, Spring };

struct JointLimits {
  float min = 0;
  float max = 0;
};

class Joint : public Component {
 public:
  ~Joint() override;

  JointKind kind() const { return kind_; }
  Rigidbody* connectedBody() const { return connected_.get(); }
  // Null ties the body to the world.
  void SetConnectedBody(Rigidbody* body);
  // Anchor on this body, in its object's local space.
  Vec3 anchor() const { return anchor_; }
  void SetAnchor(Vec3 a);
  // Anchor on the connected body in its object's local space, or a world point without one. Taken
  // from the current pose when autoConfigureConnectedAnchor is on (the default).
  Vec3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec3 a);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  // Main axis in this object's local space: the hinge axis, the twist axis of a character joint.
  Vec3 axis() const { return axis_; }
  void SetAxis(Vec3 a);
  // Whether the two joined bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  // True while the joint acts on its bodies.
  bool isActive() const;
  PhysicsWorld* physicsWorld() const { return world_; }

 protected:
  explicit Joint(JointKind kind) : kind_(kind) {}
  void OnEnable() override;
  void OnDisable() override;
  // `recapture`: the rest pose is taken again from the bodies' current poses.
  void MarkDirty(bool recapture);

 private:
  friend struct detail::WorldAccess;
  JointKind kind_;
  Ref<Rigidbody> connected_;
  bool wantsConnected_ = false;
  Vec3 anchor_{0};
  Vec3 connectedAnchor_{0};
  bool autoConfigure_ = true;
  Vec3 axis_{1, 0, 0};
  bool enableCollision_ = false;
  std::uint32_t serial_ = 0;
  PhysicsWorld* world_ = nullptr;
  detail::JointState* state_ = nullptr;

 protected:
  // Parameters read by the world when it builds the joint.
  Vec3 swingAxis_{0, 1, 0};
  bool useLimits_ = false;
  JointLimits limits_{};
  float lowTwist_ = -20, highTwist_ = 20, swing1_ = 30, swing2_ = 30;
  float spring_ = 10, damper_ = 0.2f, minDistance_ = 0, maxDistance_ = 0;
};

struct JointDef {
  Rigidbody* connectedBody = nullptr;
  Vec3 anchor{0};
  Vec3 axis{1, 0, 0};
  bool enableCollision = false;
};

class FixedJoint final : public Joint {
 public:
  FixedJoint() : Joint(JointKind::Fixed) {}
  explicit FixedJoint(const JointDef& def);
};

struct HingeJointDef {
  Rigidbody* connectedBody = nullptr;
  Vec3 anchor{0};
  Vec3 axis{1, 0, 0};
  bool useLimits = false;
  JointLimits limits{};
  bool enableCollision = false;
};

class HingeJoint final : public Joint {
 public:
  HingeJoint() : Joint(JointKind::Hinge) {}
  explicit HingeJoint(const HingeJointDef& def);
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  JointLimits limits() const { return limits_; }
  void SetLimits(JointLimits l);
  // Current angle about the axis, degrees (0 at the rest pose).
  float angle() const;
};

struct CharacterJointDef {
  Rigidbody* connectedBody = nullptr;
  Vec3 anchor{0};
  Vec3 axis{1, 0, 0};       // twist axis
  Vec3 swingAxis{0, 1, 0};  // swing1 turns about it, swing2 about axis x swingAxis
  float lowTwistLimit = -20;
  float highTwistLimit = 20;
  float swing1Limit = 30;
  float swing2Limit = 30;
  bool enableCollision = false;
};

// A cone-twist joint: shoulders, hips, neck, spine.
class CharacterJoint final : public Joint {
 public:
  CharacterJoint() : Joint(JointKind::Character) {}
  explicit CharacterJoint(const CharacterJointDef& def);
  Vec3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(Vec3 a);
  float lowTwistLimit() const { return lowTwist_; }
  float highTwistLimit() const { return highTwist_; }
  void SetTwistLimits(float low, float high);
  float swing1Limit() const { return swing1_; }
  float swing2Limit() const { return swing2_; }
  void SetSwingLimits(float swing1, float swing2);
};

// Ball and socket: the anchors stay together, rotation is free.
class PointJoint final : public Joint {
 public:
  PointJoint() : Joint(JointKind::Point) {}
  explicit PointJoint(const JointDef& def);
};

struct SpringJointDef {
  Rigidbody* connectedBody = nullptr;
  Vec3 anchor{0};
  // Used when autoConfigureConnectedAnchor is false: a local point of the connected body, or a
  // world point without one.
  Vec3 connectedAnchor{0};
  bool autoConfigureConnectedAnchor = true;
  float spring = 10;    // N/m
  float damper = 0.2f;  // N·s/m
  float minDistance = 0;
  float maxDistance = 0;
  bool enableCollision = true;
};

// Pulls the anchors back into [minDistance, maxDistance] of each other like a damped spring.
class SpringJoint final : public Joint {
 public:
  SpringJoint() : Joint(JointKind::Spring) { SetEnableCollision(true); }
  explicit SpringJoint(const SpringJointDef& def);
  float spring() const { return spring_; }
  void SetSpring(float k);
  float damper() const { return damper_; }
  void SetDamper(float c);
  float minDistance() const { return minDistance_; }
  float maxDistance() const { return maxDistance_; }
  void SetDistances(float minDistance, float maxDistance);
  // Current distance between the two anchors.
  float currentDistance() const;
};

}  // namespace engine
