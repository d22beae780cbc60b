// Turns the head of every character that carries it towards one shared look target, normally the
// camera. When an enemy dies in the annoying variant, all heads look at the dying enemy for a moment
// (the bodies freeze unless told to keep animating), then back at the camera; the sequence runs on
// real time so slow motion does not stretch it.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/tween/tween.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class HeadController : public engine::Component {
 public:
  // Shared by every head.
  static inline engine::Ref<engine::GameObject> _cam;
  static inline engine::Vec3 _target{0, 1.5f, 0};
  static inline float _lookWeight = 0;
  // In registration order.
  static inline std::vector<engine::Ref<HeadController>> _headControllers;
  // The running look-at sequence, if any.
  static inline engine::Sequence _lookSequence;

  // Looks at the target only during a look-at sequence.
  bool _ignoreCamera = false;
  // The body keeps animating during a look-at sequence.
  bool _keepAnimating = false;
  engine::Ref<engine::Animator> _anim;

  // Every head looks at (target.x, 1.5, target.z) for 0.75 s, then back at the camera by 1.0 s.
  static void LookAt(engine::Vec3 target);

  void OnInverseKinematics(int layer) override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine FollowCamera();
};
