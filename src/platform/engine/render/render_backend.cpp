/*
 * Provides a backend that accepts frames and draws nothing, so the renderer can call its backend
 * without null checks where there is no GPU.
 */
#include "platform/engine/render/render_backend.h"

namespace engine::detail {
namespace {

class NullBackend final : public RenderBackend {
 public:
  std::string name() const override { return "null"; }
  bool isNull() const override { return true; }
  void BeginFrame(int, int, float) override {}
  void DrawCamera(const CameraPass&) override {}
  void ClearScene(Color) override {}
  void DrawUi(const UiGeometry&) override {}
  void EndFrame() override {}
  // Leaves the image untouched; callers must test the result.
  bool ReadPixels(Rgba8Image&) override { return false; }
  int drawCalls() const override { return 0; }
};

}  // namespace

std::unique_ptr<RenderBackend> CreateNullBackend() {
  return std::make_unique<NullBackend>();
}

}  // namespace engine::detail
