// Turns a UTF-8 string into an RGBA image with SDL_ttf: white glyphs whose alpha is the coverage, so the
// quad colour tints them. Fonts are opened once per style and resized on demand. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/render/draw_list_2d.h"

namespace engine {

enum class TextLineAlign : std::uint8_t { Left, Center, Right };

struct TextRasterOptions {
  int pixelSize = 32;
  bool bold = false;
  // Lines longer than this many pixels wrap at word boundaries; 0 wraps only at '\n'.
  int wrapWidth = 0;
  TextLineAlign lineAlign = TextLineAlign::Left;
};

class TextRaster {
 public:
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 512;

  // Fills `out` (pixels and size) and bumps its version. An empty string gives a 0 x 0 image. False
  // when no font could be opened (logged once per font file); `out` is then empty.
  static bool Rasterize(std::string_view utf8, const TextRasterOptions& options, Rgba8Image& out);

  // Font files for the regular and bold style (DejaVu Sans from the system fonts by default). Fonts
  // already open are closed.
  static void SetFontFiles(std::string regular, std::string bold);

  // Closes the fonts and SDL_ttf (they reopen on the next use).
  static void Shutdown();
};

}  // namespace engine
