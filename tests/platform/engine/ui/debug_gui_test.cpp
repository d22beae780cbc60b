#include "platform/engine/ui/debug_gui.h"

#include <gtest/gtest.h>

#include "platform/engine/log/log.h"
#include "platform/engine/ui/toasts.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// An invisible corner button like the one that unlocks logs after a few presses.
class CornerButton : public Component {
 public:
  GuiRect rect{0, 0, 200, 100};  // top-left corner
  Color tint = Color::White();
  int presses = 0;
  void OnImmediateGui() override {
    DebugGui::SetColor(tint);
    if (DebugGui::Button(rect, "Use Logs")) ++presses;
  }
};

TEST_F(UiTest, ImmediateButtonUsesTopLeftOriginAndNeedsPressAndReleaseInside) {
  auto& corner = world.CreateObject("Debugger").AddComponent<CornerButton>();
  DrawList2D list = Build();
  ASSERT_EQ(list.quads().size(), 2u);  // box and label
  EXPECT_EQ(list.quads()[0].min, Vec2(0, 1820));
  EXPECT_EQ(list.quads()[0].max, Vec2(200, 1920));

  Tap({100, 1870});  // top-left in screen coordinates (y up)
  Build();
  EXPECT_EQ(corner.presses, 1);
  Build();  // a click counts in one pass only
  EXPECT_EQ(corner.presses, 1);

  Tap({100, 50});  // bottom-left: not the button
  ui.PointerDown(0, {100, 1870});
  ui.PointerUp(0, {500, 1870});  // released outside
  Build();
  EXPECT_EQ(corner.presses, 1);

  // Transparent: nothing drawn, presses still count.
  corner.tint = Color::Clear();
  Tap({10, 1910});
  list = Build();
  EXPECT_TRUE(list.quads().empty());
  EXPECT_EQ(corner.presses, 2);

  EXPECT_FALSE(DebugGui::Button({0, 0, 2000, 2000}, "outside the pass"));
}

TEST_F(UiTest, ImmediatePassRunsEveryFrameWithoutARenderer) {
  auto& corner = world.CreateObject("Debugger").AddComponent<CornerButton>();
  ui.PointerDown(0, {50, 1900});
  world.Step(0.016f);
  ui.PointerUp(0, {50, 1900});
  world.Step(0.016f);
  EXPECT_EQ(corner.presses, 1);
  EXPECT_EQ(ui.drawList().quads().size(), 2u);
  // The renderer asking for the list in the same frame does not run the pass again.
  const DrawList2D& again = ui.FrameList(1080, 1920);
  EXPECT_EQ(&again, &ui.drawList());
}

class ToastTest : public UiTest {
 protected:
  ToastTest() { Toasts::Clear(); }
  ~ToastTest() override { Toasts::Clear(); }
  // Toasts are drawn last, over everything: box then text.
  std::size_t QuadsNow() {
    world.Step(0);
    return ui.drawList().quads().size();
  }
};

TEST_F(ToastTest, ShortAndLongToastsLastTheirTimeAndAreLogged) {
  ScopedLogCapture log;
  struct Case {
    bool isLong;
    float seconds;
  };
  for (const Case c : {Case{false, Toasts::kShortSeconds}, Case{true, Toasts::kLongSeconds}}) {
    SCOPED_TRACE(c.isLong ? "long" : "short");
    Toasts::Show("Video Ad not Available!", c.isLong);
    EXPECT_EQ(QuadsNow(), 2u);
    const Quad2D& box = ui.drawList().quads()[0];
    EXPECT_NEAR((box.min.x + box.max.x) / 2, 540, 1.0f);  // centred near the bottom
    EXPECT_LT(box.max.y, 1920 * 0.3f);
    EXPECT_GT(ui.drawList().quads()[1].image->width, 0);
    world.StepSeconds(c.seconds - 0.1f, 0.05f);
    EXPECT_EQ(QuadsNow(), 2u);
    world.StepSeconds(0.2f, 0.05f);
    EXPECT_EQ(QuadsNow(), 0u);
  }
  EXPECT_EQ(log.Count("Toast: Video Ad not Available!"), 2);
}

TEST_F(ToastTest, ToastsQueueOneAfterAnother) {
  Toasts::Show("Loading Consent!", false);
  Toasts::Show("Logs Enabled", false);
  EXPECT_EQ(Toasts::CurrentText(), "Loading Consent!");
  world.StepSeconds(Toasts::kShortSeconds + 0.05f, 0.05f);
  EXPECT_EQ(Toasts::CurrentText(), "Logs Enabled");
  EXPECT_EQ(QuadsNow(), 2u);
  world.StepSeconds(Toasts::kShortSeconds, 0.05f);
  EXPECT_EQ(Toasts::queued(), 0u);
}

}  // namespace
}  // namespace engine::testing
