// Meshes, materials and property blocks as data; line renderers; the null renderer; screenshots; and no
// heap allocation per frame once a scene is warm.

// This binary replaces the global operator new to count allocations; GCC then mistakes the library's
// matching deletes for mismatched ones.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/engine/log/log.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "render_fixture.h"

namespace {
// Both atomics are initialised at compile time, so operator new can use them even when static
// initialisers allocate before main. They are atomic because any thread may allocate.
std::atomic<bool> gCountAllocations{false};
std::atomic<int> gAllocations{0};
}  // namespace

// Sanitizers bring their own allocator (and every variant of operator new); count only without them.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kCountingAllocations = true;
// Replaces allocation for the whole binary, the engine and gtest included, and counts only while
// the flag is on. Nothing in here may itself allocate through new, or it would call itself again.
void* operator new(std::size_t n) {
  if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like running out of memory, so at least one byte
  // is requested.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  // Going through the scalar form counts an array allocation once.
  return operator new(n);
}
// Memory from the operators above comes from malloc, so every delete form has to hand it to free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#else
// The steady-state test reads this and skips, instead of passing on a counter that never moves.
constexpr bool kCountingAllocations = false;
#endif

namespace engine::test {
namespace {

// Extents are half sizes, so the plane's {5, 0, 5} stands for 10 by 10 units. Besides its size, a
// primitive has to be centred on the origin and have each triangle wound to match its normals.
TEST(MeshTest, PrimitivesHaveTheirSizesAndOutwardFaces) {
  struct Case {
    PrimitiveType type;
    Vec3 extents;
  };
  const Case cases[] = {
      {PrimitiveType::Box, {0.5f, 0.5f, 0.5f}},  {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
      {PrimitiveType::Capsule, {0.5f, 1, 0.5f}}, {PrimitiveType::Cylinder, {0.5f, 1, 0.5f}},
      {PrimitiveType::Plane, {5, 0, 5}},         {PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}},
      {PrimitiveType::Quad, {0.5f, 0.5f, 0}}};
  for (const Case& c : cases) {
    const Mesh& m = *Mesh::Primitive(c.type);
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_NEAR(glm::distance(m.bounds().extents, c.extents), 0, 1e-3);
    EXPECT_NEAR(glm::length(m.bounds().center), 0, 1e-3);
    ASSERT_GT(m.triangleCount(), 0);
    // Counter-clockwise seen from outside: in a left-handed world the plain cross product points in.
    for (std::size_t t = 0; t < m.indices().size(); t += 3) {
      const MeshVertex& a = m.vertices()[m.indices()[t]];
      const MeshVertex& b = m.vertices()[m.indices()[t + 1]];
      const MeshVertex& cc = m.vertices()[m.indices()[t + 2]];
      const Vec3 face = glm::cross(b.position - a.position, cc.position - a.position);
      // The corners (0, 0, 0), (1, 0, 0), (0, 1, 0) have the cross product (0, 0, 1), so their
      // normals must point towards -Z for a product below zero. A triangle without area gives zero
      // and passes.
      ASSERT_LE(glm::dot(face, a.normal + b.normal + cc.normal), 1e-6f) << "triangle " << t / 3;
    }
  }
  // Asking twice gives the same mesh, so primitives are shared and not rebuilt.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
}

TEST(MeshTest, TrianglesPointingPastTheVerticesAreDropped) {
  Mesh m;
  // The indices read as (0, 1, 2), (0, 1, 7) and a leftover 2. With three vertices, index 7 is out
  // of range and the last group is incomplete, so one triangle survives.
  m.SetData({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, {0, 1, 2, 0, 1, 7, 2});
  EXPECT_EQ(m.triangleCount(), 1);
  const Mesh copy = m;
  // A copy has the same data but needs its own id, so the two can be told apart.
  EXPECT_NE(copy.id(), m.id());
}

TEST(MaterialTest, PropertiesAndInstances) {
  Material m;
  EXPECT_EQ(m.color(), Color::White());
  m.SetInt("_ToggleGrayScale", 1);
  m.SetFloat("_Glow", 0.25f);
  m.SetColor("_Tint", {1, 0, 0, 1});
  m.SetMainTextureOffset({0.5f, 0.25f});
  m.SetMainTextureScale({2, 2});
  EXPECT_EQ(m.GetInt("_ToggleGrayScale"), 1);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 0.25f);
  EXPECT_EQ(m.GetColor("_Tint"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m.mainTextureOffset(), Vec2(0.5f, 0.25f));
  EXPECT_EQ(m.mainTextureScale(), Vec2(2, 2));
  // Scale and offset share one vector: scale in x and y, offset in z and w.
  EXPECT_EQ(m.GetVector("_MainTex_ST"), Vec4(2, 2, 0.5f, 0.25f));
  EXPECT_FALSE(m.HasProperty("_Missing"));
  // Reading a property that was never set gives 0, so HasProperty is needed to tell it from a
  // stored 0.
  EXPECT_EQ(m.GetFloat("_Missing"), 0);
  auto ramp = MakeSharedImage(128, 2);
  m.SetTexture("_RampTex", ramp);
  EXPECT_EQ(m.GetTexture("_RampTex"), ramp);
  EXPECT_EQ(PropertyToId("_RampTex"), property::RampTex());

  World world;
  auto shared = std::make_shared<Material>(m);
  // The copy carries over the properties set above but gets its own id.
  EXPECT_NE(shared->id(), m.id());
  MeshRenderer& r = world.CreateObject("r").AddComponent<MeshRenderer>(PrimitiveType::Box, shared);
  // The first call replaces the renderer's material with a private copy. Changes made through it
  // must not reach other users of the shared one, which stays white below.
  Material& own = r.material();
  EXPECT_EQ(&own, &r.material());  // made once, then kept
  EXPECT_NE(r.sharedMaterial, shared);
  own.SetColor({0, 1, 0, 1});
  EXPECT_EQ(shared->color(), Color::White());
  EXPECT_EQ(own.GetInt("_ToggleGrayScale"), 1);

  PropertyBlock block;
  EXPECT_TRUE(block.isEmpty());
  // An override of 0 still counts as set: the block must not be empty, and the value has to
  // survive the trip through the renderer.
  block.SetInt("_ToggleGrayScale", 0);
  r.SetPropertyBlock(block);
  PropertyBlock back;
  r.GetPropertyBlock(back);
  EXPECT_FALSE(back.isEmpty());
  EXPECT_TRUE(back.HasProperty("_ToggleGrayScale"));
}

TEST(LineRendererTest, PositionsKeepTheirCapacity) {
  World world;
  LineRenderer& line = world.CreateObject("line").AddComponent<LineRenderer>();
  line.SetPositionCount(8);
  line.SetPosition(7, {1, 2, 3});
  line.SetPosition(8, {9, 9, 9});  // past the end: ignored
  EXPECT_EQ(line.GetPosition(7), Vec3(1, 2, 3));
  // Reading out of range gives a zero vector instead of failing.
  EXPECT_EQ(line.GetPosition(-1), Vec3(0));
  const Vec3* storage = line.positions().data();
  // Going to zero and back has to reuse the same storage, so a line that is hidden and shown again
  // does not allocate.
  line.SetPositionCount(0);
  line.SetPositionCount(8);
  EXPECT_EQ(line.positions().data(), storage);
}

class LinePixelTest : public RenderFixture {};

TEST_F(LinePixelTest, LineIsDrawnBetweenItsPointsAndVanishesWithoutThem) {
  Camera& cam = AddCamera({0, 0, -3});
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = Color::Black();
  GameObject& o = world->CreateObject("rope");
  o.transform().SetPosition({0, 0.5f, 0});
  LineRenderer& line = o.AddComponent<LineRenderer>();
  line.SetWidth(0.1f);
  line.SetColor({1, 0, 0, 1});
  // The points are now relative to the object at height 0.5, so the line runs from (-0.5, 0.5, 0)
  // to (0.5, 0.5, 0) in the world.
  line.useWorldSpace = false;
  const Vec3 pts[] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
  line.SetPositions(pts);

  Rgba8Image frame = DrawFrame();
  const Vec3 mid = cam.WorldToScreenPoint({0, 0.5f, 0});
  // 0.3 past the line's right end at the same height, so it catches a line drawn too long.
  const Vec3 beyond = cam.WorldToScreenPoint({0.8f, 0.5f, 0});
  EXPECT_GT(GetPixel(frame, int(mid.x), int(mid.y)).r, 200);
  EXPECT_LT(GetPixel(frame, int(beyond.x), int(beyond.y)).r, 20);
  // One segment is a flat strip made of two triangles, three vertices each.
  EXPECT_EQ(renderer->stats().lineVertices, 6);

  line.SetPositionCount(0);
  frame = DrawFrame();
  EXPECT_LT(GetPixel(frame, int(mid.x), int(mid.y)).r, 20);
}

// This test has no render fixture, so it resets the globals itself.
TEST(NullRendererTest, GameRunsAndNothingIsDrawn) {
  ResetRenderGlobals();
  ScopedLogCapture log;
  World world;
  // Forces the null backend even on a machine that could create a GL context.
  Renderer& renderer = world.AddSystem<Renderer>(RendererOptions{.forceNull = true});
  EXPECT_TRUE(renderer.isNull());
  EXPECT_EQ(renderer.backendName(), "null");
  EXPECT_TRUE(log.Contains("drawing nothing"));
  world.CreateObject("cam").AddComponent<Camera>();
  world.CreateObject("box").AddComponent<MeshRenderer>(PrimitiveType::Box, std::make_shared<Material>());
  ParticleSystem& ps = world.CreateObject("fx").AddComponent<ParticleSystem>();
  ps.bursts = {{.time = 0, .count = 5}};
  renderer.uiDrawList().Add({.min = {0, 0}, .max = {10, 10}});
  world.StepFrames(5, 1.0f / 60);
  EXPECT_GT(ps.particleCount(), 0);
  // The quads have to be cleared though nothing draws them; otherwise a headless game would pile
  // them up frame after frame.
  EXPECT_TRUE(renderer.uiDrawList().quads().empty());
  EXPECT_EQ(renderer.stats().drawCalls, 0);
  // Frames are counted even when nothing is drawn, so code that waits for a frame number still
  // moves on.
  EXPECT_EQ(renderer.framesDrawn(), 5);
  EXPECT_EQ(renderer.ReadPixels().width, 0);
  EXPECT_FALSE(renderer.SaveScreenshotPng((std::filesystem::temp_directory_path() / "none.png").string()));
  EXPECT_TRUE(log.Contains("screenshot not written"));
}

class ScreenshotTest : public RenderFixture {};

TEST_F(ScreenshotTest, PngHoldsTheLastFrameTopRowFirst) {
  EXPECT_FALSE(renderer->ReadPixels().width);  // nothing drawn yet
  Camera& cam = AddCamera({0, 0, -5});
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = Color::Black();
  // Red band over the bottom quarter of the screen.
  renderer->uiDrawList().Add({.min = {0, 0}, .max = {float(kWidth), kHeight / 4.0f}, .color = {1, 0, 0, 1}});
  DrawFrame();
  const std::filesystem::path path =
      std::filesystem::path(WEBFLING_TEST_BINARY_DIR) / "render_screenshot_test.png";
  ASSERT_TRUE(renderer->SaveScreenshotPng(path.string()));
  int w = 0, h = 0, n = 0;
  // Asking for four channels fixes the layout at four bytes per pixel whatever the file holds,
  // which the offset below relies on.
  unsigned char* png = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // Bottom row (last in the file) red, top row black.
  const unsigned char* bottom = png + (static_cast<std::size_t>(h - 1) * w) * 4;
  EXPECT_GT(bottom[0], 240);
  EXPECT_LT(png[0], 15);
  stbi_image_free(png);
  std::filesystem::remove(path);

  // An unwritable path fails with a message.
  ScopedLogCapture log;
  EXPECT_FALSE(renderer->SaveScreenshotPng("/nonexistent-dir/x.png"));
  EXPECT_TRUE(log.Contains("could not be written"));
}

class SteadyStateTest : public RenderFixture {};

// Puts meshes, fog, particles, a line and UI quads into one scene, so an allocation in any of
// their per-frame paths shows up in the count.
TEST_F(SteadyStateTest, FramesAllocateNothingOnceWarm) {
  if (!kCountingAllocations) GTEST_SKIP() << "allocations are not counted under sanitizers";
  AddCamera({0, 3, -8});
  AddLight();
  RenderSettings::SetSkyRamp(MakeSharedImage(128, 2, {0.5f, 0.7f, 1, 1}));
  RenderSettings::fog = true;
  auto mat = std::make_shared<Material>();
  // Lays out five rows of ten with mixed shapes and one shared material. Object 23 has x = 3 - 5 =
  // -2 and z = 2 * 2 = 4.
  for (int i = 0; i < 50; ++i) AddPrimitive(PrimitiveType(i % 6), {(i % 10) - 5.0f, 0, (i / 10) * 2.0f}, mat);
  ParticleSystem& ps = world->CreateObject("fx").AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.rateOverTime = 100;
  LineRenderer& line = world->CreateObject("line").AddComponent<LineRenderer>();
  line.SetPositionCount(10);
  // The quads hold a pointer to this image, so it has to outlive all the frames.
  Rgba8Image icon = MakeImage(8, 8);
  auto frame = [&] {
    // The draw list is emptied by each frame, so the quads are added again before every step.
    renderer->uiDrawList().Add(
        {.min = {0, 0}, .max = {40, 40}, .image = &icon, .fill = FillMethod::Radial360, .fillAmount = 0.6f});
    renderer->uiDrawList().Add({.min = {50, 0}, .max = {90, 40}, .stencil = StencilMode::WriteMask});
    world->Step(1.0f / 60);
  };
  // Buffers may still grow during these frames, which is why counting starts afterwards.
  for (int i = 0; i < 70; ++i) frame();  // particles reach their steady count
  gAllocations = 0;
  gCountAllocations = true;
  for (int i = 0; i < 30; ++i) frame();
  // Counting ends before the check, so allocations made by the test framework are not included.
  gCountAllocations = false;
  EXPECT_EQ(gAllocations.load(), 0);
}

}  // namespace
}  // namespace engine::test
