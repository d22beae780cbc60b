// An invisible screen area that measures how far the finger moved during the last physics step while
// it is pressed, and shows a hint whenever it is not touched. The measured values are shared by all
// such fields: the last one to act wins.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/pointer.h"

namespace engine {
class GameObject;
}

class FixedTouchField : public engine::Component, public engine::PointerHandler {
 public:
  // Pixels the pointer moved during the last physics step while pressed; (0, 0) while not pressed.
  static inline engine::Vec2 TouchDist{0, 0};
  static inline bool Pressed = false;

  engine::Vec2 PointerOld{0, 0};
  int PointerId = 0;
  // True: PointerOld follows the pointer every step (a delta per step). False: the offset from the press.
  bool isChangeInPos = true;
  engine::Ref<engine::GameObject> Help;
  // What TouchDist reads while not pressed.
  engine::Vec2 temp{0, 0};

  // TouchDist as a fraction of the screen's width and height.
  static engine::Vec2 NormTouchDist();

  void OnPointerDown(const engine::PointerEvent& eventData) override;
  void OnPointerUp(const engine::PointerEvent& eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  // The position of the pointer that pressed the field.
  engine::Vec2 CurrentPointerPosition() const;
};
