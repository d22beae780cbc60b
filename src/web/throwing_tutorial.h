// A simple thrower that makes a fresh object for every throw instead of using the pool: a press of
// its button throws a new instance of its template from the attack point towards the pressed point,
// hands the body to the Grappling component on the same object and waits out a cooldown. It has a
// limited number of throws.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/resources.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// Reach of the aim's ray cast, in metres.
inline constexpr float kThrowAimDistance = 150.0f;

class ThrowingTutorial : public engine::Component {
 public:
  // Where thrown objects are created.
  engine::Ref<engine::GameObject> attackPoint;
  // The object thrown; its root must carry a rigid body.
  engine::Template objectToThrow;
  // Throws left.
  int totalThrows = 10;
  float throwCooldown = 0.5f;
  // The pointer button that throws (0: the primary pointer, left mouse or first finger).
  int throwKey = 0;
  // Force along the aim direction.
  float throwForce = 20;
  // Force along the thrower's up direction.
  float throwUpwardForce = 2;
  // The hero's animator, with the bool "RightShoot".
  engine::Ref<engine::Animator> playerAnimator;
  // No cooldown is running.
  bool readyToThrow = false;
  // False: a finger (or a free cursor) pressed on an on-screen control (a look pad, a hook button)
  // works that control instead of throwing. A locked mouse always throws: its clicks land wherever
  // the cursor was left, not where the player points.
  bool pressesOnControlsThrow = true;

  void ResetThrow();
  // Throws at a screen point (pixels, origin bottom-left); the frame step calls it on a press.
  void Throw(engine::Vec2 screenPoint);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  // Where a press aims: the pointer, or the view's centre while the cursor is locked.
  static engine::Vec2 PressedPoint();
  bool PressIsOnControl() const;
};
