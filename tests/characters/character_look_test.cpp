// The characters as drawn: the six enemy types side by side in colour, and a dead enemy in grey. Skips
// on a machine without any OpenGL ES 3 context.
#include <filesystem>

#include "characters_fixture.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"

namespace {

using engine::Vec3;

// Renders small scenes of enemies and judges the pixels read back from the renderer. The fixture
// adds a renderer, a camera and a light to the shared fight scene; a test then places enemies,
// steps a few frames and reads one picture before and one after a change. The two pictures are
// compared with each other, so no stored reference image is needed. Each picture is also written
// out as a PNG for a person to look at.
int MaxChannelDelta(engine::Rgba8 a, engine::Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class CharacterLookTest : public CharactersTest {
 protected:
  engine::Renderer* renderer = nullptr;

  void SetUp() override {
    // The size is static state that outlives the test, which is why TearDown resets it. The strip
    // widths and pixel thresholds below are counted in this 480 by 270 picture.
    engine::Screen::SetNativeSize(480, 270);
    CharactersTest::SetUp();
    renderer = &world.AddSystem<engine::Renderer>();
    // GTEST_SKIP returns from SetUp here and keeps the test body from running, while TearDown
    // still runs. The base SetUp has finished by then, so its TearDown finds everything in place.
    if (renderer->isNull()) GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1.4f, 9});
    cam.transform().SetRotation(engine::LookRotation(Vec3(0, 1.0f, 0) - Vec3(0, 1.4f, 9)));
    cam.AddComponent<engine::Camera>().fieldOfView = 40;
    world.CreateObject("Sun").AddComponent<engine::Light>().transform().SetRotation(
        engine::Euler(40, 160, 0));
  }
  void TearDown() override {
    CharactersTest::TearDown();
    engine::Screen::Reset();
  }

  void Keep(const engine::Rgba8Image& image, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "render_test_images";
    // With an error code the call reports failure instead of throwing, so a directory that cannot
    // be made does not end the test here.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    engine::SavePng(image, (dir / (name + ".png")).string());
  }

  // Pixels of a column of the picture that are clearly coloured and not the background.
  static int Colourful(const engine::Rgba8Image& img, int x0, int x1) {
    // The corner pixel stands for the background, so a scene must leave that corner empty.
    const engine::Rgba8 background = engine::GetPixel(img, 0, 0);
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = x0; x < x1; ++x) {
        const engine::Rgba8 p = engine::GetPixel(img, x, y);
        const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
        const int off =
            std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b);
        // Grey has equal channels, so its spread is 0 and it does not count however bright it is;
        // (200, 120, 100) has a spread of 100 and counts if it also differs from the background.
        if (hi - lo > 50 && off > 60) ++n;
      }
    return n;
  }
};

TEST_F(CharacterLookTest, SixTypesInColourAndTheDeadInGrey) {
  hero->transform().SetPosition({0, 0, 9});
  std::vector<Enemy*> enemies;
  for (int type = 0; type < 6; ++type) {
    EnemyData data;
    data.type = type;
    // Centres the row on x = 0: type 0 stands at -3.75 and type 5 at 3.75.
    enemies.push_back(&MakeEnemy({-3.75f + 1.5f * type, 0, 0}, data));
  }
  Frames(3);
  engine::Rgba8Image alive = renderer->ReadPixels();
  Keep(alive, "characters_alive");
  enemies[0]->movementController->Die();
  Frames(2);
  engine::Rgba8Image dead = renderer->ReadPixels();
  Keep(dead, "characters_first_dead");
  // A strip of the picture around each of the first two enemies: the dead one loses its colours, its
  // neighbour keeps them.
  engine::Camera* cam = engine::Camera::main();
  // Projects a point one unit above the enemy's origin and takes 20 pixels to either side, so the
  // strip follows the camera settings.
  auto strip = [&](Enemy& e) {
    const int x = static_cast<int>(cam->WorldToScreenPoint(e.transform().position() + Vec3(0, 1, 0)).x);
    return std::pair{x - 20, x + 20};
  };
  const auto [a0, a1] = strip(*enemies[0]);
  const auto [b0, b1] = strip(*enemies[1]);
  EXPECT_GT(Colourful(alive, a0, a1), 100);
  // The check above leaves at least 101 coloured pixels, so this bound is at least 10. With 500
  // alive, fewer than 50 may remain.
  EXPECT_LT(Colourful(dead, a0, a1), Colourful(alive, a0, a1) / 10);
  EXPECT_GT(Colourful(alive, b0, b1), 100);
  // A tenth may go missing, because the neighbour keeps animating between the two pictures.
  EXPECT_GT(Colourful(dead, b0, b1), Colourful(alive, b0, b1) * 9 / 10);
}

TEST_F(CharacterLookTest, FacesShowTheirExpression) {
  engine::GameObject& cam = *world.Find("Main Camera");
  cam.transform().SetPosition({0, 1.65f, 1.2f});
  cam.transform().SetRotation(engine::LookRotation(Vec3(0, 1.62f, 0) - Vec3(0, 1.65f, 1.2f)));
  hero->transform().SetPosition({0, 0, 9});
  Enemy& enemy = MakeEnemy({0, 0, 0});
  Frames(2);
  engine::Rgba8Image idle = renderer->ReadPixels();
  Keep(idle, "face_idle");
  enemy.ChangeExpressions(expression::hit);
  // A single frame gives the body only 0.02 s to move, so the difference is not swamped by its
  // animation.
  Frames(1);
  engine::Rgba8Image hit = renderer->ReadPixels();
  Keep(hit, "face_hit");
  // Each comparison adds 1 when true, so this counts pixels whose most changed channel moved by
  // more than 40.
  int changed = 0;
  for (int y = 0; y < idle.height; ++y)
    for (int x = 0; x < idle.width; ++x)
      changed += MaxChannelDelta(engine::GetPixel(idle, x, y), engine::GetPixel(hit, x, y)) > 40;
  EXPECT_GT(changed, 100);
}

}  // namespace
