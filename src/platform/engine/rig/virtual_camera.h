// A virtual camera: a pose the real camera can take. The camera brain places the real camera at the
// enabled virtual camera with the highest priority (among equals, the one enabled last), so views
// are switched by enabling and disabling virtual cameras or by changing priorities.
//
// With a follow target the virtual camera keeps itself at the target's position plus `followOffset`
// (in world axes, or turning with the target); with a look-at target it turns towards it. Without
// either it stays where the scene put it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class World;

class VirtualCamera : public Component {
 public:
  // ---- Designer-set ----
  std::string role;
  int priority = 10;
  Vec3 followOffset{0, 0, 0};
  // The offset turns with the follow target instead of staying in world axes.
  bool offsetInTargetSpace = false;
  // Time constant (seconds) of the follow; 0 follows rigidly.
  float followDamping = 0;
  // A follow target whose place jumps by more than this in one frame (metres; 0: never) was moved
  // there, not walked: the camera goes straight to it instead of sweeping across the level.
  float teleportDistance = 0;
  float fieldOfView = 60;

  void SetFollow(Transform* target);
  Transform* follow() const;
  void SetLookAt(Transform* target);
  Transform* lookAt() const;
  void SetPriority(int value) { priority = value; }

  // Moves this virtual camera's transform to its pose for the frame (the brain calls it).
  void UpdatePlacement(float dt);
  // The enabled virtual camera of `world` the brain should follow, or null.
  static VirtualCamera* Best(const World& world);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<GameObject> follow_;
  Ref<GameObject> lookAt_;
  std::uint64_t enabledOrder_ = 0;
  bool snap_ = true;
  Vec3 lastGoal_{0};
};

}  // namespace engine
