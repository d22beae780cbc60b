/*
 * Shows the web as a curved line that lags behind its target. Each late update first draws from
 * the shooter's current state, copying its grapple point, and then moves the control point a step
 * closer to that point. Bezier fills a reused buffer with the samples, which go to the line
 * renderer. A point count of zero stands for a hidden web.
 */
#include "web/grapple_curve.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/line_renderer.h"
#include "web/throw_and_grab.h"

GrappleCurve& GrappleCurve::Create(engine::World& world, ThrowAndGrab& shooter, int points, float width,
                                   engine::Transform* parent) {
  engine::GameObject& rope = world.CreateObject("Web Line", parent);
  // Kept inactive until the end of this function, so the component is fully set up before it
  // starts; OnStart sizes its buffer from numberOfPointsOnCurve.
  rope.SetActive(false);
  auto& line = rope.AddComponent<engine::LineRenderer>();
  line.SetWidth(width);
  line.SetColor({0.95f, 0.95f, 0.97f, 1});
  // The samples are computed from world positions, so the line must not apply its own transform to
  // them.
  line.useWorldSpace = true;
  auto& curve = rope.AddComponent<GrappleCurve>();
  curve.numberOfPointsOnCurve = points;
  curve.castLine = &line;
  curve.grappling = &shooter;
  const engine::Vec3 tip =
      shooter.gunTip ? shooter.gunTip->transform().position() : shooter.transform().position();
  const char* names[3] = {"Curve Start", "Curve Control", "Curve End"};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& p = world.CreateObject(names[i], &rope.transform());
    // All three points start together at the tip, so the curve begins with no length.
    p.transform().SetPosition(tip);
    curve.curvePoints[static_cast<std::size_t>(i)] = &p;
  }
  rope.SetActive(true);
  return curve;
}

void GrappleCurve::OnStart() {
  curveGenerator.emplace(numberOfPointsOnCurve);
  // Sized to match the generator, so sampling fills the whole buffer. Changing
  // numberOfPointsOnCurve after this resizes neither.
  points_.assign(static_cast<std::size_t>(std::max(numberOfPointsOnCurve, 0)), engine::Vec3{0});
  SetLinePointCount(numberOfPointsOnCurve);
}

void GrappleCurve::OnLateUpdate() {
  Draw();
  MovePoints();
}

void GrappleCurve::Draw() {
  ThrowAndGrab* shooter = grappling.get();
  if (shooter && shooter->grappling) {
    // Hiding the web set the count to zero, so it is restored when a new web goes out.
    if (LinePointCount() == 0) SetLinePointCount(numberOfPointsOnCurve);
    grapplePoint = shooter->grapplePoint;
    engine::GameObject* start = curvePoints[0].get();
    engine::GameObject* control = curvePoints[1].get();
    engine::GameObject* end = curvePoints[2].get();
    if (end) end->transform().SetPosition(grapplePoint);
    if (start && shooter->gunTip) start->transform().SetPosition(shooter->gunTip->transform().position());
    if (!start || !control || !end || !curveGenerator) return;
    const int n = curveGenerator->GetQuadraticCurvePoints(
        start->transform().position(), control->transform().position(), end->transform().position(), points_);
    if (castLine)
      castLine->SetPositions(std::span<const engine::Vec3>(points_.data(), static_cast<std::size_t>(n)));
  } else if (LinePointCount() > 0) {
    // Only the line is emptied. The control point keeps moving towards the last grapple point, so
    // the next web starts its bend from there.
    SetLinePointCount(0);
  }
}

void GrappleCurve::MovePoints() {
  // At 0.02 s per frame the fraction is 0.1, so a gap of 2 units shrinks to 1.8. The cap at 1
  // keeps a frame longer than 0.2 s from overshooting the target.
  const float fraction = std::min(1.0f, world().time().deltaTime() * kFollowRate);
  if (engine::GameObject* control = curvePoints[1].get()) {
    engine::Transform& t = control->transform();
    t.SetPosition(t.position() + (grapplePoint - t.position()) * fraction);
    if (engine::Distance(t.position(), curvePointPosition) < kLockDistance) curveLocked = true;
  }
  if (!curveLocked) return;
  // While a web is out, Draw has already put this point on the target, so the step changes its
  // position only when the web is hidden.
  if (engine::GameObject* end = curvePoints[2].get()) {
    engine::Transform& t = end->transform();
    t.SetPosition(t.position() + (grapplePoint - t.position()) * fraction);
  }
}

// The span views the internal buffer, so the next draw overwrites its contents.
std::span<const engine::Vec3> GrappleCurve::drawnPoints() const {
  const std::size_t n = std::min(points_.size(), static_cast<std::size_t>(std::max(LinePointCount(), 0)));
  return {points_.data(), n};
}

void GrappleCurve::SetLinePointCount(int count) {
  // Kept alongside the renderer's count so that drawing and hiding still work when no line is
  // attached.
  shownCount_ = std::max(count, 0);
  if (castLine) castLine->SetPositionCount(shownCount_);
}

int GrappleCurve::LinePointCount() const {
  if (castLine) return castLine->positionCount();
  return shownCount_;
}
