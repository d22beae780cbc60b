/*
 * Tests the web line from the curve formula up to the points handed to the line renderer. The
 * curve starts at the gun tip, ends at the shooter's grapple point and is bent by a control point
 * that lags behind, so a fast-moving end bows the line and a resting one lets it straighten. The
 * tests set the shooter's grappling flag and grapple point by hand, then step the world so that
 * the curve picks them up. Line points exist only while grappling is set, but the control and end
 * objects keep moving without it.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/line_renderer.h"
#include "web/bezier.h"
#include "web/grapple_curve.h"
#include "web/throw_and_grab.h"

namespace {

using engine::Vec3;

TEST(BezierTest, SamplesFromTheStartAndEndsExactlyAtTheEndPoint) {
  const Vec3 p0{0, 1, 0}, p1{2, 5, 3}, p2{4.1f, 1.3f, 9.7f};
  for (int n : {1, 2, 3, 10, 25}) {
    Bezier curve(n);
    const std::vector<Vec3> points = curve.GetQuadraticCurvePoints(p0, p1, p2);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(points.back(), p2) << n << " points: the last one is the grapple point itself";
    // A single point is the end point, so the curve begins at p0 only from two points up.
    if (n > 1) {
      EXPECT_EQ(points.front(), p0);
    }
    // The samples before the last use t = i / n, not i / (n - 1). For n = 10 they run from 0 to
    // 0.8 in steps of 0.1, and the last point then jumps to p2 at t = 1, so the final gap is twice
    // as wide.
    for (int i = 0; i + 1 < n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const Vec3 want = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;
      EXPECT_NEAR(glm::distance(points[static_cast<std::size_t>(i)], want), 0, 1e-5f) << i << " of " << n;
    }
  }
}

TEST(BezierTest, NoPointsGiveAnEmptyCurveAndAShortBufferIsFilledAsFarAsItGoes) {
  EXPECT_TRUE(Bezier(0).GetQuadraticCurvePoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).empty());
  EXPECT_TRUE(Bezier(-3).GetQuadraticCurvePoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).empty());
  Vec3 buffer[4];
  // The return value is the number of points written: 8 are asked for, but the buffer holds 4.
  EXPECT_EQ(Bezier(8).GetQuadraticCurvePoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, buffer), 4);
  // A straight control point gives a straight, evenly spaced line.
  EXPECT_EQ(Bezier(4).GetQuadraticCurvePoints({0, 0, 0}, {0, 0, 2}, {0, 0, 4}, buffer), 4);
  // Here z is 4t, so t = 0, 0.25 and 0.5 give 0, 1 and 2, and the last point is the end itself at
  // 4.
  EXPECT_NEAR(buffer[1].z, 1, 1e-6f);
  EXPECT_NEAR(buffer[2].z, 2, 1e-6f);
  EXPECT_EQ(buffer[3], Vec3(0, 0, 4));
}

class GrappleCurveTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;
  // Members are initialised in the order they are declared: the world must come first, and each
  // parent before the children that take its transform.
  engine::World world;
  engine::GameObject& hero = world.CreateObject("Hero");
  engine::GameObject& tip = world.CreateObject("GunTip", &hero.transform());
  engine::GameObject& rope = world.CreateObject("Web Line");
  engine::GameObject& start = world.CreateObject("Start", &rope.transform());
  engine::GameObject& control = world.CreateObject("Control", &rope.transform());
  engine::GameObject& end = world.CreateObject("End", &rope.transform());
  engine::LineRenderer& line = rope.AddComponent<engine::LineRenderer>();
  ThrowAndGrab* shooter = nullptr;
  GrappleCurve* curve = nullptr;

  void SetUp() override {
    tip.transform().SetPosition({0.2f, 1.4f, 0.6f});
    shooter = &hero.AddComponent<ThrowAndGrab>();
    shooter->gunTip = &tip;
    // The rope stays inactive until the curve has all its fields, so its first active frame
    // already sees the point count, the three objects and the shooter.
    rope.SetActive(false);
    curve = &rope.AddComponent<GrappleCurve>();
    curve->numberOfPointsOnCurve = 12;
    curve->curvePoints = {&start, &control, &end};
    curve->grappling = shooter;
    curve->castLine = &line;
    // Away from where the control point wanders in these tests, so the curve stays unlocked.
    curve->curvePointPosition = {0, -50, 0};
    control.transform().SetPosition({0, 0, -5});
    rope.SetActive(true);
    world.Step(kDt);
  }
  // How far the drawn line strays from the straight line between its ends.
  float Bow() const {
    // Takes away the part of each offset that runs along the chord and keeps the longest
    // remainder. With ends (0, 0, 0) and (0, 0, 10), the point (3, 0, 4) has 4 along the chord and
    // strays by 3. Call it only while a line is drawn, since front and back need points, and with
    // ends that differ, since the chord is normalised.
    auto points = curve->drawnPoints();
    const Vec3 a = points.front(), b = points.back();
    const Vec3 dir = engine::Normalize(b - a);
    float most = 0;
    for (Vec3 p : points) {
      const Vec3 d = p - a;
      most = std::max(most, glm::length(d - dir * glm::dot(d, dir)));
    }
    return most;
  }
};

TEST_F(GrappleCurveTest, TheWebRunsFromTheGunTipToTheGrapplePointWhileAWebIsOut) {
  ASSERT_TRUE(curve->curveGenerator.has_value());
  EXPECT_EQ(curve->curveGenerator->numPoints, 12);
  shooter->grappling = false;
  world.Step(kDt);
  EXPECT_TRUE(curve->drawnPoints().empty()) << "no web, no line";
  EXPECT_EQ(line.positionCount(), 0);

  shooter->grappling = true;
  shooter->grapplePoint = {3, 2, 15};
  world.Step(kDt);
  auto points = curve->drawnPoints();
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points.front(), tip.transform().position());
  EXPECT_EQ(points.back(), Vec3(3, 2, 15)) << "ends exactly at the grapple point";
  EXPECT_EQ(curve->grapplePoint, Vec3(3, 2, 15));
  ASSERT_EQ(line.positionCount(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(line.GetPosition(i), points[static_cast<std::size_t>(i)]);

  shooter->grappling = false;
  world.Step(kDt);
  EXPECT_TRUE(curve->drawnPoints().empty());
  shooter->grappling = true;
  world.Step(kDt);
  EXPECT_EQ(curve->drawnPoints().size(), 12u) << "shown again for the next web";
}

TEST_F(GrappleCurveTest, AFastMovingEndBowsTheWebWhichStraightensOnceItStops) {
  shooter->grappling = true;
  shooter->grapplePoint = {0, 2, 10};
  world.StepSeconds(2.0f, kDt);
  EXPECT_LT(Bow(), 0.01f) << "settled: straight";

  // The held body is swept sideways fast; the control point lags behind.
  for (int i = 0; i < 12; ++i) {
    // Half a unit per frame is 30 units per second; after 12 frames the end has moved 6 units in
    // 0.2 s.
    shooter->grapplePoint += Vec3{0.5f, 0, 0};
    world.Step(kDt);
  }
  // A quadratic curve strays at most half as far as its control point, so a bow above 0.5 means
  // the control point is more than 1 unit off the chord.
  EXPECT_GT(Bow(), 0.5f);
  world.StepSeconds(1.5f, kDt);
  EXPECT_LT(Bow(), 0.01f);
}

TEST_F(GrappleCurveTest, TheCurveLocksOnceTheControlPointReachesItsReferenceAndThenTheEndTrails) {
  curve->curvePointPosition = {0, 0, 8};
  // No web is out in this test, yet the lock must still happen and the end must still travel, so
  // neither depends on a line being drawn.
  shooter->grappling = false;
  shooter->grapplePoint = {0, 0, 8};
  curve->grapplePoint = {0, 0, 8};
  end.transform().SetPosition({0, 0, 0});
  world.Step(kDt);
  EXPECT_FALSE(curve->curveLocked);
  EXPECT_EQ(end.transform().position(), Vec3(0, 0, 0)) << "the end waits until the curve locks";
  world.StepSeconds(2.0f, kDt);
  EXPECT_TRUE(curve->curveLocked);
  EXPECT_NEAR(end.transform().position().z, 8, 0.05f);
  // The reference is moved far from the control point, so a lock worked out afresh each frame
  // would drop here.
  curve->curvePointPosition = {100, 0, 0};
  world.Step(kDt);
  EXPECT_TRUE(curve->curveLocked) << "never cleared";
}

}  // namespace

namespace {

TEST(GrappleCurveCreate, BuildsALineWithThreePointsForTheShooter) {
  engine::World world;
  auto& hero = world.CreateObject("Hero");
  auto& tip = world.CreateObject("GunTip", &hero.transform());
  tip.transform().SetPosition({0, 1.5f, 0.5f});
  auto& shooter = hero.AddComponent<ThrowAndGrab>();
  shooter.gunTip = &tip;
  // Create has to supply what the fixture above wires by hand: the line, the three curve points
  // and the link to the shooter. With 16 points the last index is 15, which must be exactly the
  // grapple point.
  GrappleCurve& curve = GrappleCurve::Create(world, shooter, 16);
  ASSERT_TRUE(curve.castLine);
  for (auto& p : curve.curvePoints) ASSERT_TRUE(p);
  shooter.grappling = true;
  shooter.grapplePoint = {1, 2, 12};
  world.Step(1.0f / 60);
  EXPECT_EQ(curve.castLine->positionCount(), 16);
  EXPECT_EQ(curve.castLine->GetPosition(0), engine::Vec3(0, 1.5f, 0.5f));
  EXPECT_EQ(curve.castLine->GetPosition(15), engine::Vec3(1, 2, 12));
}

}  // namespace
