// Turns the interface's quads into triangles: fill amount (horizontal, vertical, radial), rotation
// about the quad centre, then runs of quads that share an image and a stencil mode become one draw.
// Pure CPU work, so the fill shapes are tested without a GPU.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/draw_list_2d.h"

namespace engine {

struct UiVertex {
  Vec2 position{0};  // screen pixels, origin bottom-left
  Vec2 uv{0};
  Vec4 color{1};
};

struct UiCommand {
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  const Rgba8Image* image = nullptr;
  StencilMode stencil = StencilMode::None;
  bool clearWholeStencil = false;  // a ClearMask quad without an area clears everything
};

struct UiGeometry {
  std::vector<UiVertex> vertices;
  std::vector<UiCommand> commands;
  void Clear() {
    vertices.clear();
    commands.clear();
  }
};

// Appends the triangles (three vertices each) of one quad; returns how many vertices were added.
std::uint32_t AppendQuadTriangles(const Quad2D& quad, std::vector<UiVertex>& out);

// Rebuilds `out` from the list, keeping its capacity.
void BuildUiGeometry(const DrawList2D& list, UiGeometry& out);

}  // namespace engine
