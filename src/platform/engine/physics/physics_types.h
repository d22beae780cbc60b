// Plain values the physics layer hands to gameplay: force modes, query options, contact reports and
// query hits.
#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

enum class ForceMode : std::uint8_t {
  Force,           // newtons, scaled by the step and divided by the mass
  Acceleration,    // m/s², scaled by the step, mass ignored
  Impulse,         // newton-seconds, divided by the mass, at once
  VelocityChange,  // m/s, mass ignored, at once
};

// Whether trigger colliders are hit by a query.
enum class QueryTriggers : std::uint8_t { Ignore, Collide };

// Bits for Rigidbody::SetConstraints; rotation freezes are about world axes.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
         static_cast<std::uint32_t>(flag);
}

// One point of a contact, as seen by the receiver: `point` lies on the other collider's surface and
// `normal` points from the other collider towards the receiver.
struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};
  // Negative while the shapes overlap.
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnContactEnter / OnContactExit receive. Everything names the other side of the pair. Valid
// for the duration of the call only.
struct Collision {
  Collider* collider = nullptr;
  // The other side's rigidbody object when it has one, otherwise the collider's object.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;
  // The receiver's own collider of the pair.
  Collider* thisCollider = nullptr;
  // Empty on exit.
  std::span<const ContactPoint> contacts;
  // Velocity of the other side minus the receiver's, taken before the step that made the contact.
  Vec3 relativeVelocity{0};
  // Total impulse the solver applied on the receiver during that step.
  Vec3 impulse{0};

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  // The rigidbody's transform when the collider belongs to one, otherwise the collider's.
  Transform* transform = nullptr;
  GameObject* gameObject = nullptr;
};

}  // namespace engine
