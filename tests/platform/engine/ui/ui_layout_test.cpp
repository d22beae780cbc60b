/*
 * Checks how anchors, pivots, canvas scale and transforms turn into screen rectangles. Widgets are
 * described in reference units, Build runs the layout, and the results are read from the rectangle
 * component or from the quads. Screen size, transform and position changes must be followed by a
 * Build before those results are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Compares within a hundredth of a pixel, because scales such as 720 / 1080 have no exact float
// value.
void ExpectRect(const ScreenRect& r, Vec2 min, Vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 0.01f);
  EXPECT_NEAR(r.min.y, min.y, 0.01f);
  EXPECT_NEAR(r.max.x, max.x, 0.01f);
  EXPECT_NEAR(r.max.y, max.y, 0.01f);
}

struct ScreenCase {
  int width, height;
};

// Adds a screen size parameter to the common fixture. Each size runs as its own test with a new
// world.
class AnchoringTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// The same layout on portrait screens of different aspect ratios: widgets stay glued to their anchors
// and scale with the width.
TEST_P(AnchoringTest, WidgetsFollowTheirAnchors) {
  const auto [w, h] = GetParam();
  // The default canvas matches the width of 1080 reference units. On a 720 wide screen s is 2/3,
  // and the height does not affect it.
  const float s = w / 1080.0f;
  const float W = static_cast<float>(w), H = static_cast<float>(h);

  auto& bottomButton = Widget("Start", {.anchorMin = {0.5f, 0},
                                        .anchorMax = {0.5f, 0},
                                        .pivot = {0.5f, 0},
                                        .anchoredPosition = {0, 100},
                                        .sizeDelta = {400, 150}});
  auto& badge = Widget("Coins", {.anchorMin = {1, 1},
                                 .anchorMax = {1, 1},
                                 .pivot = {1, 1},
                                 .anchoredPosition = {-20, -20},
                                 .sizeDelta = {100, 100}});
  auto& panel = Widget("Panel", {});
  // The arguments are the insets from left, bottom, right and top, as the expected rectangle below
  // shows.
  panel.GetComponent<UiRect>()->SetStretch(10, 20, 30, 40);
  auto& inner = Widget("Inner",
                       {.anchorMin = {0, 1},
                        .anchorMax = {1, 1},
                        .pivot = {0.5f, 1},
                        .anchoredPosition = {0, 0},
                        .sizeDelta = {0, 200}},
                       &panel);

  // Set after the widgets exist, so the layout has to follow a new screen size and not one known
  // at creation.
  ui.SetScreenSize(w, h);
  Build();

  // On 720 x 1600 the button spans x = 360 - 133.33 to 360 + 133.33, and y = 66.67 to 166.67. The
  // anchor follows the real screen while offsets and sizes are scaled.
  ExpectRect(bottomButton.GetComponent<UiRect>()->screenRect(), {W / 2 - 200 * s, 100 * s},
             {W / 2 + 200 * s, 250 * s});
  ExpectRect(badge.GetComponent<UiRect>()->screenRect(), {W - 120 * s, H - 120 * s},
             {W - 20 * s, H - 20 * s});
  ExpectRect(panel.GetComponent<UiRect>()->screenRect(), {10 * s, 20 * s}, {W - 30 * s, H - 40 * s});
  // A top bar stretched across its parent, 200 units tall, hanging from the parent's top edge.
  ExpectRect(inner.GetComponent<UiRect>()->screenRect(), {10 * s, H - 40 * s - 200 * s},
             {W - 30 * s, H - 40 * s});
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, AnchoringTest,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2400},
                                           ScreenCase{720, 1600}, ScreenCase{1536, 2048}),
                         [](const auto& info) {
                           // Gives names such as 1080x1920. GoogleTest needs them unique and
                           // without spaces or punctuation.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(UiTest, CanvasScaleMatchesWidthHeightOrABlend) {
  EXPECT_FLOAT_EQ(canvas.ScaleFor(720, 1280), 720 / 1080.0f);
  canvas.matchWidthOrHeight = 1;
  // Matching the height gives 2400 / 1920 = 1.25, while matching the width would give 1.
  EXPECT_FLOAT_EQ(canvas.ScaleFor(1080, 2400), 2400 / 1920.0f);
  canvas.matchWidthOrHeight = 0.5f;
  // The halfway blend is the geometric mean of both scales: sqrt(1 * 1.25) is about 1.118. A plain
  // average would give 1.125 and fail the tolerance.
  EXPECT_NEAR(canvas.ScaleFor(1080, 2400), std::sqrt(1.0f * 2400 / 1920.0f), 1e-5f);
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 2;
  // With a constant pixel size the screen's dimensions no longer matter.
  EXPECT_FLOAT_EQ(canvas.ScaleFor(1080, 2400), 2);
}

TEST_F(UiTest, TransformScaleAndRotationApplyAboutThePivot) {
  auto& o = Widget("Needle", {.anchorMin = {0, 0},
                              .anchorMax = {0, 0},
                              .pivot = {0.5f, 0},
                              .anchoredPosition = {500, 500},
                              .sizeDelta = {40, 200}});
  o.AddComponent<Image>();

  o.transform().SetLocalScale({0.5f, 0.5f, 1});
  Build();
  // The pivot is the middle of the bottom edge, so (500, 500) stays put: the width shrinks from 40
  // to 20 around x = 500, and the height from 200 to 100 upwards from y = 500.
  ExpectRect(o.GetComponent<UiRect>()->screenRect(), {490, 500}, {510, 600});

  // A quarter turn counter-clockwise about the base: the needle points left.
  o.transform().SetLocalScale({1, 1, 1});
  o.transform().SetLocalEulerAngles({0, 0, 90});
  DrawList2D list = Build();
  ASSERT_EQ(list.quads().size(), 1u);
  const Quad2D& q = list.quads()[0];
  EXPECT_NEAR(q.rotationDegrees, 90, 1e-3f);
  EXPECT_NEAR((q.min.x + q.max.x) / 2, 400, 0.01f);  // centre moved from (500, 600) to (400, 500)
  EXPECT_NEAR((q.min.y + q.max.y) / 2, 500, 0.01f);
  EXPECT_NEAR(q.max.x - q.min.x, 40, 0.01f);  // unrotated size; the renderer turns it
  // The turned needle covers x = 300..500 and y = 480..520, so this point hits. The next one lies
  // where the needle stood upright, which shows that hit testing uses the rotation.
  EXPECT_EQ(ui.Raycast({350, 505}), &o);
  EXPECT_EQ(ui.Raycast({500, 650}), nullptr);

  // Scaled to nothing: neither drawn nor hit.
  o.transform().SetLocalScale({0, 0, 1});
  EXPECT_TRUE(Build().quads().empty());
  EXPECT_EQ(ui.Raycast({500, 500}), nullptr);
}

TEST_F(UiTest, SetScreenPositionPutsThePivotOnTheScreenPoint) {
  auto& parent =
      Widget("Parent", {.anchorMin = {0.5f, 0.5f}, .anchorMax = {0.5f, 0.5f}, .sizeDelta = {600, 600}});
  auto& marker =
      Widget("Marker", {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 0}, .sizeDelta = {50, 20}},
             &parent);
  // A scale of 2/3 and a nested parent make the screen point differ from the local offset, so a
  // missing conversion would show.
  ui.SetScreenSize(720, 1280);
  Build();
  auto* rect = marker.GetComponent<UiRect>();
  // The parent spans 400 pixels around (360, 640), so the marker's anchor, its top-right corner,
  // is at (560, 840). Reaching (100, 200) takes (-460, -640) pixels, or (-690, -960) units.
  rect->SetScreenPosition({100, 200});
  Build();
  EXPECT_NEAR(rect->screenPivot().x, 100, 0.01f);
  EXPECT_NEAR(rect->screenPivot().y, 200, 0.01f);
}

}  // namespace
}  // namespace engine::testing
