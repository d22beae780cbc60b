// A slider between minValue and maxValue, optionally in whole-number steps. Pressing or dragging on it
// sets the value from the pointer's position along its rectangle; onValueChanged fires once for every
// change of the (stepped) value, never for a set to the same value.
#pragma once

#include "platform/engine/core/event.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/pointer.h"
#include "platform/engine/ui/ui_rect.h"

namespace engine {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public PointerHandler {
 public:
  Event<float> onValueChanged;

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool interactable = true;

  // Visuals kept in step with the value (all optional): the fill rectangle stretches from the start to
  // the value, the handle's anchors sit at the value, the fill image's fill amount is the value.
  Ref<UiRect> fillRect;
  Ref<UiRect> handleRect;
  Ref<Image> fillImage;
  // The area the pointer position is measured against; defaults to the slider's own rectangle.
  Ref<UiRect> dragArea;

  float value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

 protected:
  void OnEnable() override;

 private:
  float Constrain(float v) const;
  bool Set(float value, bool notify);
  void SetFromPointer(Vec2 screen);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine
