/*
 * Builds, edits and converts RGBA8 images held as one tightly packed byte array, four bytes per
 * pixel. Float colours are clamped and rounded in ToByte before they are stored, so MakeImage and
 * SetPixel give the same bytes for the same colour. SavePng and LoadPng both reverse the row
 * order, so a saved image loads back the same way up.
 */
#include "platform/engine/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/log/log.h"

namespace engine {
namespace {
// Clamping comes first, so 1.5 gives 255 instead of wrapping round in the byte. Rounding picks the
// nearest step: 0.5 * 255 = 127.5 becomes 128.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Rgba8 ToRgba8(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}
Color ToColor(Rgba8 p) {
  return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
}

// Negative sizes count as zero and give an image with no pixels.
Rgba8Image MakeImage(int width, int height, Color fill) {
  Rgba8Image image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  const Rgba8 p = ToRgba8(fill);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = p.r;
    image.pixels[i + 1] = p.g;
    image.pixels[i + 2] = p.b;
    image.pixels[i + 3] = p.a;
  }
  return image;
}

std::shared_ptr<Rgba8Image> MakeSharedImage(int width, int height, Color fill) {
  return std::make_shared<Rgba8Image>(MakeImage(width, height, fill));
}

void SetPixel(Rgba8Image& image, int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  // Widened before multiplying so that large images don't overflow an int. In an image 4 wide,
  // pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  // The pixel array is public and may be shorter than width * height * 4, so the last byte of the
  // pixel is checked too.
  if (i + 3 >= image.pixels.size()) return;
  const Rgba8 p = ToRgba8(c);
  image.pixels[i] = p.r;
  image.pixels[i + 1] = p.g;
  image.pixels[i + 2] = p.b;
  image.pixels[i + 3] = p.a;
}

Rgba8 GetPixel(const Rgba8Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  if (i + 3 >= image.pixels.size()) return {};
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

bool SavePng(const Rgba8Image& image, const std::string& path) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() < rowBytes * image.height) {
    Log::Error("screenshot not written to '" + path + "': the image is empty");
    return false;
  }
  // Our rows run bottom to top; PNG wants the top row first.
  std::vector<std::uint8_t> flipped(rowBytes * image.height);
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixels.data() + rowBytes * (image.height - 1 - y), rowBytes,
                flipped.data() + rowBytes * y);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(),
                      static_cast<int>(rowBytes))) {
    Log::Error("screenshot not written to '" + path + "': the file could not be written");
    return false;
  }
  return true;
}

// On failure `out` is left as it was.
bool LoadPng(const std::string& path, Rgba8Image& out) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image expand any file to RGBA, so the copy below can count on four bytes
  // per pixel whatever `channels` reports.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("image: cannot read '" + path +
               "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(data + static_cast<std::size_t>(h - 1 - y) * row, row,
                out.pixels.data() + static_cast<std::size_t>(y) * row);
  stbi_image_free(data);
  // A new version marks the pixels as changed for whoever keeps a copy of them.
  ++out.version;
  return true;
}

}  // namespace engine
