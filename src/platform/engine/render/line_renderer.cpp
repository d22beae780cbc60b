/*
 * Stores the points of a line and registers the component while it is enabled.
 */
#include "platform/engine/render/line_renderer.h"

#include <algorithm>

#include "platform/engine/render/render_registry.h"

namespace engine {

// A negative count empties the line. Points that remain keep their values.
void LineRenderer::SetPositionCount(int count) {
  points_.resize(static_cast<std::size_t>(std::max(count, 0)), Vec3(0));
}

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) points_[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)] : Vec3(0);
}

// Replaces the whole list, so the point count changes to the size of the span as well.
void LineRenderer::SetPositions(std::span<const Vec3> positions) {
  points_.assign(positions.begin(), positions.end());
}

void LineRenderer::OnEnable() {
  detail::RenderRegistry<LineRenderer>::Add(this);
}
void LineRenderer::OnDisable() {
  detail::RenderRegistry<LineRenderer>::Remove(this);
}

}  // namespace engine
