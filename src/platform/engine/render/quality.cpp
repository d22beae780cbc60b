/*
 * Holds the graphics settings in one process-wide state next to a constant table of presets. The
 * level is clamped when stored, so the renderer and the particle budget can look up the current
 * preset whenever they need it, and a change shows at their next lookup without any notification.
 */
#include "platform/engine/render/quality.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {
constexpr std::array<QualityPreset, Quality::kLevelCount> kPresets = {{
    {"Low", false, false, 0, 0.5f},
    {"Medium", true, false, 1024, 1.0f},
    {"High", true, true, 2048, 1.0f},
}};

struct State {
  int level = 2;
  int targetFrameRate = -1;
  float resolutionFactor = 1;
  float shadowDistance = 40;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Quality::level() {
  return S().level;
}
void Quality::SetLevel(int level) {
  S().level = std::clamp(level, 0, kLevelCount - 1);
}
const QualityPreset& Quality::preset() {
  // Needs no bounds check: the level starts at 2 and SetLevel clamps it, so -1 is stored as 0 and
  // 7 as 2.
  return kPresets[S().level];
}
const QualityPreset& Quality::preset(int level) {
  return kPresets[std::clamp(level, 0, kLevelCount - 1)];
}
int Quality::targetFrameRate() {
  return S().targetFrameRate;
}
void Quality::SetTargetFrameRate(int fps) {
  S().targetFrameRate = fps;
}
float Quality::resolutionFactor() {
  return S().resolutionFactor;
}
void Quality::SetResolutionFactor(float f) {
  // NaN would reach the framebuffer size: treat it as full resolution.
  S().resolutionFactor = f == f ? std::clamp(f, 0.25f, 1.0f) : 1.0f;
}
float Quality::shadowDistance() {
  return S().shadowDistance;
}
void Quality::SetShadowDistance(float m) {
  S().shadowDistance = std::max(m, 1.0f);
}
void Quality::Reset() {
  S() = State{};
}

}  // namespace engine
