// The root of a screen-space interface. Widgets below it are laid out against the whole screen; their
// sizes and offsets are in reference units, scaled to the screen by the canvas scale, so a layout made
// for the reference resolution fits any portrait screen.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

enum class CanvasScaleMode : std::uint8_t {
  ConstantPixelSize,    // one reference unit = `scaleFactor` pixels
  ScaleWithScreenSize,  // blend of width and height ratios to the reference resolution
};

class Canvas : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height; in between blends the two in log space.
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;
  // Canvases draw in ascending order (ties: the order they were enabled); higher ones are on top.
  int sortOrder = 0;

  // Pixels per reference unit on a screen of this size.
  float ScaleFor(int screenWidth, int screenHeight) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
