// Base of every drawn widget (images, panels, text labels) and the context they draw through. A graphic
// draws into its object's rectangle, in hierarchy order; `raycastTarget` makes it catch pointers.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/render/draw_list_2d.h"
#include "platform/engine/ui/ui_geometry.h"
#include "platform/engine/ui/ui_kinds.h"

namespace engine {

// Handed to Graphic::Emit: the widget's rectangle in its local space and the map to the screen. Quads are
// given in local space; the context maps them, applies the stencil mode and drops invisible ones.
class UiDrawContext {
 public:
  UiDrawContext(DrawList2D& list, const Affine2& toScreen, const ScreenRect& rect, float canvasScale,
                StencilMode stencil)
      : list_(list), toScreen_(toScreen), rect_(rect), canvasScale_(canvasScale), stencil_(stencil) {}

  const ScreenRect& rect() const { return rect_; }
  const Affine2& toScreen() const { return toScreen_; }
  float canvasScale() const { return canvasScale_; }
  StencilMode stencil() const { return stencil_; }

  // `style` carries colour, image, uv and fill; its min/max are replaced by `local` mapped to the screen.
  void Add(const ScreenRect& local, const Quad2D& style);

 private:
  DrawList2D& list_;
  const Affine2& toScreen_;
  ScreenRect rect_;
  float canvasScale_;
  StencilMode stencil_;
};

class Graphic : public Component {
 public:
  Graphic() { AddKind(ui_kind::kGraphic); }
  Color color = Color::White();
  bool raycastTarget = true;

  // A multiplier on `color` owned by whoever drives the widget's state (a button's pressed tint).
  void SetTint(Color tint) { tint_ = tint; }
  Color tint() const { return tint_; }
  Color drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
  }
  void SetAlpha(float alpha) { color.a = alpha; }

  virtual void Emit(UiDrawContext& context) = 0;
  // `local` is the pointer in the widget's local space.
  virtual bool HitTest(Vec2 local, const ScreenRect& rect) const { return rect.Contains(local); }
  virtual StencilMode stencilMode() const { return StencilMode::None; }

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
