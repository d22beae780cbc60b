/*
 * Turns pointer events into pressed and inside flags, and shows them as one of three tints on the
 * target graphic. ApplyTint derives the colour from the flags alone, so it has to run after they
 * change.
 */
#include "platform/engine/ui/button.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui_system.h"

namespace engine {

void Button::OnCreate() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Button::OnEnable() {
  ApplyTint();
}

void Button::OnDisable() {
  pressed_ = false;
  pointerInside_ = false;
  ApplyTint();
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable_) pressed_ = false;
  ApplyTint();
}

void Button::Click() {
  if (interactable_ && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable_) return;
  pressed_ = true;
  pointerInside_ = true;
  if (auto* ui = world().GetSystem<UiSystem>()) ui->SetSelected(&gameObject());
  ApplyTint();
}

void Button::OnDrag(const PointerEvent& e) {
  if (!pressed_) return;
  // Leaving the button while held drops the pressed tint but keeps pressed_, so dragging back in
  // restores it.
  pointerInside_ = e.hoverTarget == this;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  pointerInside_ = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

void Button::ApplyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // Disabled is tested first, so it wins over a held press.
  if (!interactable_)
    g->SetTint(disabledColor);
  else if (pressed_ && pointerInside_)
    g->SetTint(pressedColor);
  else
    g->SetTint(normalColor);
}

}  // namespace engine
