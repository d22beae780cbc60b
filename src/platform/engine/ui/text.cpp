/*
 * Draws a label as one quad whose image is rebuilt when its raster key changes. Emit derives the
 * key from the text version, the scaled font size and the layout options, rasterises on a
 * mismatch, and then places the image by its anchor. The version starts at 1 while an empty key
 * holds 0, so the first Emit rasterises.
 */
#include "platform/engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/text_raster.h"

namespace engine {
namespace {

// Column and Row depend on the row-by-row order of TextAnchor: LowerCenter is 7, giving column 1
// and row 2.
int Column(TextAnchor a) {
  return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
  return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

}  // namespace

void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text.data(), text.size());
  ++textVersion_;
}

void Text::Emit(UiDrawContext& context) {
  const ScreenRect& rect = context.rect();
  RasterKey key;
  key.textVersion = textVersion_;
  key.pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * context.canvasScale())),
                             TextRaster::kMinPixelSize, TextRaster::kMaxPixelSize);
  // Zero stands for no wrapping, so a very narrow wrapped label uses 1. Without wrap, a resized
  // rectangle leaves the key unchanged.
  key.wrapWidth = wrap ? std::max(1, static_cast<int>(rect.width())) : 0;
  key.bold = bold;
  key.lineAlign = static_cast<std::uint8_t>(Column(alignment));
  if (!(key == rastered_)) {
    TextRasterOptions options;
    options.pixelSize = key.pixelSize;
    options.bold = bold;
    options.wrapWidth = key.wrapWidth;
    options.lineAlign = static_cast<TextLineAlign>(key.lineAlign);
    TextRaster::Rasterize(text_, options, image_);
    rastered_ = key;
    ++rasterCount_;
  }
  if (image_.width <= 0 || image_.height <= 0) return;

  const Vec2 size{static_cast<float>(image_.width), static_cast<float>(image_.height)};
  Vec2 min;
  switch (Column(alignment)) {
    case 0:
      min.x = rect.min.x;
      break;
    case 1:
      min.x = rect.center().x - size.x * 0.5f;
      break;
    default:
      min.x = rect.max.x - size.x;
      break;
  }
  switch (Row(alignment)) {
    case 0:
      min.y = rect.max.y - size.y;
      break;
    case 1:
      min.y = rect.center().y - size.y * 0.5f;
      break;
    default:
      min.y = rect.min.y;
      break;
  }
  // Whole pixels keep unscaled glyphs sharp.
  if (context.toScreen().isTranslation()) {
    // Rounding happens in screen space and is then undone for the offset: 10.3 with tx 0.5 rounds
    // to 11 and is stored as 10.5.
    min.x = std::round(min.x + context.toScreen().tx) - context.toScreen().tx;
    min.y = std::round(min.y + context.toScreen().ty) - context.toScreen().ty;
  }
  Quad2D q;
  q.color = drawColor();
  q.image = &image_;
  context.Add({min, min + size}, q);
}

}  // namespace engine
