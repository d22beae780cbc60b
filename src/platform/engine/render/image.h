// Small helpers on CPU images (textures, sky ramps, screenshots). Pixels are RGBA8, rows bottom to top,
// the way the GPU reads them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/render/draw_list_2d.h"

namespace engine {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};

Rgba8 ToRgba8(Color c);
Color ToColor(Rgba8 p);

// A width x height image filled with one colour.
Rgba8Image MakeImage(int width, int height, Color fill = Color::White());
std::shared_ptr<Rgba8Image> MakeSharedImage(int width, int height, Color fill = Color::White());

// Out-of-range coordinates are ignored on write and read back as transparent black.
void SetPixel(Rgba8Image& image, int x, int y, Color c);
Rgba8 GetPixel(const Rgba8Image& image, int x, int y);

// Writes a PNG (top row first, as image viewers expect). False, after logging why, on failure.
bool SavePng(const Rgba8Image& image, const std::string& path);
// Reads a PNG into bottom-to-top rows. False, after logging why, when the file is missing or not a PNG.
bool LoadPng(const std::string& path, Rgba8Image& out);

}  // namespace engine
