// Colliders give an object a shape. A collider joins the nearest rigidbody at or above its object (a
// compound body when it sits on a child); with none it is a static collider. A trigger reports
// overlaps (OnTriggerEnter/Exit) instead of pushing. Disabling the component removes the shape.
// Sizes are scaled by the object's scale when the shape is built.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderState;
struct WorldAccess;
}  // namespace detail

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

class Collider : public Component {
 public:
  ~Collider() override;

  ColliderShape shape() const { return shape_; }
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Local offset of the shape's centre from the object's origin.
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);
  // Contact material. Bullet combines a pair by multiplying the two values.
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World centre of the shape.
  Vec3 worldCenter() const;
  PhysicsWorld* physicsWorld() const { return world_; }

 protected:
  explicit Collider(ColliderShape shape) : shape_(shape) {}
  void OnEnable() override;
  void OnDisable() override;
  // A size changed: the shape is rebuilt before the next step or query.
  void MarkShapeDirty();
  // Constructors run before the component has an object, so they can't report; bad values fall back.
  void InitCenter(Vec3 c);

 private:
  friend struct detail::WorldAccess;
  ColliderShape shape_;
  bool isTrigger_ = false;
  Vec3 center_{0};
  float friction_ = 0.6f;
  float bounciness_ = 0;
  std::uint32_t serial_ = 0;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderState* state_ = nullptr;

 protected:
  // Shape sizes, read by the world when it builds the shape.
  Vec3 size_{1};         // box
  float radius_ = 0.5f;  // sphere, capsule
  float height_ = 2;     // capsule, end to end
  int direction_ = 1;    // capsule axis: 0 = X, 1 = Y, 2 = Z
};

struct BoxColliderDef {
  Vec3 size{1};
  Vec3 center{0};
  bool isTrigger = false;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  explicit BoxCollider(Vec3 size, Vec3 center = Vec3(0));
  explicit BoxCollider(const BoxColliderDef& def);
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);
};

struct SphereColliderDef {
  float radius = 0.5f;
  Vec3 center{0};
  bool isTrigger = false;
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  explicit SphereCollider(float radius, Vec3 center = Vec3(0));
  explicit SphereCollider(const SphereColliderDef& def);
  float radius() const { return radius_; }
  void SetRadius(float radius);
};

struct CapsuleColliderDef {
  float radius = 0.5f;
  // End to end, caps included; below 2 * radius the capsule is a sphere.
  float height = 2;
  int direction = 1;
  Vec3 center{0};
  bool isTrigger = false;
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  CapsuleCollider(float radius, float height, int direction = 1, Vec3 center = Vec3(0));
  explicit CapsuleCollider(const CapsuleColliderDef& def);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int axis);
};

}  // namespace engine
