#include "player/fixed_touch_field.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/screen.h"

engine::Vec2 FixedTouchField::NormTouchDist() {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  return {w > 0 ? TouchDist.x / w : 0.0f, h > 0 ? TouchDist.y / h : 0.0f};
}

void FixedTouchField::OnPointerDown(const engine::PointerEvent& eventData) {
  Pressed = true;
  PointerId = eventData.pointerId;
  PointerOld = eventData.position;
  if (Help) Help->SetActive(false);
}

void FixedTouchField::OnPointerUp(const engine::PointerEvent&) {
  Pressed = false;
  if (Help) Help->SetActive(true);
}

void FixedTouchField::OnEnable() {
  if (Help) Help->SetActive(true);
}

void FixedTouchField::OnDisable() {
  Pressed = false;
}

void FixedTouchField::OnStart() {
  temp = {0, 0};
  // The field follows one finger; a second one would only make the measured drag jump.
  engine::Input::SetMultiTouchEnabled(false);
}

void FixedTouchField::OnPhysicsStep() {
  if (!Pressed) {
    TouchDist = temp;
    return;
  }
  const engine::Vec2 now = CurrentPointerPosition();
  TouchDist = now - PointerOld;
  if (isChangeInPos) PointerOld = now;
}

engine::Vec2 FixedTouchField::CurrentPointerPosition() const {
  // Pointer 0 is the primary pointer (the mouse or the first finger); others are fingers by id.
  if (PointerId != 0) {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
      const engine::Touch touch = engine::Input::GetTouch(i);
      if (touch.fingerId == PointerId) return touch.position;
    }
  }
  return engine::Input::mousePosition();
}
