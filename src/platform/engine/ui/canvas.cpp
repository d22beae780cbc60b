/*
 * Computes a canvas's pixel scale and keeps the canvas registered with the UI system while it is
 * enabled.
 */
#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui_system.h"

namespace engine {

float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1.0f;
  const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending exponents makes opposite ratios cancel: at twice the reference width, half its height
  // and match 0.5, logs 1 and -1 give scale 1, where a plain average would give 1.25.
  return std::exp2(logW + (logH - logW) * match);
}

void Canvas::OnEnable() {
  if (auto* ui = world().GetSystem<UiSystem>()) ui->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = world().GetSystem<UiSystem>()) ui->UnregisterCanvas(*this);
}

}  // namespace engine
