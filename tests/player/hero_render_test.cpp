// The hero drawn for real (offscreen GL): every skin shows its own suit colour, and the picture is kept
// next to the test binaries for a look by eye. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/store/prefs.h"
#include "player/hero_body.h"
#include "player/player_controller.h"

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 320;

// Screen, quality and render settings are global to the process, so they are reset before the
// test, to start from known values, and after it, to leave nothing behind for others.
void ResetRenderGlobals() {
  engine::Screen::Reset();
  engine::Quality::Reset();
  engine::RenderSettings::Reset();
}

// Pixels whose colour lies closest to `suit` among the palette colours and clearly away from the sky.
int SuitPixels(const engine::Rgba8Image& image, engine::Color suit) {
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const engine::Color c = engine::ToColor(engine::GetPixel(image, x, y));
      // Lit surfaces scale the colour: compare directions, not brightness.
      const glm::vec3 a{c.r, c.g, c.b}, b{suit.r, suit.g, suit.b};
      // Near-black pixels have no reliable hue, and a fully black one has length zero, which
      // cannot be normalised.
      if (glm::length(a) < 0.08f) continue;
      // A cosine above 0.995 means within about 6 degrees. A suit of 0.8, 0, 0 lit down to 0.4, 0,
      // 0 still gives 1 and counts, while an even grey gives about 0.58 against it and does not.
      if (glm::dot(glm::normalize(a), glm::normalize(b)) > 0.995f) ++count;
    }
  return count;
}

TEST(HeroRender, EachSkinDressesTheHeroInItsOwnColours) {
  ResetRenderGlobals();
  engine::Screen::SetNativeSize(kWidth, kHeight);
  engine::Prefs::DeleteAll();
  {
    engine::World world;
    auto& renderer = world.AddSystem<engine::Renderer>();
    if (renderer.isNull()) GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
    auto& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({1.2f, 1.6f, 3.2f});
    // Turns the camera towards a point one unit above the origin, where the hero stands, so the
    // body fills the middle of the picture.
    cam.transform().SetRotation(engine::LookRotation(engine::Vec3{0, 1.0f, 0} - cam.transform().position()));
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    // An even grey has equal channels, which keeps the background's colour direction away from any
    // strongly coloured suit.
    camera.backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    world.CreateObject("Sun").AddComponent<engine::Light>().transform().SetRotation(
        engine::Euler(40, 200, 0));

    auto& hero = world.CreateObject("Hero");
    const auto skins = DefaultHeroSkins();
    HeroBody body = BuildHeroBody(world, hero.transform(), skins);
    // The controller is added and filled while the hero is inactive, so it wakes with its skins,
    // hands and animator in place.
    hero.SetActive(false);
    auto& player = hero.AddComponent<PlayerController>();
    player.skins = body.skins;
    player.hand = body.hand;
    player.playerHands = body.hands;
    player.playerAnimator = body.animator;
    hero.SetActive(true);

    const std::filesystem::path dir = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "render_test_images";
    std::error_code ec;
    // The error_code overload reports a failure without throwing, so a folder that cannot be made
    // does not end the test here.
    std::filesystem::create_directories(dir, ec);
    for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
      // The order matters: the controller reads the stored index when the skin is applied, the
      // step draws the frame, and only then do the pixels show the new skin.
      engine::Prefs::SetInt(kCurrentSkinKey, i);
      player.ApplyCurrentSkin();
      world.Step(1.0f / 60.0f);
      const engine::Rgba8Image image = renderer.ReadPixels();
      ASSERT_EQ(image.width, kWidth);
      engine::SavePng(image, (dir / ("hero_skin_" + std::to_string(i) + ".png")).string());
      const int own = SuitPixels(image, skins[static_cast<std::size_t>(i)].palette.suit);
      // The picture has 57600 pixels, so 200 is well under one percent: enough to prove that the
      // suit is visible without depending on the exact pose or light.
      EXPECT_GT(own, 200) << skins[static_cast<std::size_t>(i)].name << " shows its suit";
    }
  }
  engine::Prefs::DeleteAll();
  ResetRenderGlobals();
}

}  // namespace
