// A world with a renderer drawing offscreen at a small portrait size, for tests that look at pixels.
// Tests skip when the machine cannot make any GL context.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/image.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"

namespace engine::test {

void ResetRenderGlobals();

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  void SetUp() override;
  void TearDown() override;

  // A camera at `position` looking at `target`.
  Camera& AddCamera(Vec3 position, Vec3 target = {0, 0, 0});
  MeshRenderer& AddPrimitive(PrimitiveType type, Vec3 position, std::shared_ptr<Material> material,
                             Vec3 scale = {1, 1, 1});
  Light& AddLight(Vec3 eulerDegrees = {50, 30, 0});
  // Steps one frame and reads it back.
  Rgba8Image DrawFrame();
  // Saves the image next to the test binaries, for a look by eye when a test fails.
  void Keep(const Rgba8Image& image, const std::string& name);

  std::unique_ptr<World> world;
  Renderer* renderer = nullptr;
};

// Colour distance helpers (0..255 per channel).
int MaxChannelDelta(Rgba8 a, Rgba8 b);
bool IsGrey(Rgba8 p, int tolerance);

}  // namespace engine::test
