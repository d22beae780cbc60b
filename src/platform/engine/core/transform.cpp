/*
 * Keeps a tree of local poses and turns them into world poses on demand. Setters store local
 * values, count the write in version_ and call Invalidate; world-space setters first convert their
 * input through the parent's inverse or rotation. Readers pass through World(), Inverse() or a
 * check of worldStale_, which pull fresh values from the parent chain. Pushing staleness down and
 * pulling values up meet in the two stale flags, so a local field must not change without a
 * following Invalidate.
 */
#include "platform/engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/game_object.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  // Tested while still signed: a negative index cast to size_t would turn into a huge one.
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

// Consumes one name per pass, taking the first child that matches, inactive ones included. There
// is no backtracking: with two children named "a", "a/b" looks for "b" only under the first.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // at still equals this only when the path was empty, so an empty path gives null.
  return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Starts at this, so a transform counts as its own child; SetParent relies on that to refuse
// parenting to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// Leaves the local values alone, so the world pose jumps to the local one. SetParent reads the
// world pose beforehand for this reason.
void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  Invalidate();
}

void Transform::Invalidate() {
  // Counted before the early return, so two writes without a read between them still count twice
  // here, while a descendant counts once.
  ++poseVersion_;
  // A stale transform has only stale descendants and a stale inverse, so there is nothing left to
  // mark.
  if (worldStale_) return;
  worldStale_ = true;
  inverseStale_ = true;
  for (Transform* c : children_) c->InvalidateFromParent();
}

void Transform::InvalidateFromParent() {
  if (worldStale_) return;
  ++poseVersion_;
  worldStale_ = true;
  inverseStale_ = true;
  for (Transform* c : children_) c->InvalidateFromParent();
}

// Builds translation * rotation * scale by scaling the rotation's columns, then puts the parent's
// matrix in front. Const because it writes only the mutable cache.
void Transform::UpdateWorld() const {
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  Mat4 local(1);
  local[0] = Vec4(r[0] * localScale_.x, 0);
  local[1] = Vec4(r[1] * localScale_.y, 0);
  local[2] = Vec4(r[2] * localScale_.z, 0);
  local[3] = Vec4(localPosition_, 1);
  if (parent_) {
    // Both are affine (last row 0 0 0 1): the product's last row is known, and each column is the
    // full product's with the terms that multiply a zero left out.
    const Mat4& p = parent_->World();
    for (int c = 0; c < 3; ++c) world_[c] = p[0] * local[c][0] + p[1] * local[c][1] + p[2] * local[c][2];
    world_[3] = p[0] * local[3][0] + p[1] * local[3][1] + p[2] * local[3][2] + p[3];
    // Reading the parent's cached fields directly is valid only because parent_->World() above has
    // just refreshed them.
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // A per-axis product that ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
    // degrees about z still reports (2, 1, 1), though its x axis has length 1 in the world.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldStale_ = false;
}

void Transform::UpdateInverse() const {
  // A zero scale maps to zero rather than to infinity, so a flattened object still gives finite points.
  if (worldStale_) UpdateWorld();
  const Vec3 s = localScale_;
  const Vec3 invScale{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
  // The transpose equals the inverse only for a unit quaternion, which is why the setters
  // normalize.
  const glm::mat3 rt = glm::transpose(glm::mat3_cast(localRotation_));
  glm::mat3 a;
  // Scales rows, not columns, since undoing the pose applies the inverse scale last; glm indexes
  // the column first.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) a[col][row] = invScale[row] * rt[col][row];
  Mat4 local(1);
  local[0] = Vec4(a[0], 0);
  local[1] = Vec4(a[1], 0);
  local[2] = Vec4(a[2], 0);
  // From a * (x - p) = a * x - a * p. With position 3 and scale 2 on an axis, the offset is -1.5,
  // so 5 maps to 1.
  local[3] = Vec4(-(a * localPosition_), 1);
  // Inverting parent * local reverses the order of the factors.
  inverse_ = parent_ ? local * parent_->Inverse() : local;
  // Cleared only with a fresh world. Otherwise the next Invalidate would return early on
  // worldStale_ and leave this inverse marked valid.
  inverseStale_ = false;
}

std::uint32_t Transform::poseVersion() const {
  // While worldStale_ is set, InvalidateFromParent returns before counting, so a parent's move
  // would not show in the number.
  if (worldStale_) UpdateWorld();
  return poseVersion_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: a transform can't become a child of its own descendant.
  if (newParent && newParent->IsChildOf(*this)) return;
  // World values and activity must be read before the detach, which changes both the chain they
  // derive from and the cache.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  Invalidate();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Divides the old world scale by the new parent's: world 3 under a parent of 2 gives local
    // 1.5. A zero parent axis takes the world value as it is, avoiding a division by zero.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  ++version_;
  Invalidate();
  owner_->OnHierarchyActiveChanged(wasActive);
}

Vec3 Transform::localEulerAngles() const {
  return ToEuler(localRotation_);
}
void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++version_;
  Invalidate();
}
void Transform::SetLocalRotation(Quat r) {
  localRotation_ = glm::normalize(r);
  ++version_;
  Invalidate();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  ++version_;
  Invalidate();
}
void Transform::SetLocalEulerAngles(Vec3 d) {
  SetLocalRotation(Euler(d));
}

Vec3 Transform::position() const {
  return Vec3(World()[3]);
}
Quat Transform::rotation() const {
  if (worldStale_) UpdateWorld();
  return worldRotation_;
}
Vec3 Transform::lossyScale() const {
  if (worldStale_) UpdateWorld();
  return worldScale_;
}
Vec3 Transform::eulerAngles() const {
  return ToEuler(rotation());
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  ++version_;
  Invalidate();
}
void Transform::SetRotation(Quat r) {
  r = glm::normalize(r);
  // World is parent * local, so local is inverse(parent) * world: a parent yaw of 90 and a target
  // of 120 leave 30.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : r;
  ++version_;
  Invalidate();
}
void Transform::SetEulerAngles(Vec3 d) {
  SetRotation(Euler(d));
}
void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
  // The same values as SetPosition then SetRotation, with one pass down the hierarchy instead of two.
  r = glm::normalize(r);
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
  } else {
    localPosition_ = p;
    localRotation_ = r;
  }
  // Two steps, matching the two separate setters this call replaces.
  version_ += 2;
  Invalidate();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat r) {
  localPosition_ = p;
  localRotation_ = glm::normalize(r);
  version_ += 2;
  Invalidate();
}

Vec3 Transform::forward() const {
  return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
  return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
  return rotation() * Vec3(0, 1, 0);
}
void Transform::SetForward(Vec3 f) {
  SetRotation(LookRotation(f, Vec3(0, 1, 0)));
}

Mat4 Transform::localToWorldMatrix() const {
  return World();
}
Mat4 Transform::worldToLocalMatrix() const {
  return Inverse();
}

Vec3 Transform::TransformPoint(Vec3 p) const {
  const Mat4& m = World();
  return Vec3(m[0]) * p.x + Vec3(m[1]) * p.y + Vec3(m[2]) * p.z + Vec3(m[3]);
}
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  const Mat4& m = Inverse();
  return Vec3(m[0]) * p.x + Vec3(m[1]) * p.y + Vec3(m[2]) * p.z + Vec3(m[3]);
}
Vec3 Transform::TransformDirection(Vec3 d) const {
  // Rotation only: neither scale nor position applies, so the length is kept.
  return rotation() * d;
}
Vec3 Transform::InverseTransformDirection(Vec3 d) const {
  return glm::inverse(rotation()) * d;
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so one unit forward is one world unit at any scale.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
  Quat q = Euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own.
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation(localRotation_ * q);
}
void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // A target this close gives no usable direction, so the rotation stays as it was.
  if (glm::length(dir) < kEpsilonNormal) return;
  SetRotation(LookRotation(dir, worldUp));
}

}  // namespace engine
