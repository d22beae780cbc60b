/*
 * Checks the draw list the interface produces: quad order, fill geometry, aspect fitting, stencil
 * modes, selection outlines and text images. The tests place widgets at known pixel positions,
 * call Build, and compare the resulting quads by index or by colour. The fixture's screen has a
 * canvas scale of 1, so layout units equal pixels here. Changes to widgets show up in the next
 * Build, which is why the list is rebuilt after them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/selection_highlight.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Uses the red channel as a tag, so a quad can be traced back to the widget that drew it.
Image& Colored(GameObject& o, float red) {
  Image& img = o.AddComponent<Image>();
  img.color = {red, 0, 0, 1};
  return img;
}

// Reads the tags back in draw order, the first being the furthest back.
std::vector<float> Reds(const DrawList2D& list) {
  std::vector<float> r;
  for (const Quad2D& q : list.quads()) r.push_back(q.color.r);
  return r;
}

// With anchors and pivot at the bottom-left, position is the rectangle's lower corner, so At({100,
// 100}, {400, 200}) spans 100..500 by 100..300.
UiRectDef At(Vec2 position, Vec2 size) {
  return {.anchorMin = {0, 0},
          .anchorMax = {0, 0},
          .pivot = {0, 0},
          .anchoredPosition = position,
          .sizeDelta = size};
}

TEST_F(UiTest, DrawsInHierarchyOrderAndSkipsInactive) {
  GameObject& parent = Widget("Parent", At({0, 0}, {500, 500}));
  Colored(parent, 0.1f);
  GameObject& childA = Widget("A", At({0, 0}, {100, 100}), &parent);
  Colored(childA, 0.2f);
  GameObject& grandchild = Widget("A1", At({0, 0}, {50, 50}), &childA);
  Colored(grandchild, 0.3f);
  GameObject& childB = Widget("B", At({200, 0}, {100, 100}), &parent);
  Colored(childB, 0.4f);
  GameObject& lowCanvas = world.CreateObject("Background");
  // This canvas is created last, so its quad can come first only through its lower sortOrder.
  lowCanvas.AddComponent<Canvas>().sortOrder = -1;
  Colored(Widget("Back", At({0, 0}, {10, 10}), &lowCanvas), 0.05f);

  // Within a canvas the order is depth first: the parent, A, A's child, then B. A later sibling
  // therefore covers the whole subtree of an earlier one.
  EXPECT_EQ(Reds(Build()), (std::vector<float>{0.05f, 0.1f, 0.2f, 0.3f, 0.4f}));

  childA.SetActive(false);  // takes its subtree with it
  EXPECT_EQ(Reds(Build()), (std::vector<float>{0.05f, 0.1f, 0.4f}));
  childA.SetActive(true);
  parent.GetComponent<Image>()->SetEnabled(false);  // only the parent's own picture goes
  EXPECT_EQ(Reds(Build()), (std::vector<float>{0.05f, 0.2f, 0.3f, 0.4f}));
  // Disabling the canvas component drops its widgets from the list but leaves the other canvas
  // drawn.
  canvas.SetEnabled(false);
  EXPECT_EQ(Reds(Build()), (std::vector<float>{0.05f}));
}

// One fill setting with the quad it must give. The corners are in screen pixels with y upwards,
// and the uv corners follow the same orientation, with v = 0 at the bottom.
struct FillCase {
  const char* name;
  FillMethod method;
  FillOrigin origin;
  float amount;
  // Expected quad (rect at 100,100 of 400 x 200) and uv; no quad when count is 0.
  int count;
  Vec2 min, max, uvMin, uvMax;
  FillMethod quadFill;
};

// Linear fills cut the rectangle and its uv by the same share, so the picture is cropped and not
// squeezed: 0.25 from the right of a 400 wide bar keeps x = 400..500 and u = 0.75..1. A partial
// radial fill keeps the full quad and passes the amount on with it. A full radial fill becomes a
// plain quad, and amount 0 gives no quad in either style.
TEST_F(UiTest, FillAmountShapesTheQuad) {
  const FillCase cases[] = {
      {"horizontal half",
       FillMethod::Horizontal,
       FillOrigin::Left,
       0.5f,
       1,
       {100, 100},
       {300, 300},
       {0, 0},
       {0.5f, 1},
       FillMethod::None},
      {"horizontal from right",
       FillMethod::Horizontal,
       FillOrigin::Right,
       0.25f,
       1,
       {400, 100},
       {500, 300},
       {0.75f, 0},
       {1, 1},
       FillMethod::None},
      {"vertical from bottom",
       FillMethod::Vertical,
       FillOrigin::Bottom,
       0.5f,
       1,
       {100, 100},
       {500, 200},
       {0, 0},
       {1, 0.5f},
       FillMethod::None},
      {"vertical from top",
       FillMethod::Vertical,
       FillOrigin::Top,
       0.5f,
       1,
       {100, 200},
       {500, 300},
       {0, 0.5f},
       {1, 1},
       FillMethod::None},
      {"empty", FillMethod::Horizontal, FillOrigin::Left, 0, 0, {}, {}, {}, {}, FillMethod::None},
      {"radial part",
       FillMethod::Radial360,
       FillOrigin::Top,
       0.3f,
       1,
       {100, 100},
       {500, 300},
       {0, 0},
       {1, 1},
       FillMethod::Radial360},
      {"radial full",
       FillMethod::Radial360,
       FillOrigin::Top,
       1,
       1,
       {100, 100},
       {500, 300},
       {0, 0},
       {1, 1},
       FillMethod::None},
      {"radial empty", FillMethod::Radial360, FillOrigin::Top, 0, 0, {}, {}, {}, {}, FillMethod::None},
  };
  GameObject& bar = Widget("Bar", At({100, 100}, {400, 200}));
  Image& image = bar.AddComponent<Image>();
  // The same image is reused, so each row sets the method, origin and amount to leave nothing over
  // from the row before.
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.SetFillAmount(c.amount);
    DrawList2D list = Build();
    // Must be an ASSERT: with a missing quad, the index below would read past the end of the list.
    ASSERT_EQ(static_cast<int>(list.quads().size()), c.count);
    if (c.count == 0) continue;
    const Quad2D& q = list.quads()[0];
    EXPECT_EQ(q.min, c.min);
    EXPECT_EQ(q.max, c.max);
    EXPECT_EQ(q.uvMin, c.uvMin);
    EXPECT_EQ(q.uvMax, c.uvMax);
    EXPECT_EQ(q.fill, c.quadFill);
    if (c.quadFill == FillMethod::Radial360) {
      EXPECT_FLOAT_EQ(q.fillAmount, c.amount);
      EXPECT_EQ(q.fillOrigin, FillOrigin::Top);
      EXPECT_TRUE(q.clockwise);
    }
  }
  // Amounts above 1 are clamped when set, so 7 reads back as 1.
  image.SetFillAmount(7);
  EXPECT_EQ(image.fillAmount(), 1);
}

TEST_F(UiTest, PreserveAspectFitsTheSpriteInside) {
  auto sprite = std::make_shared<Rgba8Image>();
  sprite->width = 200;
  sprite->height = 100;
  sprite->pixels.assign(200 * 100 * 4, 255);
  // The sprite is 2:1 and the rectangle square, so width is the limit: 200 x 100 doubles to 400 x
  // 200. The 200 units of height left over are split evenly, giving y = 100..300.
  Image& img = Widget("Skin", At({0, 0}, {400, 400})).AddComponent<Image>();
  img.sprite = sprite;
  img.preserveAspect = true;
  DrawList2D list = Build();
  ASSERT_EQ(list.quads().size(), 1u);
  EXPECT_EQ(list.quads()[0].min, Vec2(0, 100));
  EXPECT_EQ(list.quads()[0].max, Vec2(400, 300));
  EXPECT_EQ(list.quads()[0].image, sprite.get());
}

// A spotlight: the mask is the hole around a button, the cut-out darkens the rest of the screen.
TEST_F(UiTest, CutOutDrawsOutsideTheMaskAndLetsTouchesThroughTheHole) {
  Button& target = MakeButton("Target", {540, 960}, {200, 200});
  auto clicks = CountClicks(target);
  GameObject& hole = Widget("Hole", At({440, 860}, {200, 200}));
  hole.AddComponent<Image>();
  // The mask writes the stencil before its children draw and clears it after them, which accounts
  // for the WriteMask and ClearMask quads around the shade.
  hole.AddComponent<Mask>();
  GameObject& shade = Widget("Shade", {}, &hole);
  auto& overlay = shade.AddComponent<CutOutImage>();
  // Without coverScreen the shade would be laid out against its 200 x 200 parent. With it the quad
  // spans the full 1080 x 1920 screen.
  overlay.coverScreen = true;
  overlay.color = {0, 0, 0, 0.7f};
  // Drawn after the masked subtree, to show that the stencil mode returns to None for later
  // widgets.
  Colored(Widget("After", At({0, 0}, {10, 10})), 0.9f);

  DrawList2D list = Build();
  std::vector<StencilMode> modes;
  for (const Quad2D& q : list.quads()) modes.push_back(q.stencil);
  EXPECT_EQ(modes, (std::vector<StencilMode>{StencilMode::None, StencilMode::WriteMask, StencilMode::CutOut,
                                             StencilMode::ClearMask, StencilMode::None}));
  // Index 2 is the CutOut entry in the mode list just checked.
  const Quad2D& shadeQuad = list.quads()[2];
  EXPECT_EQ(shadeQuad.min, Vec2(0, 0));
  EXPECT_EQ(shadeQuad.max, Vec2(1080, 1920));

  Tap({540, 960});  // in the hole: the button gets it
  EXPECT_EQ(*clicks, 1);
  Tap({100, 100});  // on the shade: swallowed
  EXPECT_TRUE(ui.IsPointerOverUi(Vec2{100, 100}));
  // Just inside the hole's corner at (440, 860), so the opening reaches to the edge of the mask's
  // rectangle.
  Tap({445, 865});
  EXPECT_EQ(*clicks, 2);
}

TEST_F(UiTest, SelectionHighlightFollowsTheSelectedButton) {
  Button& first = MakeButton("Skin0", {200, 500}, {200, 200});
  Button& second = MakeButton("Skin1", {600, 500}, {200, 200});
  auto& h0 = first.gameObject().AddComponent<SelectionHighlight>();
  auto& h1 = second.gameObject().AddComponent<SelectionHighlight>();
  h1.glowLayers = 2;
  // Rebuilds the list and counts the quads in the highlight's colour. Exact float comparison works
  // because the colour is carried over unchanged. Alpha is left out of the match.
  auto highlightQuads = [&](const SelectionHighlight& h) {
    DrawList2D list = Build();
    return std::count_if(list.quads().begin(), list.quads().end(),
                         [&](const Quad2D& q) { return q.color.r == h.color.r && q.color.b == h.color.b; });
  };
  EXPECT_EQ(highlightQuads(h0), 0);

  ui.SetSelected(&first.gameObject());
  DrawList2D list = Build();
  // Two button images plus the four bars of the outline. The bars come straight after their own
  // button, so the bottom bar is at index 1, ahead of the second button's image.
  ASSERT_EQ(list.quads().size(), 2u + 4u);
  // The outline hugs the button 4 units out and is 8 thick: the bottom bar spans 88..312 in x.
  EXPECT_EQ(list.quads()[1].min, Vec2(88, 388));
  // In y the button starts at 400, so the bar's top edge is 400 - 4 = 396 and its bottom edge 396
  // - 8 = 388.
  EXPECT_EQ(list.quads()[1].max, Vec2(312, 396));

  Tap({600, 500});  // pressing another button moves the highlight, with its glow
  EXPECT_EQ(ui.selected(), &second.gameObject());
  // Four bars for the outline and four for each of the two glow layers: 4 * (1 + 2) = 12.
  EXPECT_EQ(highlightQuads(h1), 12);
}

TEST_F(UiTest, TextIsRasterisedOnceUntilItChanges) {
  GameObject& o = Widget("Level", At({100, 1600}, {600, 120}));
  Text& label = o.AddComponent<Text>("LEVEL 12");
  label.fontSize = 60;
  label.alignment = TextAnchor::UpperLeft;

  DrawList2D list = Build();
  ASSERT_EQ(list.quads().size(), 1u);
  // A reference to the label's own image, which is redrawn in place. Later reads through img see
  // the new picture, so the old width and version are copied out before the text changes.
  const Rgba8Image& img = label.image();
  ASSERT_GT(img.width, 100);
  ASSERT_GT(img.height, 40);
  bool anyInk = false;
  // Starts at byte 3 and steps by 4 to visit the alpha of each RGBA pixel, since a raster of the
  // right size could still be blank.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) anyInk |= img.pixels[i] > 128;
  EXPECT_TRUE(anyInk);
  const Quad2D& q = list.quads()[0];
  EXPECT_EQ(q.image, &img);
  EXPECT_EQ(q.max.x - q.min.x, img.width);
  EXPECT_EQ(q.min.x, 100);  // upper left of its rectangle
  // The rectangle starts at y = 1600 and is 120 tall, so upper-left text touches 1720.
  EXPECT_EQ(q.max.y, 1720);

  Build();
  // Setting the same string again must not cost a raster.
  label.SetText("LEVEL 12");
  Build();
  EXPECT_EQ(label.rasterCount(), 1);
  const int oldWidth = img.width;
  const std::uint32_t oldVersion = img.version;
  label.SetText("LEVEL 123");
  Build();
  EXPECT_EQ(label.rasterCount(), 2);
  EXPECT_GT(img.width, oldWidth);
  // The quad refers to the image by address, which stays the same here, so the version is what
  // tells a user of the picture that its pixels changed.
  EXPECT_NE(img.version, oldVersion);
  // A plain field with no setter, so Build itself has to notice the difference.
  label.bold = true;
  Build();
  EXPECT_EQ(label.rasterCount(), 3);

  // Empty text gives no quad at all, not one of zero size.
  label.SetText("");
  EXPECT_TRUE(Build().quads().empty());
}

}  // namespace
}  // namespace engine::testing
