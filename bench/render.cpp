// Renders a level-sized scene (300 primitives on a ground, sun with shadows, sky ramp, fog, a few
// particles and a line) offscreen at 1080 x 1920, at render scale 1.0 and 0.7, and prints the draw
// calls and milliseconds per frame. `--png DIR` also saves one frame of each run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"

using namespace engine;

namespace {

// Times one fixed scene at two render scales. main sets the native screen size first; each Run
// then sets the scale factor, makes its own World and Renderer, has BuildScene fill the World, and
// returns frame time and draw calls. The sky, fog and scale settings are static, not part of a
// World, so each Run writes them again.
void BuildScene(World& world) {
  auto ramp = MakeSharedImage(128, 2);
  for (int x = 0; x < 128; ++x) {
    // Dividing by 127, not 128, makes t exactly 1 in the last column, so the ramp runs from (0.95,
    // 0.75, 0.6) all the way to (0.45, 0.55, 1).
    const float t = x / 127.0f;
    for (int y = 0; y < 2; ++y)
      SetPixel(*ramp, x, y, {0.95f - 0.5f * t, 0.75f - 0.2f * t, 0.6f + 0.4f * t, 1});
  }
  RenderSettings::SetSkyRamp(ramp);
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.85f, 0.72f, 0.7f, 1};
  RenderSettings::fogStartDistance = 15;
  RenderSettings::fogEndDistance = 70;

  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 4, -10});
  cam.transform().SetRotation(Euler(15, 0, 0));
  cam.AddComponent<Camera>().farClipPlane = 200;

  GameObject& sun = world.CreateObject("Sun");
  sun.transform().SetRotation(Euler(50, -30, 0));
  sun.AddComponent<Light>();

  auto ground = std::make_shared<Material>(ShaderKind::Lit, Color{0.55f, 0.7f, 0.45f, 1});
  GameObject& g = world.CreateObject("Ground");
  g.transform().SetLocalScale({8, 1, 12});
  g.transform().SetPosition({0, 0, 45});
  g.AddComponent<MeshRenderer>(PrimitiveType::Plane, ground);

  std::vector<std::shared_ptr<Material>> mats;
  const Color colours[] = {
      {0.9f, 0.3f, 0.25f, 1}, {0.25f, 0.45f, 0.9f, 1}, {0.95f, 0.8f, 0.3f, 1}, {0.8f, 0.8f, 0.8f, 1}};
  for (const Color& c : colours) mats.push_back(std::make_shared<Material>(ShaderKind::Lit, c));
  const PrimitiveType types[] = {PrimitiveType::Box,      PrimitiveType::Sphere, PrimitiveType::Capsule,
                                 PrimitiveType::Cylinder, PrimitiveType::Cone,   PrimitiveType::Box};
  for (int i = 0; i < 300; ++i) {
    const float x = static_cast<float>(i % 15) * 2.2f - 15.4f;
    // Fifteen props to a row, twenty rows deep: i = 299 is column 14 of row 19, at z = 78, inside
    // the far plane but beyond the fog's end distance.
    const float z = static_cast<float>(i / 15) * 4.0f + 2.0f;
    GameObject& o = world.CreateObject("prop");
    o.transform().SetPosition({x + (i % 3) * 0.3f, 1.0f, z});
    // 37 and 360 share no factor, so all 300 props get different angles.
    o.transform().SetRotation(Euler(0, static_cast<float>(i * 37 % 360), 0));
    // Six neighbours share a material while the type changes, so the pairing repeats after 24
    // props: i = 13 takes types[1] and mats[2].
    MeshRenderer& r = o.AddComponent<MeshRenderer>(types[i % 6], mats[(i / 6) % 4]);
    if (i % 5 == 0) {
      PropertyBlock block;
      block.SetInt("_ToggleGrayScale", 1);
      r.SetPropertyBlock(block);
    }
  }

  GameObject& fx = world.CreateObject("Sparks");
  fx.transform().SetPosition({0, 2, 6});
  ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.rateOverTime = 60;
  ps.startSize = {0.2f, 0.4f};
  ps.startColor = {1, 0.6f, 0.2f, 1};
  ps.gravityModifier = 0.3f;

  GameObject& rope = world.CreateObject("Rope");
  LineRenderer& line = rope.AddComponent<LineRenderer>();
  line.SetWidth(0.08f);
  line.SetPositionCount(16);
  // An arch: highest at point 8 (3.0), falling to 1.72 at point 0 and 2.02 at point 15.
  for (int i = 0; i < 16; ++i) line.SetPosition(i, {-2.0f + i * 0.3f, 3.0f - 0.02f * (i - 8) * (i - 8), 4});
}

struct Result {
  double msPerFrame;
  int drawCalls;
};

Result Run(float scale, const char* pngDir) {
  Quality::SetResolutionFactor(scale);
  World world;
  Renderer& renderer = world.AddSystem<Renderer>();
  if (renderer.isNull()) {
    std::printf("no OpenGL ES 3: nothing to measure\n");
    return {0, 0};
  }
  BuildScene(world);
  const float dt = 1.0f / 60.0f;
  // Untimed steps, so that one-off work in the first frames stays out of the average and some
  // sparks are already in the air.
  for (int i = 0; i < 10; ++i) world.Step(dt);
  const int frames = 40;
  int calls = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    world.Step(dt);
    calls = std::max(calls, renderer.stats().drawCalls);
  }
  // Reading one pixel back waits for the GPU to finish every frame queued.
  Rgba8Image image;
  renderer.ReadPixels(image);
  // The clock is read after the readback, so its cost is shared among the frames too: a 4 ms
  // readback adds 0.1 ms to each of the 40.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  if (pngDir)
    SavePng(image,
            std::string(pngDir) + "/render_scale_" + std::to_string(static_cast<int>(scale * 100)) + ".png");
  // Meshes, batches and particles are as the last frame left them, while the draw calls printed
  // beside them are the highest of the timed frames.
  const RenderStats& s = renderer.stats();
  std::printf(
      "render scale %.1f at %d x %d (%s): %.2f ms per frame, %d draw calls, %d meshes in %d batches, %d "
      "particles\n",
      scale, Screen::width(), Screen::height(), renderer.backendName().c_str(), ms, calls, s.instances,
      s.meshBatches, s.particles);
  return {ms, calls};
}

}  // namespace

int main(int argc, char** argv) {
  const char* pngDir = nullptr;
  // Stopping one short keeps argv[i + 1] a real argument: a final --png without a folder is
  // ignored, and of several the last wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--png") == 0) pngDir = argv[i + 1];
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Log::SetEnabled(false);
  Screen::SetNativeSize(1080, 1920);
  const Result full = Run(1.0f, pngDir);
  const Result scaled = Run(0.7f, pngDir);
  std::printf("draw calls per frame: %d\n", std::max(full.drawCalls, scaled.drawCalls));
  return 0;
}
