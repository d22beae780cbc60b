// Plain 2D geometry of the interface: rectangles in screen pixels (origin bottom-left, y up) and the
// affine map from a widget's local space to the screen (its transform's scale and z rotation about
// its pivot, nested through the hierarchy).
#pragma once

#include <cmath>

#include "platform/engine/core/math.h"

namespace engine {

struct ScreenRect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const ScreenRect&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float Determinant() const { return a * d - b * c; }
  bool isTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }

  // this * other: applies `other` first.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  // False for a degenerate map (a widget scaled to zero), which nothing can hit.
  bool Inverse(Affine2& out) const {
    const float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    const float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }

  // Scale then rotate (degrees, counter-clockwise) about `pivot`.
  static Affine2 ScaleRotateAbout(Vec2 pivot, Vec2 scale, float degrees) {
    const float r = glm::radians(degrees);
    const float cs = std::cos(r), sn = std::sin(r);
    Affine2 m{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, 0, 0};
    const Vec2 moved = m.ApplyVector(pivot);
    m.tx = pivot.x - moved.x;
    m.ty = pivot.y - moved.y;
    return m;
  }
};

}  // namespace engine
