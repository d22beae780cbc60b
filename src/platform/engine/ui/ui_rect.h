// The rectangle of a widget, anchored to its parent's rectangle. Anchors and pivot are fractions of the
// parent (0,0 bottom-left, 1,1 top-right); anchoredPosition and sizeDelta are in the canvas's reference
// units. With equal anchors the widget has a fixed size at a point of the parent; with spread anchors it
// stretches with the parent and sizeDelta grows or shrinks it. An object without a UiRect fills its
// parent's rectangle.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/ui/ui_geometry.h"
#include "platform/engine/ui/ui_kinds.h"

namespace engine {

struct UiRectDef {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
};

class UiRect : public Component {
 public:
  UiRect() { AddKind(ui_kind::kRect); }
  explicit UiRect(const UiRectDef& def);

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Stretch over the parent with insets (reference units) from each edge.
  void SetStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // A fixed-size rectangle whose pivot sits at `position` from the anchor point.
  void SetAnchored(Vec2 anchor, Vec2 position, Vec2 size);

  // ---- Results of the last layout (screen pixels) ----
  bool laidOut() const { return laidOut_; }
  // Axis-aligned bounds on the screen (exact unless the widget or a parent is rotated).
  ScreenRect screenRect() const;
  Vec2 screenPivot() const;
  // The rectangle in the widget's own space and the map from there to the screen.
  const ScreenRect& localRect() const { return local_; }
  const Affine2& localToScreen() const { return toScreen_; }
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  float canvasScale() const { return canvasScale_; }
  // Moves the widget so its pivot lands on a screen point (keeps the anchors; uses the last layout).
  void SetScreenPosition(Vec2 screen);

 private:
  friend class UiSystem;
  bool laidOut_ = false;
  ScreenRect local_;
  ScreenRect parentLocal_;
  Affine2 toScreen_;
  Affine2 parentToScreen_;
  float canvasScale_ = 1;
};

}  // namespace engine
