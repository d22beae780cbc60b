// The renderer: a system that draws every live camera's view of the world in OnRender, then the
// interface's 2D quads on top, then shows the frame (OnEndOfFrame, so the interface may fill its list at
// any point of the frame before that). Without a window it draws offscreen; without any GL it is a
// null renderer that draws nothing while the game runs on.
//
//   world.AddSystem<Renderer>(RendererOptions{.surface = &window});
//   renderer.uiDrawList().Add(quad);            // every frame, cleared after drawing
//   renderer.SaveScreenshotPng("shot.png");     // the last finished frame, interface included
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/system.h"
#include "platform/engine/render/draw_list_2d.h"
#include "platform/engine/render/frame_data.h"
#include "platform/engine/render/ui_geometry.h"

namespace engine {

class RenderSurface;
class Camera;
class World;
namespace detail {
class RenderBackend;
}

struct RendererOptions {
  // The window to draw into; null: draw offscreen at the screen size.
  RenderSurface* surface = nullptr;
  // Never touch the GPU (a null renderer), e.g. for simulation-only runs.
  bool forceNull = false;
};

struct RenderStats {
  int drawCalls = 0;  // every draw call of the frame: shadows, scene, sky, particles, lines, interface
  int cameras = 0;
  int instances = 0;  // meshes drawn
  int culled = 0;     // meshes outside every view
  int meshBatches = 0;
  int particles = 0;
  int lineVertices = 0;
  int uiQuads = 0;
};

class Renderer : public System {
 public:
  explicit Renderer(RendererOptions options = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool isNull() const;
  // "null" or the GL renderer's description.
  std::string backendName() const;

  // The interface's quads for this frame, in screen pixels; cleared once drawn.
  DrawList2D& uiDrawList() { return ui_; }

  // Figures of the last finished frame.
  const RenderStats& stats() const { return lastStats_; }
  std::int64_t framesDrawn() const { return framesDrawn_; }

  // The last finished frame (whole screen, interface included), rows bottom to top. Empty on a null
  // renderer or before the first frame.
  bool ReadPixels(Rgba8Image& out) const;
  Rgba8Image ReadPixels() const;
  bool SaveScreenshotPng(const std::string& path) const;

  // Waits until the driver has drawn everything handed to it (a benchmark's timer would otherwise stop
  // while a software driver's threads still rasterise frames queued ahead).
  void WaitUntilDrawn();

  // Draws a whole frame now, outside the world's frame (a paused screen, tools).
  void RenderNow(World& world);

  void OnRender(World& world) override;
  void OnEndOfFrame(World& world) override;

 private:
  struct Item {
    const Mesh* mesh;
    const Material* material;
    const Rgba8Image* texture;
    std::uint64_t meshId, materialId, textureId;
    // What a draw call takes from the material (colour and tiling go with each instance): materials
    // that differ in nothing else share a batch.
    std::uint32_t drawState;
    float distance;
    bool castShadows;
    bool transparent;
    bool visible;
    detail::MeshInstance instance;
  };

  void DrawScene(World& world);
  void FinishFrame();
  void BuildPass(World& world, Camera& camera, detail::CameraPass& pass);
  void CollectMeshes(World& world, Camera& camera, detail::CameraPass& pass);
  void CollectParticles(World& world, detail::CameraPass& pass);
  void CollectLines(World& world, detail::CameraPass& pass);

  RendererOptions options_;
  std::unique_ptr<detail::RenderBackend> backend_;
  DrawList2D ui_;
  UiGeometry uiGeometry_;
  detail::CameraPass pass_;
  std::vector<Camera*> cameras_;
  std::vector<Item> items_;
  std::vector<std::uint32_t> order_;
  RenderStats stats_;
  RenderStats lastStats_;
  std::int64_t framesDrawn_ = 0;
  bool frameOpen_ = false;
};

}  // namespace engine
