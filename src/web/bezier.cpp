/*
 * Turns three control points into a polyline that starts at the first one and ends exactly on the
 * last.
 */
#include "web/bezier.h"

#include <algorithm>

// numPoints is public and can change later, so the sampling methods clamp it again.
Bezier::Bezier(int points) : numPoints(points < 0 ? 0 : points) {}

// The weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25, so the curve leans towards p1
// without reaching it.
engine::Vec3 Bezier::Evaluate(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, float t) {
  const float u = 1 - t;
  return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

std::vector<engine::Vec3> Bezier::GetQuadraticCurvePoints(engine::Vec3 point0, engine::Vec3 point1,
                                                          engine::Vec3 point2) const {
  std::vector<engine::Vec3> points(static_cast<std::size_t>(std::max(numPoints, 0)));
  GetQuadraticCurvePoints(point0, point1, point2, points);
  return points;
}

int Bezier::GetQuadraticCurvePoints(engine::Vec3 point0, engine::Vec3 point1, engine::Vec3 point2,
                                    std::span<engine::Vec3> out) const {
  const int n = std::min(std::max(numPoints, 0), static_cast<int>(out.size()));
  if (n == 0) return 0;
  for (int i = 0; i < n; ++i) {
    // With 4 points, t runs 0, 0.25, 0.5, 0.75, and the last sample is then replaced by point2. A
    // shorter buffer keeps the same step and jumps to the end from its last sample.
    const float t = static_cast<float>(i) / static_cast<float>(numPoints);
    out[static_cast<std::size_t>(i)] = Evaluate(point0, point1, point2, t);
  }
  // Sampling stops one step short of t = 1; the web must still end where it is attached.
  out[static_cast<std::size_t>(n - 1)] = point2;
  return n;
}
