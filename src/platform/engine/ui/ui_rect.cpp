/*
 * Stores a widget's anchoring and answers coordinate questions from the last layout. The setters
 * write just the anchor fields; UiSystem later computes the private rectangles and maps, which the
 * query methods read. ScreenToLocal and SetScreenPosition do nothing until a layout has run.
 */
#include "platform/engine/ui/ui_rect.h"

#include <algorithm>

namespace engine {

UiRect::UiRect(const UiRectDef& def)
    : anchorMin(def.anchorMin),
      anchorMax(def.anchorMax),
      pivot(def.pivot),
      anchoredPosition(def.anchoredPosition),
      sizeDelta(def.sizeDelta) {
  AddKind(ui_kind::kRect);
}

void UiRect::SetStretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // With stretched anchors the size is (parent - insets), centred between the insets.
  sizeDelta = {-(left + right), -(bottom + top)};
  // Pivot 0.5 with insets 10 and 30 gives size -40 and position -10: in a 200-wide parent that
  // spans 10 to 170. The result depends on the pivot at the time of the call.
  anchoredPosition.x = left * (1 - pivot.x) - right * pivot.x;
  anchoredPosition.y = bottom * (1 - pivot.y) - top * pivot.y;
}

void UiRect::SetAnchored(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchor;
  anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

ScreenRect UiRect::screenRect() const {
  const Vec2 corners[4] = {toScreen_.Apply(local_.min), toScreen_.Apply({local_.max.x, local_.min.y}),
                           toScreen_.Apply(local_.max), toScreen_.Apply({local_.min.x, local_.max.y})};
  ScreenRect r{corners[0], corners[0]};
  for (const Vec2& c : corners) {
    r.min = glm::min(r.min, c);
    r.max = glm::max(r.max, c);
  }
  return r;
}

Vec2 UiRect::screenPivot() const {
  return toScreen_.Apply(local_.min + local_.size() * pivot);
}

bool UiRect::ScreenToLocal(Vec2 screen, Vec2& local) const {
  Affine2 inv;
  if (!laidOut_ || !toScreen_.Inverse(inv)) return false;
  local = inv.Apply(screen);
  return true;
}

void UiRect::SetScreenPosition(Vec2 screen) {
  Affine2 inv;
  // Scale and rotation leave the pivot fixed, so the parent's map is enough here.
  if (!laidOut_ || !parentToScreen_.Inverse(inv)) return;
  const Vec2 inParent = inv.Apply(screen);
  const Vec2 aMin = parentLocal_.min + parentLocal_.size() * anchorMin;
  const Vec2 aMax = parentLocal_.min + parentLocal_.size() * anchorMax;
  const Vec2 base = aMin + (aMax - aMin) * pivot;
  const float s = canvasScale_ > 0 ? canvasScale_ : 1.0f;
  // Inverts the layout formula: 100 pixels from the base at scale 2 is stored as 50.
  anchoredPosition = (inParent - base) / s;
}

}  // namespace engine
