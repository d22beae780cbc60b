/*
 * Builds and takes down a world that draws offscreen at a fixed small size, and supplies the
 * helpers that fill it with objects. Screen, quality and render settings are static, so they are
 * reset before and after a test. The helpers return references to components owned by the world,
 * valid until it is torn down; drawing steps that world once and reads back its pixels.
 */
#include "render_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace engine::test {

void ResetRenderGlobals() {
  Screen::Reset();
  Quality::Reset();
  RenderSettings::Reset();
}

void RenderFixture::SetUp() {
  ResetRenderGlobals();
  Screen::SetNativeSize(kWidth, kHeight);
  world = std::make_unique<World>();
  renderer = &world->AddSystem<Renderer>();
  // A skip raised here keeps the test body from running, though TearDown still runs.
  if (renderer->isNull()) GTEST_SKIP() << "no OpenGL ES 3 context on this machine";
}

void RenderFixture::TearDown() {
  // The world goes before the settings its systems use. The renderer pointer dangles from here on.
  world.reset();
  ResetRenderGlobals();
}

Camera& RenderFixture::AddCamera(Vec3 position, Vec3 target) {
  GameObject& o = world->CreateObject("Main Camera");
  o.SetTag("MainCamera");
  o.transform().SetPosition(position);
  // A zero direction defines no rotation, so a camera placed on its target keeps the default one.
  if (target != position) o.transform().SetRotation(LookRotation(target - position));
  return o.AddComponent<Camera>();
}

MeshRenderer& RenderFixture::AddPrimitive(PrimitiveType type, Vec3 position,
                                          std::shared_ptr<Material> material, Vec3 scale) {
  GameObject& o = world->CreateObject("primitive");
  o.transform().SetPosition(position);
  o.transform().SetLocalScale(scale);
  return o.AddComponent<MeshRenderer>(type, std::move(material));
}

Light& RenderFixture::AddLight(Vec3 euler) {
  GameObject& o = world->CreateObject("Sun");
  o.transform().SetRotation(Euler(euler));
  return o.AddComponent<Light>();
}

Rgba8Image RenderFixture::DrawFrame() {
  world->Step(1.0f / 60.0f);
  return renderer->ReadPixels();
}

void RenderFixture::Keep(const Rgba8Image& image, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "render_test_images";
  // Taking the error code keeps a failed directory creation from throwing.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  SavePng(image, (dir / (name + ".png")).string());
}

int MaxChannelDelta(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool IsGrey(Rgba8 p, int tolerance) {
  // The spread between the largest and smallest channel decides: (120, 124, 118) has a spread of
  // 6.
  return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) <= tolerance;
}

}  // namespace engine::test
