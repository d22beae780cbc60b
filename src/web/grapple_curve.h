// Draws the web from the hero's gun tip to the web shooter's grapple point while a web is out. The
// line is a quadratic curve whose middle control point trails behind the grapple point, so the web
// bows when its end moves fast and straightens as the control point catches up.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "web/bezier.h"

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
class World;
}  // namespace engine

class ThrowAndGrab;

class GrappleCurve : public engine::Component {
 public:
  // Fraction per second by which the trailing points close on the grapple point.
  static constexpr float kFollowRate = 5;
  // The control point counts as arrived within this distance of curvePointPosition.
  static constexpr float kLockDistance = 0.15f;

  int numberOfPointsOnCurve = 20;
  engine::Ref<engine::LineRenderer> castLine;
  std::optional<Bezier> curveGenerator;
  engine::Vec3 curvePointPosition{0, 0, 0};
  // Start, control and end points of the curve.
  std::array<engine::Ref<engine::GameObject>, 3> curvePoints;
  bool curveLocked = false;
  engine::Ref<ThrowAndGrab> grappling;
  engine::Vec3 grapplePoint{0, 0, 0};

  // A web line for `shooter`: its own object (under `parent`) with a thin white line and the three
  // curve points, starting at the shooter's gun tip.
  static GrappleCurve& Create(engine::World& world, ThrowAndGrab& shooter, int points = 20,
                              float width = 0.03f, engine::Transform* parent = nullptr);

  // The points drawn last (what the line was given; empty while the web is hidden).
  std::span<const engine::Vec3> drawnPoints() const;

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void Draw();
  void MovePoints();
  void SetLinePointCount(int count);
  int LinePointCount() const;

  std::vector<engine::Vec3> points_;
  int shownCount_ = 0;
};
