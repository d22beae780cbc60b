// The SDL window: a real one when a display is there (run the tests under xvfb-run to get one), SDL's
// offscreen driver otherwise; the renderer drawing into it; the event pump and quit.
#include "platform/engine/sdl/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"

namespace engine::test {
namespace {

// Opens an SDL window for each test and checks the sizes it reports, what a Renderer draws into
// it, how window points become Screen pixels and how a quit event ends the pump. SetUp resets the
// static Screen, Quality and RenderSettings state before Open, because the Screen takes its size
// from the window's drawable. TearDown resets them again, so an aspect limit or resolution set by
// one test can't reach the next. The drawing tests step a World whose Renderer targets the window,
// then read the pixels back; they skip when the driver gives no GL context.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    Quality::Reset();
    RenderSettings::Reset();
    const char* display = std::getenv("DISPLAY");
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character; an empty DISPLAY counts as no display too.
    options.headless = !(display && *display);
    // A skip in SetUp keeps the test body from running, so the bodies can use the window without
    // checking that it opened.
    if (!window.Open(options)) GTEST_SKIP() << "SDL video is not available";
  }
  void TearDown() override {
    Screen::Reset();
    Quality::Reset();
    RenderSettings::Reset();
  }
  WindowOptions options;
  Window window;  // declared before the world: it must outlive the renderer
};

TEST_F(WindowTest, OpensPortraitAndTheScreenFollowsItsDrawable) {
  EXPECT_TRUE(window.isOpen());
  EXPECT_EQ(window.width(), 540);
  EXPECT_EQ(window.height(), 960);
  EXPECT_GE(window.drawableWidth(), 540);
  // Cross-multiplying compares the ratio in whole numbers at any pixel density: a 1080 by 1920
  // drawable gives 1080 * 960 = 1920 * 540.
  EXPECT_EQ(window.drawableWidth() * 960, window.drawableHeight() * 540);
  EXPECT_EQ(Screen::width(), window.drawableWidth());
  EXPECT_EQ(Screen::height(), window.drawableHeight());
  EXPECT_GT(Screen::refreshRate(), 0);
}

TEST_F(WindowTest, RendererDrawsIntoTheWindowAndReadsItBack) {
  if (!window.hasGlContext()) GTEST_SKIP() << "the " << window.videoDriver() << " driver gave no GL context";
  World world;
  Renderer& renderer = world.AddSystem<Renderer>(RendererOptions{.surface = &window});
  ASSERT_FALSE(renderer.isNull());
  Camera& cam = world.CreateObject("cam").AddComponent<Camera>();
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 1, 1};
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  for (int i = 0; i < 3; ++i) {
    // Red covers the left half only, so the right half must show the camera's blue clear colour.
    renderer.uiDrawList().Add({.min = {0, 0}, .max = {w / 2, h}, .color = {1, 0, 0, 1}});
    EXPECT_TRUE(window.PumpEvents({}));
    world.Step(1.0f / 60);
  }
  const Rgba8Image frame = renderer.ReadPixels();
  ASSERT_EQ(frame.width, window.drawableWidth());
  ASSERT_EQ(frame.height, window.drawableHeight());
  // Samples the middle of each half, away from the colour edge: columns 135 and 405 in a frame 540
  // wide.
  const Rgba8 left = GetPixel(frame, frame.width / 4, frame.height / 2);
  const Rgba8 right = GetPixel(frame, frame.width * 3 / 4, frame.height / 2);
  EXPECT_GT(left.r, 240);
  EXPECT_LT(left.b, 15);
  EXPECT_GT(right.b, 240);
  EXPECT_LT(right.r, 15);
  const auto path = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "window_screenshot_test.png";
  EXPECT_TRUE(renderer.SaveScreenshotPng(path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
}

// A portrait game in a landscape window: the game draws a portrait strip, the window shows it between
// black bars, and the read-back picture is what the window shows.
TEST_F(WindowTest, ALandscapeWindowShowsAPortraitGameBetweenBars) {
  if (!window.hasGlContext()) GTEST_SKIP() << "the " << window.videoDriver() << " driver gave no GL context";
  // Set before the resize, so the new Screen size is already limited to 3:4: a drawable 540 high
  // gives a strip about 405 wide.
  Screen::SetMaxAspect(3.0f / 4.0f);
  window.SetDrawableSize(960, 540);
  const int dw = window.drawableWidth(), dh = window.drawableHeight();
  // The size is the driver's to decide, and without a landscape drawable there are no side bars to
  // check.
  if (dw <= dh) GTEST_SKIP() << "the " << window.videoDriver() << " driver did not resize the window";
  const ScreenArea area = Screen::Fit(dw, dh);
  EXPECT_EQ(Screen::width(), area.width);
  EXPECT_EQ(Screen::height(), dh);
  EXPECT_NEAR(area.width, dh * 3 / 4, 1) << "even bars may take a pixel";
  // The bars must be equally wide. In a drawable 960 wide, a strip of 405 would leave an odd 555,
  // while 404 leaves two bars of 278.
  EXPECT_EQ(area.x * 2 + area.width, dw);

  World world;
  Renderer& renderer = world.AddSystem<Renderer>(RendererOptions{.surface = &window});
  Camera& cam = world.CreateObject("cam").AddComponent<Camera>();
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = {0, 0, 1, 1};
  for (int i = 0; i < 3; ++i) {
    window.PumpEvents({});
    world.Step(1.0f / 60);
  }
  const Rgba8Image frame = renderer.ReadPixels();
  ASSERT_EQ(frame.width, dw);
  ASSERT_EQ(frame.height, dh);
  EXPECT_LT(GetPixel(frame, area.x / 2, dh / 2).b, 15) << "a bar";
  EXPECT_GT(GetPixel(frame, dw / 2, dh / 2).b, 240) << "the game";
  EXPECT_LT(GetPixel(frame, dw - area.x / 2, dh / 2).b, 15) << "the other bar";

  // A point of the window lands where the strip shows it.
  const float pointsPerPixel = static_cast<float>(window.width()) / static_cast<float>(dw);
  // area.x counts drawable pixels but the call takes window points, hence the factor. Window y
  // grows downwards and Screen y upwards, so the window's full height maps to 0.
  const Vec2 stripLeftBottom = window.WindowToScreenPoint(area.x * pointsPerPixel, window.height());
  EXPECT_NEAR(stripLeftBottom.x, 0, 0.01f);
  EXPECT_NEAR(stripLeftBottom.y, 0, 0.01f);
  EXPECT_LT(window.WindowToScreenPoint(1, 1).x, 0) << "a point on the left bar is off the screen";
}

TEST_F(WindowTest, MousePointsBecomeScreenPixelsFromTheBottomLeft) {
  Screen::SetResolution(270, 480);  // drawing at half size, shown over the whole window
  // Each window point is half a Screen pixel here, and y is flipped: the centre (270, 480) becomes
  // (135, 240).
  const Vec2 topLeft = window.WindowToScreenPoint(0, 0);
  const Vec2 centre = window.WindowToScreenPoint(270, 480);
  EXPECT_EQ(topLeft, Vec2(0, 480));
  EXPECT_EQ(centre, Vec2(135, 240));
}

TEST_F(WindowTest, QuitEventEndsThePump) {
  int events = 0;
  // Drains events that are already queued, so the count below starts from the second pump.
  window.PumpEvents([&](const SDL_Event&) { ++events; });
  events = 0;
  EXPECT_FALSE(window.quitRequested());
  window.PostQuitEvent();
  EXPECT_FALSE(window.PumpEvents([&](const SDL_Event&) { ++events; }));
  // Not exactly one, since the driver may queue events of its own beside the quit.
  EXPECT_GE(events, 1);
  EXPECT_TRUE(window.quitRequested());
}

}  // namespace
}  // namespace engine::test
