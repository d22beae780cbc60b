/*
 * Builds the interface's vertex and command lists on the CPU. BuildUiGeometry walks the quads in
 * list order, has AppendQuadTriangles add each one's vertices, and either extends the last command
 * or starts a new one. Fill shapes are laid out in a normalised square, and Frame maps each point
 * to pixels and uv together, so a partial fill crops the image instead of squeezing it.
 */
#include "platform/engine/render/ui_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Quad corners in normalised space [-1, 1]^2 map linearly to pixels and to uv.
struct Frame {
  Vec2 centre, half, uvCentre, uvHalf, pivot;
  float cosR, sinR;
  Vec4 color;
  // Rotation happens after scaling to pixels, so a quad that isn't square keeps its shape. The uv
  // comes from the unrotated point, so the image turns with the quad.
  UiVertex At(Vec2 n) const {
    Vec2 p = centre + n * half - pivot;
    p = {p.x * cosR - p.y * sinR, p.x * sinR + p.y * cosR};
    return {p + pivot, uvCentre + n * uvHalf, color};
  }
};

void PushTri(std::vector<UiVertex>& out, const Frame& f, Vec2 a, Vec2 b, Vec2 c) {
  out.push_back(f.At(a));
  out.push_back(f.At(b));
  out.push_back(f.At(c));
}

void PushRect(std::vector<UiVertex>& out, const Frame& f, Vec2 lo, Vec2 hi) {
  PushTri(out, f, lo, {hi.x, lo.y}, hi);
  PushTri(out, f, lo, hi, {lo.x, hi.y});
}

// Where a ray from the centre at angle `a` leaves the normalised square.
Vec2 OnSquare(float a) {
  const Vec2 d{std::cos(a), std::sin(a)};
  // Dividing by the larger component puts the point on the edge: 45 degrees gives (1, 1). For a
  // unit vector that component is at least about 0.7, so it can't be zero.
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

float RadialStart(FillOrigin origin) {
  switch (origin) {
    case FillOrigin::Right:
      return 0;
    case FillOrigin::Bottom:
      return kTwoPi * 0.75f;
    // Left is every quad's default origin; a radial fill with it starts at the top, like a clock.
    case FillOrigin::Left:
    case FillOrigin::Top:
      return kTwoPi * 0.25f;
  }
  return kTwoPi * 0.25f;
}
}  // namespace

std::uint32_t AppendQuadTriangles(const Quad2D& q, std::vector<UiVertex>& out) {
  const std::size_t before = out.size();
  // Swapped corners are sorted here but uvMin and uvMax are not, so mirroring an image takes
  // swapped uv.
  const Vec2 lo = glm::min(q.min, q.max), hi = glm::max(q.min, q.max);
  if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return 0;
  const float amount = q.fill == FillMethod::None ? 1.0f : std::clamp(q.fillAmount, 0.0f, 1.0f);
  // NaN passes through clamp and compares false with 0; only the self-comparison catches it.
  if (amount <= 0 || !(amount == amount)) return 0;

  Frame f;
  f.centre = (lo + hi) * 0.5f;
  f.half = (hi - lo) * 0.5f;
  f.uvCentre = (q.uvMin + q.uvMax) * 0.5f;
  f.uvHalf = (q.uvMax - q.uvMin) * 0.5f;
  f.pivot = f.centre;
  const float r = glm::radians(q.rotationDegrees);
  f.cosR = std::cos(r);
  f.sinR = std::sin(r);
  f.color = {q.color.r, q.color.g, q.color.b, q.color.a};

  // An amount of 0.25 gives -0.5: a fill from the left covers -1 to -0.5, one from the right
  // covers 0.5 to 1.
  const float cut = -1 + 2 * amount;  // the filled edge in normalised space
  switch (amount >= 1 ? FillMethod::None : q.fill) {
    case FillMethod::None:
      PushRect(out, f, {-1, -1}, {1, 1});
      break;
    case FillMethod::Horizontal:
      if (q.fillOrigin == FillOrigin::Right)
        PushRect(out, f, {-cut, -1}, {1, 1});
      else
        PushRect(out, f, {-1, -1}, {cut, 1});
      break;
    case FillMethod::Vertical:
      if (q.fillOrigin == FillOrigin::Top)
        PushRect(out, f, {-1, -cut}, {1, 1});
      else
        PushRect(out, f, {-1, -1}, {1, cut});
      break;
    // Draws a fan around the centre that stops at each corner the sweep passes, since a straight
    // edge between two sides would cut the corner off. A clockwise quarter from the top passes the
    // corner at 45 degrees, giving two triangles.
    case FillMethod::Radial360: {
      const float start = RadialStart(q.fillOrigin);
      const float dir = q.clockwise ? -1.0f : 1.0f;
      const float sweep = amount * kTwoPi;
      std::array<float, 4> corners{};
      for (int k = 0; k < 4; ++k) {
        const float corner = kTwoPi * (0.125f + 0.25f * k);
        float rel = std::fmod(dir * (corner - start), kTwoPi);
        // Keeps the distance along the fill direction above 0 and up to a full turn, so sorting
        // yields the order in which the sweep meets the corners.
        if (rel <= 1e-6f) rel += kTwoPi;
        corners[static_cast<std::size_t>(k)] = rel;
      }
      std::sort(corners.begin(), corners.end());
      Vec2 prev = OnSquare(start);
      for (float rel : corners) {
        if (rel >= sweep) break;
        const Vec2 next = OnSquare(start + dir * rel);
        PushTri(out, f, {0, 0}, prev, next);
        prev = next;
      }
      PushTri(out, f, {0, 0}, prev, OnSquare(start + dir * sweep));
      break;
    }
  }
  return static_cast<std::uint32_t>(out.size() - before);
}

void BuildUiGeometry(const DrawList2D& list, UiGeometry& out) {
  out.Clear();
  for (const Quad2D& q : list.quads()) {
    if (q.stencil == StencilMode::ClearMask && (q.max.x <= q.min.x || q.max.y <= q.min.y)) {
      out.commands.push_back(
          {static_cast<std::uint32_t>(out.vertices.size()), 0, nullptr, StencilMode::ClearMask, true});
      continue;
    }
    // Fully transparent quads draw nothing, unless they only touch the stencil.
    if (q.stencil != StencilMode::WriteMask && q.stencil != StencilMode::ClearMask && q.color.a <= 0)
      continue;
    const std::uint32_t first = static_cast<std::uint32_t>(out.vertices.size());
    const std::uint32_t n = AppendQuadTriangles(q, out.vertices);
    if (n == 0) continue;
    // Only the last command may grow, which preserves the painting order: images A, A, B, A make
    // three commands. Images match by pointer, and the vertex ranges must touch.
    if (!out.commands.empty()) {
      UiCommand& last = out.commands.back();
      if (!last.clearWholeStencil && last.image == q.image && last.stencil == q.stencil &&
          last.firstVertex + last.vertexCount == first) {
        last.vertexCount += n;
        continue;
      }
    }
    out.commands.push_back({first, n, q.image, q.stencil, false});
  }
}

}  // namespace engine
