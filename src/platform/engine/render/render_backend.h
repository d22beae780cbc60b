// The seam between the renderer (what to draw) and a graphics API (how). The GL ES 3 backend lives in
// gl/; the null backend draws nothing so the game runs where there is no GPU at all.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/render/draw_list_2d.h"
#include "platform/engine/render/frame_data.h"
#include "platform/engine/render/ui_geometry.h"

namespace engine {

class RenderSurface;

namespace detail {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual std::string name() const = 0;
  virtual bool isNull() const { return false; }
  // The frame is width x height pixels; the 3D scene is drawn at `sceneScale` of that and scaled up.
  virtual void BeginFrame(int width, int height, float sceneScale) = 0;
  virtual void DrawCamera(const CameraPass& pass) = 0;
  // Frames drawn without any camera still clear to this colour.
  virtual void ClearScene(Color color) = 0;
  virtual void DrawUi(const UiGeometry& ui) = 0;
  // Finishes the frame and shows it in the window, if there is one.
  virtual void EndFrame() = 0;
  // The last finished frame, rows bottom to top. False when there is none.
  virtual bool ReadPixels(Rgba8Image& out) = 0;
  // Returns once the driver has carried out every command given so far.
  virtual void WaitUntilDrawn() {}
  // Draw calls issued since BeginFrame.
  virtual int drawCalls() const = 0;
};

std::unique_ptr<RenderBackend> CreateNullBackend();

}  // namespace detail
}  // namespace engine
