// A text label drawn with a real font. The string is rasterised into an image only when something that
// changes its pixels changes (text, size, boldness, wrap width, line alignment, canvas scale), so a
// label costs one quad per frame.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/ui/graphic.h"

namespace engine {

enum class TextAnchor : std::uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  Text() = default;
  explicit Text(std::string_view text) : text_(text) {}

  float fontSize = 48;  // reference units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  // Wrap long lines at the rectangle's width (otherwise only at '\n'; the label may overflow).
  bool wrap = false;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);

  // The last rasterised image (white glyphs, alpha coverage) and how often it was made.
  const Rgba8Image& image() const { return image_; }
  int rasterCount() const { return rasterCount_; }

  void Emit(UiDrawContext& context) override;

 private:
  struct RasterKey {
    std::uint32_t textVersion = 0;
    int pixelSize = 0;
    int wrapWidth = 0;
    bool bold = false;
    std::uint8_t lineAlign = 0;
    bool operator==(const RasterKey&) const = default;
  };

  std::string text_;
  std::uint32_t textVersion_ = 1;
  RasterKey rastered_{};
  Rgba8Image image_;
  int rasterCount_ = 0;
};

}  // namespace engine
