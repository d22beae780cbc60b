// What the renderer hands its backend for one camera: matrices, light, fog, and the scene already
// culled, sorted and packed into instance arrays. Shared by renderer.cpp and the GL backend only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list_2d.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh.h"
#include "platform/engine/render/render_settings.h"

namespace engine::detail {

// One drawn mesh. The model matrix comes first so the shadow pass can read the same buffer.
struct MeshInstance {
  Mat4 model;
  Vec4 color;
  Vec4 textureST;  // scale xy, offset zw
  Vec4 params;     // x: grey switch, y: receives shadows
};
static_assert(sizeof(MeshInstance) == 28 * sizeof(float));

struct MeshBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  const Rgba8Image* texture = nullptr;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// Contiguous shadow casters of one mesh (whatever their materials).
struct ShadowRange {
  const Mesh* mesh = nullptr;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct ParticleInstance {
  Vec4 positionSize;  // world position, size
  Vec4 color;
  Vec4 rotation;  // x: radians
};

struct SpriteBatch {
  const Rgba8Image* texture = nullptr;  // null: the built-in soft dot (particles) or white (lines)
  BlendMode blend = BlendMode::AlphaBlend;
  Color tint = Color::White();
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct LineVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

struct CameraPass {
  // In pixels of the frame (the screen), before the resolution factor.
  Vec4 viewport{0};
  Mat4 view{1}, projection{1}, viewProjection{1};
  Vec3 position{0}, right{1, 0, 0}, up{0, 1, 0};
  CameraClearFlags clear = CameraClearFlags::Skybox;
  Color background = Color::Black();
  const Rgba8Image* skyRamp = nullptr;  // null with a sky clear: the background colour

  bool hasLight = false;
  Vec3 lightDirection{0, -1, 0};  // towards where the light goes
  Vec3 lightColor{1};             // colour times intensity
  Vec3 ambient{0.4f};
  bool shadows = false;
  bool softShadows = false;
  int shadowMapSize = 1024;
  float shadowStrength = 0.7f;
  float shadowTexelWorld = 0.05f;  // metres covered by one shadow-map texel
  float shadowDepthRange = 100;    // metres from the light's near plane to its far plane
  Mat4 lightViewProjection{1};

  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor = Color::Grey();
  float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;

  std::vector<MeshInstance> instances;
  std::vector<MeshBatch> opaque;
  std::vector<MeshBatch> transparent;  // far to near
  std::vector<ShadowRange> shadowCasters;
  std::vector<ParticleInstance> particles;
  std::vector<SpriteBatch> particleBatches;
  std::vector<LineVertex> lineVertices;
  std::vector<SpriteBatch> lineBatches;

  void ClearLists() {
    instances.clear();
    opaque.clear();
    transparent.clear();
    shadowCasters.clear();
    particles.clear();
    particleBatches.clear();
    lineVertices.clear();
    lineBatches.clear();
  }
};

}  // namespace engine::detail
