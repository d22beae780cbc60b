/*
 * Turns a sprite or flat colour into one quad for the draw context. Emit first lets DrawRect
 * shrink the rectangle to the sprite's aspect, then applies the fill to that result, so a partial
 * fill is measured against the visible image. SetFillAmount keeps the amount within 0 to 1, which
 * Emit relies on when it scales widths and uv spans.
 */
#include "platform/engine/ui/image.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

ScreenRect Image::DrawRect(const ScreenRect& rect) const {
  if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0) return rect;
  const Vec2 size = rect.size();
  if (size.x <= 0 || size.y <= 0) return rect;
  const float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  Vec2 fitted = size;
  // A 200x100 rectangle with a square sprite compares 2 > 1, so the height stays and the width
  // becomes 100.
  if (size.x / size.y > spriteAspect)
    fitted.x = size.y * spriteAspect;
  else
    fitted.y = size.x / spriteAspect;
  const Vec2 c = rect.center();
  return {c - fitted * 0.5f, c + fitted * 0.5f};
}

void Image::Emit(UiDrawContext& context) {
  ScreenRect r = DrawRect(context.rect());
  Quad2D q;
  q.color = drawColor();
  q.image = sprite.get();
  q.uvMin = uvMin;
  q.uvMax = uvMax;
  const float amount = fillAmount_;
  switch (fillMethod) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal: {
      if (amount <= 0) return;
      const float w = r.width() * amount;
      const float du = (uvMax.x - uvMin.x) * amount;
      // With width 200, uv 0 to 1 and amount 0.25, a right origin keeps the last 50 pixels and uv
      // from 0.75, so the sprite is cropped, not squeezed.
      if (fillOrigin == FillOrigin::Right) {
        r.min.x = r.max.x - w;
        q.uvMin.x = uvMax.x - du;
      } else {
        r.max.x = r.min.x + w;
        q.uvMax.x = uvMin.x + du;
      }
      break;
    }
    case FillMethod::Vertical: {
      if (amount <= 0) return;
      const float h = r.height() * amount;
      const float dv = (uvMax.y - uvMin.y) * amount;
      if (fillOrigin == FillOrigin::Top) {
        r.min.y = r.max.y - h;
        q.uvMin.y = uvMax.y - dv;
      } else {
        r.max.y = r.min.y + h;
        q.uvMax.y = uvMin.y + dv;
      }
      break;
    }
    case FillMethod::Radial360:
      if (amount <= 0) return;
      // A full amount stays a plain quad.
      if (amount < 1) {
        q.fill = FillMethod::Radial360;
        q.fillAmount = amount;
        q.fillOrigin = fillOrigin;
        q.clockwise = fillClockwise;
      }
      break;
  }
  context.Add(r, q);
}

}  // namespace engine
