/*
 * Holds the settings of box, sphere and capsule colliders and tells the physics world when they
 * change. Enabling registers the collider with the world's PhysicsWorld and disabling unregisters
 * it. Setters store the value first and then, if physics state exists, mark it dirty, so a
 * collider can be set up before it is enabled. Constructors replace bad values with defaults,
 * whereas setters log an error and keep the old value, except for SetTrigger, which has nothing to
 * refuse.
 */
#include "platform/engine/physics/collider.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/detail/world_impl.h"

namespace engine {
namespace {

std::uint32_t NextSerial() {
  // Starts at 1 because 0 marks a collider that has no serial yet.
  static std::uint32_t next = 1;
  return next++;
}

bool ValidSize(float v) {
  // Zero passes; negative, infinite and NaN values do not.
  return detail::Finite(v) && v >= 0;
}

}  // namespace

Collider::~Collider() = default;

void Collider::OnEnable() {
  // Given once, so the serial stays the same when the collider is disabled and enabled again.
  if (serial_ == 0) serial_ = NextSerial();
  world_ = PhysicsWorld::Of(world());
  if (!world_) {
    Log::Error("Collider on '" + gameObject().name() +
               "': the world has no PhysicsWorld system (world.AddSystem<PhysicsWorld>()); the collider does "
               "nothing");
    return;
  }
  world_->impl().RegisterCollider(*this);
}

void Collider::OnDisable() {
  // world_ is null when OnEnable found no physics system, and then there is nothing to unregister.
  if (world_) world_->impl().UnregisterCollider(*this);
  world_ = nullptr;
}

// Used for changes of size, radius, height or axis, which set shapeDirty as well. Centre, trigger
// and material changes mark the collider dirty without it. With no state_ the new value simply
// stays in its field.
void Collider::MarkShapeDirty() {
  if (!state_) return;
  state_->shapeDirty = true;
  world_->impl().MarkColliderDirty(*state_);
}

void Collider::SetTrigger(bool trigger) {
  // Setting the same value again does not mark the collider dirty.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (state_) world_->impl().MarkColliderDirty(*state_);
}

void Collider::SetCenter(Vec3 c) {
  if (!detail::Finite(c)) {
    Log::Error("Collider on '" + gameObject().name() + "': SetCenter refused a non-finite centre");
    return;
  }
  center_ = c;
  if (state_) world_->impl().MarkColliderDirty(*state_);
}

void Collider::SetFriction(float f) {
  if (!ValidSize(f)) return Log::Error("Collider on '" + gameObject().name() + "': SetFriction refused");
  friction_ = f;
  if (state_) world_->impl().MarkColliderDirty(*state_);
}

void Collider::SetBounciness(float b) {
  if (!ValidSize(b)) return Log::Error("Collider on '" + gameObject().name() + "': SetBounciness refused");
  bounciness_ = b;
  if (state_) world_->impl().MarkColliderDirty(*state_);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!state_) return nullptr;
  // Pending changes are applied first, so the owner read below is current; state_ is tested again
  // because the flush ran in between.
  world_->impl().Flush();
  return state_ && state_->owner ? state_->owner->rigidbody : nullptr;
}

// For constructors: a non-finite centre silently becomes the origin, where SetCenter would log and
// keep the old one.
void Collider::InitCenter(Vec3 c) {
  center_ = detail::Finite(c) ? c : Vec3(0);
}

Vec3 Collider::worldCenter() const {
  // center_ is local to the object, so the result follows its transform.
  return transform().TransformPoint(center_);
}

// ---------------------------------------------------------------- shapes

BoxCollider::BoxCollider(Vec3 size, Vec3 center) : Collider(ColliderShape::Box) {
  // Signs are dropped: (-2, 1, 3) is stored as (2, 1, 3). One non-finite component replaces the
  // whole size with 1, 1, 1.
  size_ = detail::Finite(size) ? glm::abs(size) : Vec3(1);
  InitCenter(center);
}

// Delegates so that a definition's values pass the same checks as direct arguments.
BoxCollider::BoxCollider(const BoxColliderDef& def) : BoxCollider(def.size, def.center) {
  SetTrigger(def.isTrigger);
}

void BoxCollider::SetSize(Vec3 size) {
  if (!detail::Finite(size)) {
    Log::Error("BoxCollider on '" + gameObject().name() + "': SetSize refused a non-finite size");
    return;
  }
  size_ = glm::abs(size);
  MarkShapeDirty();
}

SphereCollider::SphereCollider(float radius, Vec3 center) : Collider(ColliderShape::Sphere) {
  // A radius of -1 becomes 0.5, while 0 is kept.
  radius_ = ValidSize(radius) ? radius : 0.5f;
  InitCenter(center);
}

SphereCollider::SphereCollider(const SphereColliderDef& def) : SphereCollider(def.radius, def.center) {
  SetTrigger(def.isTrigger);
}

void SphereCollider::SetRadius(float radius) {
  if (!ValidSize(radius)) {
    Log::Error("SphereCollider on '" + gameObject().name() + "': SetRadius refused " +
               std::to_string(radius));
    return;
  }
  radius_ = radius;
  MarkShapeDirty();
}

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, Vec3 center)
    : Collider(ColliderShape::Capsule) {
  // Each argument falls back on its own, so a bad height does not discard a good radius.
  radius_ = ValidSize(radius) ? radius : 0.5f;
  height_ = ValidSize(height) ? height : 2.0f;
  // Axes are numbered 0 to 2; a direction of 3 becomes 1.
  direction_ = direction >= 0 && direction <= 2 ? direction : 1;
  InitCenter(center);
}

CapsuleCollider::CapsuleCollider(const CapsuleColliderDef& def)
    : CapsuleCollider(def.radius, def.height, def.direction, def.center) {
  SetTrigger(def.isTrigger);
}

void CapsuleCollider::SetRadius(float radius) {
  if (!ValidSize(radius)) {
    Log::Error("CapsuleCollider on '" + gameObject().name() + "': SetRadius refused " +
               std::to_string(radius));
    return;
  }
  radius_ = radius;
  MarkShapeDirty();
}

// Height is checked by itself, not against the radius, so the two can be set in either order.
void CapsuleCollider::SetHeight(float height) {
  if (!ValidSize(height)) {
    Log::Error("CapsuleCollider on '" + gameObject().name() + "': SetHeight refused " +
               std::to_string(height));
    return;
  }
  height_ = height;
  MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
  // Refused here rather than replaced by 1 as in the constructor, so a wrong axis leaves the
  // capsule as it was.
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider on '" + gameObject().name() + "': SetDirection refused axis " +
               std::to_string(axis));
    return;
  }
  direction_ = axis;
  MarkShapeDirty();
}

}  // namespace engine
