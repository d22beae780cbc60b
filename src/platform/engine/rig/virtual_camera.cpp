/*
 * Virtual cameras register themselves in one shared list while enabled, and the selection scans
 * that list for the given world. Placement works in two steps: position from the follow target,
 * then rotation from the look-at target as seen from the new position.
 */
#include "platform/engine/rig/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

// Enabled virtual cameras of every world (tests run several); a camera is listed between its
// enable and disable hooks, so the list never holds a destroyed one.
std::vector<VirtualCamera*>& LiveCameras() {
  static std::vector<VirtualCamera*> cameras;
  return cameras;
}
std::uint64_t gEnableCounter = 0;

}  // namespace

void VirtualCamera::SetFollow(Transform* target) {
  follow_ = target ? Ref<GameObject>(target->gameObject()) : Ref<GameObject>();
  snap_ = true;
}

Transform* VirtualCamera::follow() const {
  GameObject* o = follow_.get();
  return o ? &o->transform() : nullptr;
}

void VirtualCamera::SetLookAt(Transform* target) {
  lookAt_ = target ? Ref<GameObject>(target->gameObject()) : Ref<GameObject>();
}

Transform* VirtualCamera::lookAt() const {
  GameObject* o = lookAt_.get();
  return o ? &o->transform() : nullptr;
}

void VirtualCamera::OnEnable() {
  // Counts from 1 and is renewed on every enable, so re-enabling a camera moves it ahead of its
  // equals.
  enabledOrder_ = ++gEnableCounter;
  snap_ = true;
  LiveCameras().push_back(this);
}

void VirtualCamera::OnDisable() {
  std::erase(LiveCameras(), this);
}

VirtualCamera* VirtualCamera::Best(const World& world) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : LiveCameras()) {
    if (&c->world() != &world || c->isDestroying()) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->enabledOrder_ > best->enabledOrder_))
      best = c;
  }
  return best;
}

void VirtualCamera::UpdatePlacement(float dt) {
  Transform& t = transform();
  if (Transform* f = follow()) {
    const Vec3 offset = offsetInTargetSpace ? f->rotation() * followOffset : followOffset;
    const Vec3 goal = f->position() + offset;
    // The goal is compared with last frame's goal, not with the camera, so lagging far behind
    // through damping does not count as a jump.
    if (teleportDistance > 0 && glm::length(goal - lastGoal_) > teleportDistance) snap_ = true;
    lastGoal_ = goal;
    if (snap_ || followDamping <= 0) {
      t.SetPosition(goal);
    } else {
      // Exponential smoothing makes the result independent of frame rate for a resting goal: with
      // a damping of 0.5 and dt 0.5, k is about 0.63, and two steps of 0.25 cover the same share.
      // A negative dt counts as 0 and moves nothing.
      const float k = 1 - std::exp(-std::max(0.0f, dt) / followDamping);
      t.SetPosition(t.position() + (goal - t.position()) * k);
    }
  }
  snap_ = false;
  if (Transform* l = lookAt()) {
    const Vec3 dir = l->position() - t.position();
    // A target almost at the camera gives no usable direction, so the rotation is kept.
    if (glm::length(dir) > kEpsilonNormal) t.SetRotation(LookRotation(dir, Up()));
  }
}

}  // namespace engine
