// Whole-scene pictures: sky ramp, fog, lighting, the grey switch, culling and batching.
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace engine::test {
namespace {

// Red rises and blue falls from the bottom of the sky (u = 0) to the top (u = 1).
std::shared_ptr<Rgba8Image> MakeRamp() {
  auto ramp = MakeSharedImage(128, 2);
  for (int x = 0; x < 128; ++x)
    for (int y = 0; y < 2; ++y) SetPixel(*ramp, x, y, {x / 127.0f, 0.2f, 1 - x / 127.0f, 1});
  return ramp;
}

Rgba8 At(const Rgba8Image& image, Vec3 screen) {
  return GetPixel(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
}

Rgba8 Mix(Color a, Color b, float t) {
  return ToRgba8({a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1});
}

class SceneRenderTest : public RenderFixture {};

TEST_F(SceneRenderTest, SkyFogAndGreySwitch) {
  RenderSettings::SetSkyRamp(MakeRamp());
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 5;
  RenderSettings::fogEndDistance = 30;
  const Color fog{0.9f, 0.6f, 0.2f, 1};
  RenderSettings::fogColor = fog;

  Camera& cam = AddCamera({0, 0, 0}, {0, 0, 1});
  AddLight();
  auto blue = std::make_shared<Material>(ShaderKind::Unlit, Color{0, 0, 1, 1});
  auto red = std::make_shared<Material>(ShaderKind::Lit, Color{1, 0.2f, 0.2f, 1});
  AddPrimitive(PrimitiveType::Box, {0, 2, 60}, blue, {8, 8, 8});
  AddPrimitive(PrimitiveType::Box, {0, -1.5f, 17.5f}, blue);
  MeshRenderer& grey = AddPrimitive(PrimitiveType::Capsule, {-0.8f, 0, 4}, red);
  AddPrimitive(PrimitiveType::Capsule, {0.8f, 0, 4}, red);
  PropertyBlock block;
  block.SetInt("_ToggleGrayScale", 1);
  grey.SetPropertyBlock(block);

  const Rgba8Image frame = DrawFrame();
  Keep(frame, "sky_fog_grey");
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);

  // Sky: the top edge looks 30 degrees up, so it reads the ramp at u = 0.5 + 0.5 * sin(30) = 0.75.
  const Rgba8 top = GetPixel(frame, kWidth / 2, kHeight - 1);
  EXPECT_NEAR(top.r, 0.75 * 255, 8);
  EXPECT_NEAR(top.b, 0.25 * 255, 8);
  const Rgba8 bottom = GetPixel(frame, kWidth / 2, 0);
  EXPECT_NEAR(bottom.r, 0.25 * 255, 8);

  // The far box lies past the fog's end: fog colour only.
  const Rgba8 far = At(frame, cam.WorldToScreenPoint({0, 2, 56}));
  EXPECT_LE(MaxChannelDelta(far, ToRgba8(fog)), 3) << int(far.r) << "," << int(far.g) << "," << int(far.b);
  // The middle box's front face is 17 m away: about half fog.
  const Rgba8 mid = At(frame, cam.WorldToScreenPoint({0, -1.5f, 17}));
  const float fogAmount = 1 - (30 - 17.07f) / 25;
  EXPECT_LE(MaxChannelDelta(mid, Mix({0, 0, 1, 1}, fog, fogAmount)), 8)
      << int(mid.r) << "," << int(mid.g) << "," << int(mid.b);

  // The capsule with the switch is grey; its twin without it is red.
  const Rgba8 g = At(frame, cam.WorldToScreenPoint({-0.8f, 0, 3.5f}));
  EXPECT_TRUE(IsGrey(g, 3)) << int(g.r) << "," << int(g.g) << "," << int(g.b);
  EXPECT_GT(g.r, 20);
  const Rgba8 r = At(frame, cam.WorldToScreenPoint({0.8f, 0, 3.5f}));
  EXPECT_GT(r.r, r.g + 60) << int(r.r) << "," << int(r.g) << "," << int(r.b);
  // Both capsules share a mesh and a material: one instanced call, the block notwithstanding (and so
  // do the boxes).
  EXPECT_EQ(renderer->stats().meshBatches, 2);
}

TEST_F(SceneRenderTest, MaterialSwitchTextureAndOffset) {
  AddCamera({0, 0, -3}, {0, 0, 0});
  // Left half black, right half white; shifting by half a texture swaps them.
  auto tex = MakeSharedImage(16, 1, Color::Black());
  for (int x = 8; x < 16; ++x) SetPixel(*tex, x, 0, Color::White());
  auto mat = std::make_shared<Material>(ShaderKind::Unlit);
  mat->SetMainTexture(tex);
  GameObject& o = world->CreateObject("quad");
  o.transform().SetLocalScale({2, 2, 1});
  MeshRenderer& quad = o.AddComponent<MeshRenderer>(PrimitiveType::Quad, mat);

  Rgba8Image frame = DrawFrame();
  const int y = kHeight / 2;
  const int left = kWidth / 2 - 20, right = kWidth / 2 + 20;
  EXPECT_LT(GetPixel(frame, left, y).r, 60);
  EXPECT_GT(GetPixel(frame, right, y).r, 200);

  quad.material().SetMainTextureOffset({0.5f, 0});
  frame = DrawFrame();
  EXPECT_GT(GetPixel(frame, left, y).r, 200);
  EXPECT_LT(GetPixel(frame, right, y).r, 60);
  // The renderer's own instance changed, not the shared material.
  EXPECT_EQ(mat->mainTextureOffset(), Vec2(0));

  quad.material().SetInt("_ToggleGrayScale", 1);
  quad.material().SetColor({1, 0, 0, 1});
  frame = DrawFrame();
  EXPECT_TRUE(IsGrey(GetPixel(frame, left, y), 2));
}

TEST_F(SceneRenderTest, LitFacesTowardsTheLightAreBrighterAndShadowsFall) {
  AddCamera({0, 6, -8}, {0, 0, 0});
  // Light straight down.
  AddLight({90, 0, 0}).shadowStrength = 1;
  auto white = std::make_shared<Material>(ShaderKind::Lit);
  AddPrimitive(PrimitiveType::Plane, {0, 0, 0}, white);
  AddPrimitive(PrimitiveType::Box, {0, 2, 0}, white);
  RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};

  Camera& cam = *Camera::main();
  const Rgba8Image frame = DrawFrame();
  Keep(frame, "lit_shadow");
  const Rgba8 boxTop = At(frame, cam.WorldToScreenPoint({0, 2.5f, 0}));
  const Rgba8 boxFront = At(frame, cam.WorldToScreenPoint({0, 2, -0.5f}));
  EXPECT_GT(boxTop.r, 200);               // facing the light: ambient + full light
  EXPECT_NEAR(boxFront.r, 0.2 * 255, 6);  // side face: ambient only
  // Right under the box the floor is in its shadow; further out it is lit.
  const Rgba8 underBox = At(frame, cam.WorldToScreenPoint({0.3f, 0, -0.3f}));
  const Rgba8 open = At(frame, cam.WorldToScreenPoint({1.5f, 0, -2}));
  EXPECT_GT(open.r, 200);
  EXPECT_LT(underBox.r, 80);

  // The lowest quality level draws no shadows.
  Quality::SetLevel(0);
  const Rgba8Image flat = DrawFrame();
  EXPECT_GT(At(flat, cam.WorldToScreenPoint({0.3f, 0, -0.3f})).r, 200);
}

TEST_F(SceneRenderTest, ManyRenderersDrawInFewCallsAndHiddenOnesAreCulled) {
  AddCamera({0, 10, -30}, {0, 0, 0});
  AddLight();
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 3; ++i)
    mats.push_back(std::make_shared<Material>(ShaderKind::Lit, Color{0.3f * i, 0.5f, 0.5f, 1}));
  // Colour goes with each instance: only the third material, drawn without culling, needs calls of
  // its own.
  mats[2]->doubleSided = true;
  const PrimitiveType types[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                 PrimitiveType::Cylinder};
  for (int i = 0; i < 200; ++i) {
    MeshRenderer& r = AddPrimitive(types[i % 4], {(i % 20) - 10.0f, 0, (i / 20) * 2.0f}, mats[i % 3]);
    PropertyBlock b;
    b.SetColor("_Color", {(i % 7) / 7.0f, 0.4f, 0.6f, 1});
    r.SetPropertyBlock(b);
  }
  // Behind the camera, never seen and too far to cast into the view.
  for (int i = 0; i < 10; ++i) AddPrimitive(PrimitiveType::Box, {0, 0, -200.0f - i}, mats[0]);

  DrawFrame();
  const RenderStats& s = renderer->stats();
  EXPECT_EQ(s.instances, 200);
  EXPECT_EQ(s.culled, 10);
  EXPECT_EQ(s.meshBatches, 8);  // 4 meshes x 2 draw states
  // Shadow pass: one per mesh; scene: one per batch; no sky (none set), no interface.
  EXPECT_EQ(s.drawCalls, 4 + 8);
}

TEST_F(SceneRenderTest, DisabledRenderersAndCulledLayersAreNotDrawn) {
  Camera& cam = AddCamera({0, 0, -5}, {0, 0, 0});
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = Color::Black();
  auto white = std::make_shared<Material>(ShaderKind::Unlit);
  MeshRenderer& box = AddPrimitive(PrimitiveType::Box, {0, 0, 0}, white);
  const Vec3 centre = cam.WorldToScreenPoint({0, 0, -0.5f});

  EXPECT_GT(At(DrawFrame(), centre).r, 200);
  box.SetEnabled(false);
  EXPECT_LT(At(DrawFrame(), centre).r, 10);
  box.SetEnabled(true);
  box.gameObject().SetLayer(5);
  cam.cullingMask = ~(1u << 5);
  EXPECT_LT(At(DrawFrame(), centre).r, 10);
  cam.cullingMask = ~0u;
  box.gameObject().SetActive(false);
  EXPECT_LT(At(DrawFrame(), centre).r, 10);
}

}  // namespace
}  // namespace engine::test
