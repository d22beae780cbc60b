// The age gate under a finger: the slider's knob is bigger than its track, so a swipe that starts on
// the knob's edge must still drag it; the band captions pick a band with a tap, and one tick marks the
// chosen band.
#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rect.h"
#include "services/age_rating_popup.h"
#include "services/multiple_options.h"
#include "services/services_panels.h"
#include "services/splash_popup.h"
#include "services_fixture.h"

namespace {

class AgeGateInputTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    ui = world->GetSystem<engine::UiSystem>();
    ui->SetScreenSize(1080, 1920);
    engine::GameObject& root = world->CreateObject("Splash");
    root.SetActive(false);
    SplashPopup& splash = root.AddComponent<SplashPopup>();
    services_panels::BuildSplash(root, splash, ServicesFlowConfig{});
    root.SetActive(true);
    Step();
    splash.PolicyPanel->SetActive(true);
    Step();
    gate = world->FindComponent<AgeRatingPopup>(true);
    options = world->FindComponent<MultipleOptions>(true);
  }

  engine::Vec2 Centre(const char* name) const {
    return world->Find(name)->GetComponent<engine::UiRect>()->screenRect().center();
  }
  // The band whose tick shows, or -1.
  int Ticked() const {
    int shown = -1;
    for (std::size_t i = 0; i < options->Tick.size(); ++i)
      if (options->Tick[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  }

  engine::UiSystem* ui = nullptr;
  AgeRatingPopup* gate = nullptr;
  MultipleOptions* options = nullptr;
};

TEST_F(AgeGateInputTest, AQuickSwipeFromTheKnobsEdgeDragsItToTheEnd) {
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(Ticked(), 0);
  const engine::Vec2 knob = Centre("Handle");
  const engine::Vec2 trackEnd = world->Find("AgeSlider")->GetComponent<engine::UiRect>()->screenRect().max;
  // Pressed near the knob's top edge, well off the thin track, then flung right and a little down in
  // one move.
  ui->PointerDown(0, knob + engine::Vec2{0, 40});
  ui->PointerMove(0, {trackEnd.x + 60, knob.y - 30});
  ui->PointerUp(0, {trackEnd.x + 60, knob.y - 30});
  Step();
  EXPECT_EQ(gate->sliderValue->value(), 3);
  EXPECT_EQ(gate->AgeText->text(), "I'm above 18\nyears old");
  EXPECT_EQ(Ticked(), 3);
}

TEST_F(AgeGateInputTest, TappingABandCaptionPicksThatBand) {
  ASSERT_NE(gate, nullptr);
  const engine::Vec2 caption = Centre("Band16-18");
  ui->PointerDown(0, caption);
  ui->PointerUp(0, caption);
  Step();
  EXPECT_EQ(gate->sliderValue->value(), 2);
  EXPECT_EQ(gate->temp, "16-18");
  EXPECT_EQ(Ticked(), 2);
}

}  // namespace
