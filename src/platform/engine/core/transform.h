// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// World values are cached: a write marks the transform and its descendants stale (stopping at any
// already stale, since everything below a stale transform is stale too), and a read recomputes only
// the stale part of the chain from the parent's cached pose.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Direct child by object name, or a path "a/b/c" of names.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform& other) const;
  int siblingIndex() const;

  // Local values.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const;
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat r);
  void SetLocalPositionAndRotation(Vec3 p, Quat r);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees);

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat r);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat r);

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void SetForward(Vec3 f);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;
  Vec3 InverseTransformDirection(Vec3 d) const;

  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = {0, 1, 0});

  // Bumped on every write to this transform.
  std::uint32_t version() const { return version_; }
  // Changes whenever the world pose may have changed since the last call, through a write to this
  // transform or to any parent, so a caller can skip work for poses that stayed. Reading it brings the
  // cached pose up to date, which is what makes the next change show.
  std::uint32_t poseVersion() const;

 private:
  friend class GameObject;
  friend class World;
  void DetachFromParent();
  // A local value of this transform changed: its world pose and every descendant's are stale.
  void Invalidate();
  void InvalidateFromParent();
  void UpdateWorld() const;
  void UpdateInverse() const;
  const Mat4& World() const {
    if (worldStale_) UpdateWorld();
    return world_;
  }
  const Mat4& Inverse() const {
    if (inverseStale_) UpdateInverse();
    return inverse_;
  }

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  std::uint32_t version_ = 0;

  // The cache. Invariants: a stale world means a stale inverse, and a stale transform has only stale
  // descendants.
  mutable Mat4 world_{1};
  mutable Mat4 inverse_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};
  mutable std::uint32_t poseVersion_ = 0;
  mutable bool worldStale_ = true;
  mutable bool inverseStale_ = true;
};

}  // namespace engine
