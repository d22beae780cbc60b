// A tiny software painter for the interface's draw list, so tests can look at what a panel would show
// (colours where buttons should be, how much of the screen is covered) without a GPU. It paints over a
// sky-like backdrop standing in for the 3D scene; SavePpm writes the picture for a developer to view.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/render/draw_list_2d.h"

// Pixels are three floats each. rgb and background have the same size and order, so the same index
// means the same pixel in both.
struct PreviewImage {
  int width = 0;
  int height = 0;
  std::vector<float> rgb;  // rows top to bottom
  std::vector<float> background;

  // Rows are stored from the top, so y is flipped: at height 1920, y = 660 reads row 1259. Both
  // coordinates must lie inside the picture.
  engine::Color At(int x, int yFromBottom) const {
    const std::size_t i = (static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2], 1};
  }
  // Share of pixels that differ from the backdrop.
  float Covered() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      if (std::fabs(rgb[i] - background[i]) + std::fabs(rgb[i + 1] - background[i + 1]) +
              std::fabs(rgb[i + 2] - background[i + 2]) >
          0.05f)
        ++n;
    return static_cast<float>(n) / (rgb.size() / 3);
  }
  bool SavePpm(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    // Clamped before scaling so that the value fits a byte: 0.5 becomes 128 and 1.3 becomes 255.
    for (float v : rgb) std::fputc(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)), f);
    std::fclose(f);
    return true;
  }
};

inline PreviewImage Paint(const engine::DrawList2D& list, int width, int height) {
  PreviewImage img;
  img.width = width;
  img.height = height;
  img.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // 0 in the top row and close to 1 in the bottom one, so the backdrop gets lighter downwards.
      const float t = static_cast<float>(y) / height;
      float* p = &img.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = 0.45f + 0.25f * t;
      p[1] = 0.65f + 0.2f * t;
      p[2] = 0.85f + 0.1f * t;
    }
  // Copied before the first quad is painted; Covered compares with this state.
  img.background = img.rgb;
  // One byte a pixel, with rows counted from the bottom like the quads, unlike rgb.
  std::vector<std::uint8_t> stencil(static_cast<std::size_t>(width) * height, 0);

  // Painted in list order, so later quads lie on top and a mask affects the cut-outs that follow
  // it.
  for (const engine::Quad2D& q : list.quads()) {
    const engine::Vec2 c = (q.min + q.max) * 0.5f;
    const float rad = q.rotationDegrees * 3.14159265f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const engine::Vec2 half = (q.max - q.min) * 0.5f;
    // Half the diagonal, which holds the quad at any angle: 60 by 80 gives 50. The box is then cut
    // to the picture, and a quad wholly outside leaves the loops empty.
    const float reach = std::sqrt(half.x * half.x + half.y * half.y);
    const int x0 = std::max(0, static_cast<int>(std::floor(c.x - reach)));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(c.x + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(c.y - reach)));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(c.y + reach)));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Back into the quad's unrotated frame.
        const float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
        const float lx = cs * dx + sn * dy + c.x, ly = -sn * dx + cs * dy + c.y;
        // The upper edges are left out, so quads sharing an edge do not both paint a pixel. A quad
        // without width or height is skipped here too, which keeps the divisions below from
        // dividing by zero.
        if (lx < q.min.x || lx >= q.max.x || ly < q.min.y || ly >= q.max.y) continue;
        const float u = (lx - q.min.x) / (q.max.x - q.min.x);
        const float v = (ly - q.min.y) / (q.max.y - q.min.y);
        engine::Color col = q.color;
        if (q.image && q.image->width > 0) {
          const float iu = q.uvMin.x + (q.uvMax.x - q.uvMin.x) * u;
          const float iv = q.uvMin.y + (q.uvMax.y - q.uvMin.y) * v;
          // Takes the nearest pixel. The clamp matters at the border, where a coordinate of 1
          // would index one past the last column.
          const int ix = std::clamp(static_cast<int>(iu * q.image->width), 0, q.image->width - 1);
          const int iy = std::clamp(static_cast<int>(iv * q.image->height), 0, q.image->height - 1);
          const std::uint8_t* px = &q.image->pixels[(static_cast<std::size_t>(iy) * q.image->width + ix) * 4];
          col = {col.r * px[0] / 255.0f, col.g * px[1] / 255.0f, col.b * px[2] / 255.0f,
                 col.a * px[3] / 255.0f};
        }
        std::uint8_t& s = stencil[static_cast<std::size_t>(y) * width + x];
        if (q.stencil == engine::StencilMode::WriteMask) {
          // A mask paints no colour, and just its pixels above half opacity count, so the mask
          // takes the shape of its picture.
          if (col.a > 0.5f) s = 1;
          continue;
        }
        if (q.stencil == engine::StencilMode::ClearMask) {
          s = 0;
          continue;
        }
        // Cut-outs alone look at the mask; normal quads are painted over it.
        if (q.stencil == engine::StencilMode::CutOut && s) continue;
        float* p = &img.rgb[(static_cast<std::size_t>(height - 1 - y) * width + x) * 3];
        p[0] = col.r * col.a + p[0] * (1 - col.a);
        p[1] = col.g * col.a + p[1] * (1 - col.a);
        p[2] = col.b * col.a + p[2] * (1 - col.a);
      }
  }
  return img;
}
