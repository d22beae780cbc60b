// Images: a coloured rectangle or a sprite, optionally filled partly (progress bars, radial timers).
// Horizontal and vertical fills are cut on the CPU (a shorter quad with matching uv); a radial fill is
// passed to the renderer as a Radial360 quad with its amount.
#pragma once

#include <memory>

#include "platform/engine/ui/graphic.h"

namespace engine {

using Sprite = std::shared_ptr<const Rgba8Image>;

class Image : public Graphic {
 public:
  Sprite sprite;  // none: a plain coloured rectangle
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  // Keeps the sprite's aspect ratio inside the rectangle, centred.
  bool preserveAspect = false;

  FillMethod fillMethod = FillMethod::None;
  // Horizontal: Left or Right; Vertical: Bottom or Top; Radial360: where the sweep starts.
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void Emit(UiDrawContext& context) override;

 protected:
  // The rectangle the image actually covers (after preserveAspect).
  ScreenRect DrawRect(const ScreenRect& rect) const;

 private:
  float fillAmount_ = 1;
};

// A translucent backdrop: an image with the panel look by default.
class Panel : public Image {
 public:
  Panel() { color = {1, 1, 1, 100.0f / 255.0f}; }
};

// An image drawn only where the enclosing Mask did not mark the stencil: an overlay with a hole in the
// mask's shape (tutorial spotlights). Pointers that land in the hole pass through to what lies below.
class CutOutImage : public Image {
 public:
  CutOutImage() { AddKind(ui_kind::kCutOut); }
  // Covers the whole screen whatever the parent's rectangle (the usual spotlight set-up: the mask is
  // the hole, this is the darkening around it).
  bool coverScreen = false;
  StencilMode stencilMode() const override { return StencilMode::CutOut; }
};

}  // namespace engine
