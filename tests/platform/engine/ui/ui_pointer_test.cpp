/*
 * Sends pointer events straight to the interface system and checks which widget receives them. A
 * press goes to the topmost raycast target under the point and climbs to a parent that handles it.
 * The release gives a click when it lands on that same widget. Presses are kept apart by pointer
 * id, and click counters or recorded event names show the outcome.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/pointer.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Two buttons overlapping around (500, 500); B is the later sibling, so it is drawn on top.
class OverlapTest : public UiTest {
 protected:
  // A spans 350..650 on both axes and B 400..700, so they share 400..650. Members are initialised
  // in order, which makes B the later sibling, so swapping these two lines would put A on top.
  Button& a = MakeButton("A", {500, 500}, {300, 300});
  Button& b = MakeButton("B", {550, 550}, {300, 300});
  std::shared_ptr<int> clicksA = CountClicks(a);
  std::shared_ptr<int> clicksB = CountClicks(b);
};

TEST_F(OverlapTest, TopmostRaycastTargetGetsTheClick) {
  Tap({520, 520});
  EXPECT_EQ(*clicksA, 0);
  EXPECT_EQ(*clicksB, 1);
  Tap({380, 380});  // only A there
  EXPECT_EQ(*clicksA, 1);
  EXPECT_EQ(*clicksB, 1);
}

TEST_F(OverlapTest, IgnoredTargetsLetThePointerThrough) {
  struct Case {
    const char* what;
    // Makes the button invisible to raycasts in one particular way. A tap in the shared area must
    // then reach A, as if B were not there.
    std::function<void(Button&)> hide;
  };
  const Case cases[] = {
      {"inactive object", [](Button& x) { x.gameObject().SetActive(false); }},
      {"not a raycast target",
       [](Button& x) { x.gameObject().GetComponent<Image>()->raycastTarget = false; }},
      {"disabled image", [](Button& x) { x.gameObject().GetComponent<Image>()->SetEnabled(false); }},
      {"inactive parent",
       [this](Button& x) {
         // Deactivates a new parent and not the button itself, to show that inactivity is
         // inherited from above.
         GameObject& holder = world.CreateObject("Holder", &canvasObject.transform());
         x.transform().SetParent(&holder.transform(), false);
         holder.SetActive(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *clicksA = *clicksB = 0;
    c.hide(b);
    Tap({520, 520});
    EXPECT_EQ(*clicksA, 1);
    EXPECT_EQ(*clicksB, 0);
    // Undo for the next case.
    b.transform().SetParent(&canvasObject.transform(), false);
    // Restores everything a row may have changed, whichever row ran. A state left behind would
    // hide B in the next row and let it pass for the wrong reason.
    b.gameObject().SetActive(true);
    b.gameObject().GetComponent<Image>()->raycastTarget = true;
    b.gameObject().GetComponent<Image>()->SetEnabled(true);
  }
}

TEST_F(OverlapTest, ClickNeedsPressAndReleaseOnTheSameWidget) {
  ui.PointerDown(0, {380, 380});  // A
  // (680, 680) is beyond A's edge at 650, so the release is on B alone. Neither button saw both
  // halves of a click.
  ui.PointerUp(0, {680, 680});    // B
  EXPECT_EQ(*clicksA, 0);
  EXPECT_EQ(*clicksB, 0);

  // Leaving and coming back before the release still clicks.
  ui.PointerDown(0, {380, 380});
  // (900, 900) is outside both buttons. Leaving does not cancel the press, since the release is
  // judged by where it lands.
  ui.PointerMove(0, {900, 900});
  ui.PointerMove(0, {390, 390});
  ui.PointerUp(0, {390, 390});
  EXPECT_EQ(*clicksA, 1);

  // A release without a press does nothing.
  ui.PointerUp(3, {380, 380});
  EXPECT_EQ(*clicksA, 1);
}

TEST_F(OverlapTest, NotInteractableGivesNoClickAndStillBlocksBelow) {
  b.SetInteractable(false);
  // B still takes the hit and drops it. Passing it down would trigger a button the user sees as
  // covered.
  Tap({520, 520});
  EXPECT_EQ(*clicksA, 0);
  EXPECT_EQ(*clicksB, 0);
  // Calling Click from code obeys the interactable flag too.
  b.Click();
  EXPECT_EQ(*clicksB, 0);
  b.SetInteractable(true);
  b.Click();
  EXPECT_EQ(*clicksB, 1);
}

TEST_F(OverlapTest, TwoFingersPressIndependently) {
  // Both presses are held at once and released in the opposite order, so state kept for a single
  // pointer would lose a click.
  ui.PointerDown(0, {380, 380});
  ui.PointerDown(1, {680, 680});
  ui.PointerUp(1, {680, 680});
  ui.PointerUp(0, {380, 380});
  EXPECT_EQ(*clicksA, 1);
  EXPECT_EQ(*clicksB, 1);
}

TEST_F(UiTest, PressOnALabelBubblesToTheButtonAndPlainImagesSwallowIt) {
  Button& button = MakeButton("Play", {540, 300}, {400, 150});
  auto clicks = CountClicks(button);
  // Stretched over the button and drawn above it, the label is what the raycast hits. It has no
  // handler of its own, so the press climbs to its parent.
  GameObject& label =
      Widget("Label", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}}, &button.gameObject());
  label.AddComponent<Text>("PLAY");
  Tap({540, 300});
  EXPECT_EQ(*clicks, 1);

  // A picture on top without any handler catches the touch: the button below gets nothing.
  GameObject& cover = Widget(
      "Cover",
      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .anchoredPosition = {540, 300}, .sizeDelta = {100, 100}});
  // The cover is a sibling of the button and not its child, so climbing from it leads to the
  // canvas and never reaches the button.
  cover.AddComponent<Image>();
  Tap({540, 300});
  EXPECT_EQ(*clicks, 1);
  EXPECT_TRUE(ui.IsPointerOverUi(Vec2{540, 300}));
}

TEST_F(UiTest, HigherCanvasSortOrderIsOnTop) {
  GameObject& overlayCanvas = world.CreateObject("Overlay");
  // Sort order outranks creation order, both for drawing and for hits.
  overlayCanvas.AddComponent<Canvas>().sortOrder = 5;
  Button& top = MakeButton("Top", {540, 960}, {200, 200}, &overlayCanvas);
  // Created later but on the lower canvas.
  Button& low = MakeButton("Low", {540, 960}, {200, 200});
  auto topClicks = CountClicks(top);
  auto lowClicks = CountClicks(low);
  Tap({540, 960});
  EXPECT_EQ(*topClicks, 1);
  EXPECT_EQ(*lowClicks, 0);
}

TEST_F(UiTest, PointerOverUiOnlyOverRaycastTargets) {
  MakeButton("Settings", {100, 1800}, {120, 120});
  GameObject& decoration = Widget(
      "Decoration",
      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .anchoredPosition = {540, 960}, .sizeDelta = {300, 300}});
  decoration.AddComponent<Image>().raycastTarget = false;

  EXPECT_TRUE(ui.IsPointerOverUi(Vec2{100, 1800}));
  // The decoration is right here but is no raycast target, so the point counts as free. Vec2 is
  // spelled out to tell this overload from the one that takes a pointer id.
  EXPECT_FALSE(ui.IsPointerOverUi(Vec2{540, 960}));
  EXPECT_FALSE(ui.IsPointerOverUi(Vec2{900, 200}));
  EXPECT_FALSE(ui.IsPointerOverUi(0));  // never seen
  ui.PointerDown(0, {100, 1800});
  EXPECT_TRUE(ui.IsPointerOverUi(0));
  ui.PointerMove(0, {900, 200});
  // The lookup by id follows the pointer's latest position, even while it is held down from a
  // press on a widget.
  EXPECT_FALSE(ui.IsPointerOverUi(0));
}

TEST_F(UiTest, HandlerGetsDownDragAndUpInOrder) {
  // Anchored from (0, 0) to (1, 0.5) with no extra size, the field covers the lower half of the
  // screen, y = 0 to 960.
  GameObject& field =
      Widget("TouchField", {.anchorMin = {0, 0}, .anchorMax = {1, 0.5f}, .sizeDelta = {0, 0}});
  Image& area = field.AddComponent<Image>();
  // A fully clear colour gives no quad, as the empty list at the end shows, but raycastTarget
  // still counts.
  area.color = Color::Clear();  // invisible but still catches touches
  auto& trigger = field.AddComponent<PointerEventTrigger>();
  std::vector<std::string> seen;
  Vec2 lastDelta{0, 0};
  trigger.onPointerDown.Add([&](const PointerEvent&) { seen.push_back("down"); });
  trigger.onDrag.Add([&](const PointerEvent& e) {
    seen.push_back("drag");
    lastDelta = e.delta;
  });
  trigger.onPointerUp.Add([&](const PointerEvent&) { seen.push_back("up"); });
  trigger.onClick.Add([&](const PointerEvent&) { seen.push_back("click"); });

  ui.PointerDown(0, {100, 100});
  ui.PointerMove(0, {130, 90});
  ui.PointerUp(0, {130, 90});
  // The click follows the release, so a handler for up runs before the one for click.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag", "up", "click"}));
  // The delta is the movement since the previous event: (130 - 100, 90 - 100).
  EXPECT_EQ(lastDelta, Vec2(30, -10));
  EXPECT_TRUE(Build().quads().empty());
}

TEST_F(UiTest, ButtonShowsPressedAndDisabledTints) {
  Button& button = MakeButton("Buy", {540, 960}, {300, 120});
  Image& image = *button.gameObject().GetComponent<Image>();
  ui.PointerDown(0, {540, 960});
  // The tint changes in the pointer call itself, with no Build or frame in between.
  EXPECT_EQ(image.tint(), button.pressedColor);
  ui.PointerMove(0, {10, 10});  // dragged off: back to normal while still held
  EXPECT_EQ(image.tint(), button.normalColor);
  ui.PointerUp(0, {10, 10});
  EXPECT_EQ(image.tint(), button.normalColor);
  button.SetInteractable(false);
  EXPECT_EQ(image.tint(), button.disabledColor);
  // A press on a disabled button neither marks it as pressed nor replaces the disabled tint.
  ui.PointerDown(0, {540, 960});
  EXPECT_EQ(image.tint(), button.disabledColor);
  EXPECT_FALSE(button.pressed());
}

TEST_F(UiTest, DestroyedWhilePressedGivesNoClick) {
  Button& button = MakeButton("Close", {540, 960}, {300, 120});
  // The counter is shared with the callback, so it can still be read after the button is gone.
  auto clicks = CountClicks(button);
  ui.PointerDown(0, {540, 960});
  world.Destroy(button.gameObject());
  // The step lets the destruction take effect before the release, which then arrives for a widget
  // that no longer exists. The system must not use the target it noted on the press.
  world.Step(0.016f);
  ui.PointerUp(0, {540, 960});
  EXPECT_EQ(*clicks, 0);
}

}  // namespace
}  // namespace engine::testing
