#include "platform/engine/ui/graphic.h"

#include <cmath>

namespace engine {

void UiDrawContext::Add(const ScreenRect& local, const Quad2D& style) {
  const bool stencilOnly = stencil_ == StencilMode::WriteMask || stencil_ == StencilMode::ClearMask;
  if (!stencilOnly && style.color.a <= 0) return;
  const Vec2 size = local.size();
  if (size.x <= 0 || size.y <= 0) return;

  Quad2D q = style;
  q.stencil = stencil_;
  // A mask's shape comes from its image's alpha; its colour must not fade the stencil away.
  if (stencilOnly) q.color.a = 1;
  if (toScreen_.isTranslation()) {
    q.min = local.min + Vec2{toScreen_.tx, toScreen_.ty};
    q.max = local.max + Vec2{toScreen_.tx, toScreen_.ty};
  } else {
    const Vec2 center = toScreen_.Apply(local.center());
    const Vec2 ex = toScreen_.ApplyVector({size.x, 0});
    const Vec2 ey = toScreen_.ApplyVector({0, size.y});
    const Vec2 half{glm::length(ex) * 0.5f, glm::length(ey) * 0.5f};
    if (half.x <= 0 || half.y <= 0) return;
    q.min = center - half;
    q.max = center + half;
    float degrees = glm::degrees(std::atan2(ex.y, ex.x));
    if (std::fabs(degrees) < 1e-4f) degrees = 0;
    q.rotationDegrees += degrees;
    if (toScreen_.Determinant() < 0) {
      // Mirrored on one axis: the rotation took care of x, so flip the image vertically.
      std::swap(q.uvMin.y, q.uvMax.y);
      q.clockwise = !q.clockwise;
    }
  }
  list_.Add(q);
}

}  // namespace engine
