/*
 * Drives a slider through pointer events and direct setter calls, then checks its value, its
 * change notifications and the rectangles or image that show it. The fixture wires a four-step
 * slider whose callback appends to a shared list, so a test clears that list before it counts the
 * next action. The last test uses the plain widget fixture for a continuous, reversed slider.
 */
#include "platform/engine/ui/slider.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace engine::testing {
namespace {

// The age slider: whole numbers 0 to 3 over a bar from x = 140 to 940 at y = 500.
class SliderTest : public UiTest {
 protected:
  GameObject& bar = Widget("Age", {.anchorMin = {0, 0},
                                   .anchorMax = {0, 0},
                                   .pivot = {0, 0},
                                   .anchoredPosition = {140, 450},
                                   .sizeDelta = {800, 100}});
  Image& background = bar.AddComponent<Image>();
  Slider& slider = bar.AddComponent<Slider>();
  // Zero sizeDelta leaves the fill's width to its anchors, so moving anchorMax.x from 0 to 1 grows
  // it from nothing to the full bar.
  GameObject& fill = Widget("Fill", {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .sizeDelta = {0, 0}}, &bar);
  GameObject& handle = Widget("Handle", {.sizeDelta = {60, 120}}, &bar);
  std::vector<float> changes;

  SliderTest() {
    slider.minValue = 0;
    slider.maxValue = 3;
    slider.wholeNumbers = true;
    slider.fillRect = fill.GetComponent<UiRect>();
    slider.handleRect = handle.GetComponent<UiRect>();
    slider.onValueChanged.Add([this](float v) { changes.push_back(v); });
    Build();
  }
};

TEST_F(SliderTest, DraggingStepsThroughWholeNumbersFiringOncePerChange) {
  ui.PointerDown(0, {150, 500});
  // The value is 3 * (x - 140) / 800, rounded: x = 150 gives 0.04 and stays at 0, x = 280 gives
  // 0.53 and becomes 1. The final x = 950 lies past the bar's end and clamps to 3.
  for (float x = 150; x <= 950; x += 10) ui.PointerMove(0, {x, 500});
  ui.PointerUp(0, {950, 500});
  EXPECT_EQ(changes, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(slider.value(), 3);
  EXPECT_EQ(fill.GetComponent<UiRect>()->anchorMax.x, 1);
  EXPECT_EQ(handle.GetComponent<UiRect>()->anchorMin.x, 1);

  // Pressing sets the value at once: 0.4 of the way rounds to 1.
  changes.clear();
  ui.PointerDown(0, {140 + 800 * 0.4f, 500});
  ui.PointerUp(0, {140 + 800 * 0.4f, 500});
  EXPECT_EQ(changes, (std::vector<float>{1}));
  // Anchors change with the value at once, but screenPivot comes from layout, so it needs another
  // pass. Value 1 of 3 puts the handle at 140 + 266.67 = 406.67.
  Build();
  EXPECT_NEAR(handle.GetComponent<UiRect>()->screenPivot().x, 140 + 800 / 3.0f, 0.01f);
}

TEST_F(SliderTest, SetValueClampsStepsAndNotifiesOnlyOnChange) {
  struct Step {
    float set;
    float value;
    bool fires;
  };
  // Rows build on each other, starting from value 0: 2.4 rounds to 2, 1.6 also rounds to 2 and so
  // stays silent, 7 clamps to 3, -2 clamps to 0, and the last row repeats 0.
  const Step steps[] = {{2.4f, 2, true}, {1.6f, 2, false}, {7, 3, true}, {-2, 0, true}, {0, 0, false}};
  for (const Step& s : steps) {
    changes.clear();
    slider.SetValue(s.set);
    EXPECT_EQ(slider.value(), s.value) << s.set;
    EXPECT_EQ(changes.size(), s.fires ? 1u : 0u) << s.set;
  }
  changes.clear();
  slider.SetValueWithoutNotify(3);
  EXPECT_EQ(slider.value(), 3);
  EXPECT_TRUE(changes.empty());
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
}

TEST_F(SliderTest, NotInteractableIgnoresPointers) {
  slider.interactable = false;
  // On an interactable slider x = 900 would give 2.85 and round to 3.
  ui.PointerDown(0, {900, 500});
  ui.PointerMove(0, {920, 500});
  ui.PointerUp(0, {920, 500});
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(slider.value(), 0);
}

TEST_F(UiTest, ContinuousSliderFillsAnImage) {
  GameObject& bar = Widget("Volume", {.anchorMin = {0, 0},
                                      .anchorMax = {0, 0},
                                      .pivot = {0, 0},
                                      .anchoredPosition = {0, 0},
                                      .sizeDelta = {1000, 100}});
  bar.AddComponent<Image>();
  Slider& slider = bar.AddComponent<Slider>();
  Image& fillImage = Widget("Fill", {}, &bar).AddComponent<Image>();
  fillImage.fillMethod = FillMethod::Horizontal;
  slider.fillImage = &fillImage;
  // Measured from the right edge, a press at x = 250 of 1000 is 750 along, hence 0.75.
  slider.direction = SliderDirection::RightToLeft;
  Build();
  ui.PointerDown(0, {250, 50});
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  EXPECT_FLOAT_EQ(fillImage.fillAmount(), 0.75f);
}

}  // namespace
}  // namespace engine::testing
