// A push button: a click (press and release on the button) invokes onClick. While held, its target
// graphic shows the pressed tint; when not interactable it shows the disabled tint and ignores pointers.
// Pressing a button makes it the interface's selected object.
#pragma once

#include "platform/engine/core/event.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/pointer.h"

namespace engine {

class Button : public Component, public PointerHandler {
 public:
  Event<> onClick;

  // The graphic that shows the state; defaults to the graphic on the button's own object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  bool pressed() const { return pressed_; }

  // A click from code (tests, the bot): same rules as a pointer click.
  void Click();

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ApplyTint();
  bool interactable_ = true;
  bool pressed_ = false;
  bool pointerInside_ = false;
};

}  // namespace engine
