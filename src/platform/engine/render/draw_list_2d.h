// What the interface (and the immediate-mode debug pass) hands the renderer each frame: quads in
// screen pixels (origin bottom-left, y up), in drawing order, each with a colour, an optional RGBA image,
// a fill amount and a stencil mode. The renderer draws the list after the 3D scene.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/math.h"

namespace engine {

// CPU-side RGBA8 pixels (sprites, rasterised text). The renderer uploads an image once per version.
struct Rgba8Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, rows bottom to top
  std::uint64_t id = NextId();
  std::uint32_t version = 0;  // bump after changing pixels

  static std::uint64_t NextId() {
    static std::uint64_t next = 1;
    return next++;
  }
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };

enum class StencilMode : std::uint8_t {
  None,
  WriteMask,  // marks the stencil where the quad is opaque; draws nothing visible
  CutOut,     // draws only where the stencil is NOT marked (an overlay with a hole)
  ClearMask,  // clears the stencil
};

struct Quad2D {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Color color{};
  const Rgba8Image* image = nullptr;
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  FillMethod fill = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1.0f;
  bool clockwise = true;      // radial fill direction, starting at the top
  float rotationDegrees = 0;  // about the quad centre
  StencilMode stencil = StencilMode::None;
};

class DrawList2D {
 public:
  void Clear() { quads_.clear(); }
  void Add(const Quad2D& q) { quads_.push_back(q); }
  const std::vector<Quad2D>& quads() const { return quads_; }
  void Reserve(std::size_t n) { quads_.reserve(n); }

 private:
  std::vector<Quad2D> quads_;
};

}  // namespace engine
