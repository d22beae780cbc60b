// The interface pass: fill amounts, rotation, images, stencil masks, and that it stays sharp over a
// scene drawn at a lower resolution.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/render/ui_geometry.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

constexpr Color kRed{1, 0, 0, 1};

bool IsRed(Rgba8 p) {
  return p.r > 240 && p.g < 15 && p.b < 15;
}
bool IsBlack(Rgba8 p) {
  return p.r < 15 && p.g < 15 && p.b < 15;
}

// Area of the triangles, in the quad's normalised units (1 = the whole quad).
float CoveredFraction(const Quad2D& q) {
  std::vector<UiVertex> v;
  AppendQuadTriangles(q, v);
  float area = 0;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area / ((q.max.x - q.min.x) * (q.max.y - q.min.y));
}

TEST(UiGeometry, RadialFillCoversItsShareAndSweepsFromTheTop) {
  Quad2D q{.min = {0, 0}, .max = {200, 100}, .fill = FillMethod::Radial360};
  struct Case {
    float amount;
    float covered;
  };
  for (const Case c : {Case{0, 0}, Case{0.125f, 0.125f}, Case{0.25f, 0.25f}, Case{0.5f, 0.5f},
                       Case{0.75f, 0.75f}, Case{1, 1}, Case{1.5f, 1}}) {
    q.fillAmount = c.amount;
    EXPECT_NEAR(CoveredFraction(q), c.covered, 1e-4) << "amount " << c.amount;
  }
  // A quarter, clockwise from the top, is the top-right quarter; counter-clockwise the top-left.
  q.fillAmount = 0.25f;
  std::vector<UiVertex> v;
  AppendQuadTriangles(q, v);
  for (const UiVertex& p : v) EXPECT_TRUE(p.position.x >= 100 - 1e-3f && p.position.y >= 50 - 1e-3f);
  q.clockwise = false;
  v.clear();
  AppendQuadTriangles(q, v);
  for (const UiVertex& p : v) EXPECT_TRUE(p.position.x <= 100 + 1e-3f && p.position.y >= 50 - 1e-3f);
  // Texture coordinates follow the positions.
  for (const UiVertex& p : v) {
    EXPECT_NEAR(p.uv.x, p.position.x / 200, 1e-5);
    EXPECT_NEAR(p.uv.y, p.position.y / 100, 1e-5);
  }
}

TEST(UiGeometry, QuadsSharingImageAndStencilMergeIntoOneDraw) {
  Rgba8Image a = MakeImage(2, 2), b = MakeImage(2, 2);
  DrawList2D list;
  list.Add({.min = {0, 0}, .max = {10, 10}});
  list.Add({.min = {10, 0}, .max = {20, 10}});
  list.Add({.min = {0, 0}, .max = {10, 10}, .image = &a});
  list.Add({.min = {0, 0}, .max = {10, 10}, .image = &a});
  list.Add({.min = {0, 0}, .max = {10, 10}, .image = &b});
  list.Add({.min = {0, 0}, .max = {10, 10}, .color = Color::Clear()});  // invisible: dropped
  list.Add({.min = {0, 0}, .max = {10, 10}, .stencil = StencilMode::WriteMask});
  list.Add({.stencil = StencilMode::ClearMask});  // no area: clears the whole stencil
  UiGeometry g;
  BuildUiGeometry(list, g);
  ASSERT_EQ(g.commands.size(), 5u);
  EXPECT_EQ(g.commands[0].vertexCount, 12u);
  EXPECT_EQ(g.commands[1].vertexCount, 12u);
  EXPECT_EQ(g.commands[2].image, &b);
  EXPECT_EQ(g.commands[3].stencil, StencilMode::WriteMask);
  EXPECT_TRUE(g.commands[4].clearWholeStencil);
}

class UiDrawTest : public RenderFixture {
 protected:
  // A camera that shows nothing but black, so only the interface adds colour.
  void BlackScene() {
    Camera& cam = AddCamera({0, 0, -5});
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
  }
};

TEST_F(UiDrawTest, FillAmountShowsOnlyTheFilledPart) {
  BlackScene();
  struct Case {
    FillMethod method;
    FillOrigin origin;
    Vec2 filled, empty;  // a pixel inside each part of the quad [20,60]-[160,260]
  };
  const Case cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, {50, 160}, {130, 160}},
      {FillMethod::Horizontal, FillOrigin::Right, {130, 160}, {50, 160}},
      {FillMethod::Vertical, FillOrigin::Bottom, {90, 100}, {90, 220}},
      {FillMethod::Vertical, FillOrigin::Top, {90, 220}, {90, 100}},
      {FillMethod::Radial360, FillOrigin::Top, {130, 220}, {50, 220}},
  };
  for (const Case& c : cases) {
    renderer->uiDrawList().Add({.min = {20, 60},
                                .max = {160, 260},
                                .color = kRed,
                                .fill = c.method,
                                .fillOrigin = c.origin,
                                .fillAmount = 0.5f});
    const Rgba8Image frame = DrawFrame();
    EXPECT_TRUE(IsRed(GetPixel(frame, int(c.filled.x), int(c.filled.y))))
        << int(c.method) << "/" << int(c.origin);
    EXPECT_TRUE(IsBlack(GetPixel(frame, int(c.empty.x), int(c.empty.y))))
        << int(c.method) << "/" << int(c.origin);
    // Outside the quad nothing is drawn.
    EXPECT_TRUE(IsBlack(GetPixel(frame, 10, 10)));
  }
  // Exactly half: the fill edge of a horizontal fill sits at x = 90.
  renderer->uiDrawList().Add({.min = {20, 60},
                              .max = {160, 260},
                              .color = kRed,
                              .fill = FillMethod::Horizontal,
                              .fillAmount = 0.5f});
  const Rgba8Image frame = DrawFrame();
  Keep(frame, "ui_half_fill");
  EXPECT_TRUE(IsRed(GetPixel(frame, 89, 160)));
  EXPECT_TRUE(IsBlack(GetPixel(frame, 90, 160)));
  EXPECT_TRUE(IsRed(GetPixel(frame, 20, 160)));
  EXPECT_TRUE(IsBlack(GetPixel(frame, 19, 160)));
}

TEST_F(UiDrawTest, ListIsClearedAfterEachFrame) {
  BlackScene();
  renderer->uiDrawList().Add({.min = {0, 0}, .max = {50, 50}, .color = kRed});
  EXPECT_TRUE(IsRed(GetPixel(DrawFrame(), 25, 25)));
  EXPECT_TRUE(renderer->uiDrawList().quads().empty());
  EXPECT_TRUE(IsBlack(GetPixel(DrawFrame(), 25, 25)));
}

TEST_F(UiDrawTest, ImagesRotationAndAlpha) {
  BlackScene();
  // Left half green, right half blue; the uv rectangle picks the green half only.
  Rgba8Image image = MakeImage(16, 16, {0, 0, 1, 1});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(image, x, y, {0, 1, 0, 1});
  renderer->uiDrawList().Add(
      {.min = {10, 10}, .max = {90, 90}, .image = &image, .uvMin = {0, 0}, .uvMax = {0.4f, 1}});
  // A wide bar turned a quarter becomes tall.
  renderer->uiDrawList().Add({.min = {100, 200}, .max = {180, 210}, .color = kRed, .rotationDegrees = 90});
  // Half-transparent white over black.
  renderer->uiDrawList().Add({.min = {10, 280}, .max = {40, 310}, .color = {1, 1, 1, 0.5f}});
  const Rgba8Image frame = DrawFrame();
  const Rgba8 green = GetPixel(frame, 70, 50);
  EXPECT_GT(green.g, 240);
  EXPECT_LT(green.b, 15);
  EXPECT_TRUE(IsRed(GetPixel(frame, 140, 235)));
  EXPECT_TRUE(IsBlack(GetPixel(frame, 105, 205)));
  EXPECT_NEAR(GetPixel(frame, 25, 295).r, 128, 3);
}

TEST_F(UiDrawTest, CutOutDrawsEverywhereButTheMask) {
  BlackScene();
  auto& ui = renderer->uiDrawList();
  ui.Add({.min = {60, 120}, .max = {120, 200}, .stencil = StencilMode::WriteMask});
  ui.Add(
      {.min = {0, 0}, .max = {float(kWidth), float(kHeight)}, .color = kRed, .stencil = StencilMode::CutOut});
  const Rgba8Image frame = DrawFrame();
  Keep(frame, "ui_cut_out");
  EXPECT_TRUE(IsBlack(GetPixel(frame, 90, 160)));  // the hole
  EXPECT_TRUE(IsRed(GetPixel(frame, 30, 160)));
  EXPECT_TRUE(IsRed(GetPixel(frame, 90, 250)));

  // Clearing the mask closes the hole for what comes after.
  ui.Add({.min = {60, 120}, .max = {120, 200}, .stencil = StencilMode::WriteMask});
  ui.Add({.min = {60, 120}, .max = {120, 200}, .stencil = StencilMode::ClearMask});
  ui.Add(
      {.min = {0, 0}, .max = {float(kWidth), float(kHeight)}, .color = kRed, .stencil = StencilMode::CutOut});
  EXPECT_TRUE(IsRed(GetPixel(DrawFrame(), 90, 160)));

  // A masked image only masks where it is opaque: a transparent half leaves that half uncovered.
  Rgba8Image half = MakeImage(16, 16, Color::Clear());
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) SetPixel(half, x, y, Color::White());
  ui.Add({.min = {60, 120}, .max = {120, 200}, .image = &half, .stencil = StencilMode::WriteMask});
  ui.Add(
      {.min = {0, 0}, .max = {float(kWidth), float(kHeight)}, .color = kRed, .stencil = StencilMode::CutOut});
  const Rgba8Image masked = DrawFrame();
  EXPECT_TRUE(IsRed(GetPixel(masked, 70, 160)));
  EXPECT_TRUE(IsBlack(GetPixel(masked, 110, 160)));
}

TEST_F(UiDrawTest, InterfaceStaysSharpAtALowerSceneResolution) {
  Quality::SetResolutionFactor(0.5f);
  Camera& cam = AddCamera({0, 0, -5});
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 1, 1};
  renderer->uiDrawList().Add({.min = {33, 0}, .max = {34, float(kHeight)}, .color = kRed});
  const Rgba8Image frame = DrawFrame();
  EXPECT_EQ(frame.width, kWidth);
  EXPECT_TRUE(IsRed(GetPixel(frame, 33, 100)));
  const Rgba8 beside = GetPixel(frame, 34, 100);
  EXPECT_GT(beside.b, 240);
  EXPECT_LT(beside.r, 15);
}

}  // namespace
}  // namespace engine::test
