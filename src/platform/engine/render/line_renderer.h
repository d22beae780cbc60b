// A line through a list of points, drawn as a flat ribbon that faces the camera (the web rope). Width
// and colour run from the first point to the last.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/render/material.h"

namespace engine {

class LineRenderer : public Component {
 public:
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  // Off: points are in the object's local space.
  bool useWorldSpace = true;
  // Null: plain colour. The material's colour and main texture multiply the line colour.
  std::shared_ptr<Material> material;

  void SetWidth(float width) { startWidth = endWidth = width; }
  void SetColor(Color c) { startColor = endColor = c; }

  int positionCount() const { return static_cast<int>(points_.size()); }
  // Growing adds points at the origin; shrinking keeps the capacity (no allocation when it grows back).
  void SetPositionCount(int count);
  // Out-of-range indexes are ignored (and read back as the origin).
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::span<const Vec3> positions);
  const std::vector<Vec3>& positions() const { return points_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Vec3> points_;
};

}  // namespace engine
