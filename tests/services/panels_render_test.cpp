// The services' panels drawn for real (offscreen GL): the age gate over the splash, the loading bar,
// the no-internet panel and the star panel each put their card on screen. The pictures are kept next to
// the test binaries for a look by eye. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/core/game_object.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/ui/image.h"
#include "services/fake_review_panel.h"
#include "services/in_app_review_manager.h"
#include "services/internet_panel_manager.h"
#include "services/splash_popup.h"
#include "services_fixture.h"

namespace {

// The pictures hold 360 x 640 = 230400 pixels. The card thresholds below are fractions of that, so
// they follow a change of size, while the fixed counts such as 500 and 1000 do not.
constexpr int kWidth = 360;
constexpr int kHeight = 640;

struct Counts {
  int white = 0;   // the cards
  int accent = 0;  // reddish: badges, the slider, the retry button
  int gold = 0;    // the loading bar, lit stars
};

// The three ranges cannot overlap: white needs blue above 0.95 where the others need it low, and
// accent needs green below 0.35 where gold needs it above 0.65. A pixel therefore counts once at
// most, and blended edge pixels often count nowhere. A colour of (1.0, 0.75, 0.2) is gold.
Counts Count(const engine::Rgba8Image& image) {
  Counts c;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const engine::Color p = engine::ToColor(engine::GetPixel(image, x, y));
      if (p.r > 0.95f && p.g > 0.95f && p.b > 0.95f) ++c.white;
      if (p.r > 0.8f && p.g < 0.35f && p.b < 0.35f) ++c.accent;
      if (p.r > 0.9f && p.g > 0.65f && p.g < 0.85f && p.b < 0.3f) ++c.gold;
    }
  return c;
}

// Hands the interface's quads to the renderer each frame, as the application does.
class InterfaceToRenderer final : public engine::System {
 public:
  // Both systems are looked up anew each frame, and nothing is drawn while either is missing. The
  // quads are added in list order.
  void OnRender(engine::World& world) override {
    auto* ui = world.GetSystem<engine::UiSystem>();
    auto* renderer = world.GetSystem<engine::Renderer>();
    if (!ui || !renderer) return;
    ui->SetScreenSize(kWidth, kHeight);
    for (const engine::Quad2D& q : ui->FrameList(kWidth, kHeight).quads()) renderer->uiDrawList().Add(q);
  }
};

}  // namespace

class PanelsRenderTest : public ServicesTest {
 protected:
  // The screen, quality and render settings are global, so they are reset before the base class
  // sets up its world and again after it is torn down. Otherwise this suite's size and settings
  // would carry over into other tests.
  void SetUp() override {
    engine::Screen::Reset();
    engine::Quality::Reset();
    engine::RenderSettings::Reset();
    engine::Screen::SetNativeSize(kWidth, kHeight);
    ServicesTest::SetUp();
    // Can be added before the renderer exists because it looks the renderer up while rendering.
    world->AddSystem<InterfaceToRenderer>();
    renderer = &world->AddSystem<engine::Renderer>();
    dir = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "render_test_images";
    // With an error code the call does not throw, so a folder that cannot be made does not stop
    // the test; the checks use the pixels in memory and not the saved files.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  void TearDown() override {
    ServicesTest::TearDown();
    engine::Screen::Reset();
    engine::Quality::Reset();
    engine::RenderSettings::Reset();
  }
  // Steps one frame before reading, so the picture includes changes made just before the call. The
  // name "loading" is saved as services_loading.png.
  engine::Rgba8Image Shot(const std::string& name) {
    Step();
    engine::Rgba8Image image = renderer->ReadPixels();
    engine::SavePng(image, (dir / ("services_" + name + ".png")).string());
    return image;
  }

  engine::Renderer* renderer = nullptr;
  std::filesystem::path dir;
};

TEST_F(PanelsRenderTest, TheServicePanelsPutTheirCardsOnScreen) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the software GL driver's own threads are not instrumented";
#endif
  if (renderer->isNull()) GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
  world->RegisterScene("game", [](engine::World&) {});
  SplashPopup& splash = ServicesSetup::BuildFirstScene(*world, ServicesFlowConfig{}, AdsLinks{});
  Step();
  Step();
  const Counts gate = Count(Shot("age_gate"));
  // A fifth of the picture is 46080 pixels.
  EXPECT_GT(gate.white, kWidth * kHeight / 5) << "the policy card";
  EXPECT_GT(gate.accent, 500) << "the shield, the band label and the slider";

  splash.Accept();
  // Long enough to fill about half of the bar, and to take the card away: less than a twentieth of
  // the picture, 11520 pixels, may still be white.
  StepSeconds(3.5f);
  const Counts loading = Count(Shot("loading"));
  EXPECT_LT(loading.white, kWidth * kHeight / 20) << "the card is gone";
  EXPECT_GT(loading.gold, 1000) << "half of the loading bar";

  engine::GameObject& ads = world->CreateObject("AdsManager");
  InternetPanelManager& internet = ads.AddComponent<InternetPanelManager>();
  internet.Hide(false);
  Step();
  const Counts offline = Count(Shot("no_internet"));
  EXPECT_GT(offline.white, kWidth * kHeight / 6);
  EXPECT_GT(offline.accent, 1000) << "the badge and the retry button";
  // Takes the panel away before the rating picture, where its white card would otherwise count as
  // the star panel's.
  internet.Hide(true);
  Step();

  InAppReviewManager& review = ads.AddComponent<InAppReviewManager>();
  review.ShowFakePanel();
  Step();
  ASSERT_TRUE(review.Panel);
  // Lights four stars but does not submit, so the panel is still open when the picture is taken.
  review.Panel->GetComponent<FakeReviewPanel>()->Rate(4);
  const Counts stars = Count(Shot("rating"));
  EXPECT_GT(stars.white, kWidth * kHeight / 6);
  EXPECT_GT(stars.gold, 1000) << "four lit stars";
}
