/*
 * Holds a value inside a range and keeps its fill, handle and fill image in step with it. Pointer
 * positions become a fraction along the drag area, the fraction becomes a value, and Set
 * constrains it, refreshes the visuals and then reports a change. OnEnable takes a shorter path
 * that corrects the stored value without raising the event.
 */
#include "platform/engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui_system.h"

namespace engine {

float Slider::Constrain(float v) const {
  // The bounds may be given in reverse, and std::clamp needs them in order.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

bool Slider::Set(float value, bool notify) {
  const float v = Constrain(value);
  if (v == value_) {
    // The visuals are refreshed even for an equal value, because the range or direction may have
    // been changed since the last call.
    UpdateVisuals();
    return false;
  }
  value_ = v;
  // Visuals come before the event, so listeners find the anchors already matching the new value.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
  return true;
}

void Slider::SetValue(float value) {
  Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 7.5 gives
  // -2.5 / -10 = 0.25.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::OnEnable() {
  value_ = Constrain(value_);
  UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEvent& e) {
  if (!interactable) return;
  if (auto* ui = world().GetSystem<UiSystem>()) ui->SetSelected(&gameObject());
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (interactable) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vec2 screen) {
  const UiRect* area = dragArea ? dragArea.get() : gameObject().GetComponent<UiRect>();
  Vec2 local;
  // Before the first layout, or with a collapsed area, the value is left alone.
  if (!area || !area->ScreenToLocal(screen, local)) return;
  const ScreenRect& r = area->localRect();
  float t = 0;
  switch (direction) {
    case SliderDirection::LeftToRight:
      t = InverseLerp(r.min.x, r.max.x, local.x);
      break;
    case SliderDirection::RightToLeft:
      t = InverseLerp(r.max.x, r.min.x, local.x);
      break;
    case SliderDirection::BottomToTop:
      t = InverseLerp(r.min.y, r.max.y, local.y);
      break;
    case SliderDirection::TopToBottom:
      t = InverseLerp(r.max.y, r.min.y, local.y);
      break;
  }
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  if (UiRect* fill = fillRect.get()) {
    // At t = 0.3 a reversed fill spans 0.7 to 1 and the handle sits at 0.7. The anchors of the
    // other axis are not touched.
    fill->anchorMin[axis] = reversed ? 1 - t : 0;
    fill->anchorMax[axis] = reversed ? 1 : t;
  }
  if (UiRect* handle = handleRect.get()) {
    const float at = reversed ? 1 - t : t;
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
  if (Image* img = fillImage.get()) img->SetFillAmount(t);
}

}  // namespace engine
