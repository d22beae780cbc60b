// Samples a quadratic Bezier curve at a fixed number of points; the last point is exactly the end
// control point, so a web drawn with it ends where it is attached.
#pragma once

#include <span>
#include <vector>

#include "platform/engine/core/math.h"

class Bezier {
 public:
  explicit Bezier(int numPoints);

  int numPoints = 0;

  // A new array of numPoints points from point0 (the start) to point2 (the end); empty for no points.
  std::vector<engine::Vec3> GetQuadraticCurvePoints(engine::Vec3 point0, engine::Vec3 point1,
                                                    engine::Vec3 point2) const;
  // The same into a caller's buffer, for per-frame use without allocating. Writes
  // min(numPoints, out.size()) points and returns that count.
  int GetQuadraticCurvePoints(engine::Vec3 point0, engine::Vec3 point1, engine::Vec3 point2,
                              std::span<engine::Vec3> out) const;

  static engine::Vec3 Evaluate(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, float t);
};
