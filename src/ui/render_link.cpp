/*
 * Forwards quality, frame rate and screen calls to the engine, while the rendering size and the
 * clear and garbage requests are merely recorded for the getters. Callers reach one shared,
 * replaceable object through Current.
 */
#include "ui/render_link.h"

#include "platform/engine/render/quality.h"
#include "platform/engine/render/screen.h"
#include "ui/ui_art.h"

int GraphicsSettings::QualityLevel() const {
  return engine::Quality::level();
}
void GraphicsSettings::SetQualityLevel(int level) {
  engine::Quality::SetLevel(level);
}
int GraphicsSettings::TargetFrameRate() const {
  return engine::Quality::targetFrameRate();
}
void GraphicsSettings::SetTargetFrameRate(int fps) {
  engine::Quality::SetTargetFrameRate(fps);
}
int GraphicsSettings::ScreenWidth() const {
  return engine::Screen::width();
}
int GraphicsSettings::ScreenHeight() const {
  return engine::Screen::height();
}

void GraphicsSettings::SetResolution(int width, int height, bool fullScreen) {
  engine::Screen::SetResolution(width, height, fullScreen);
}

void GraphicsSettings::SetRenderingResolution(int width, int height) {
  renderWidth_ = width;
  renderHeight_ = height;
}

void GraphicsSettings::ClearRenderTarget(engine::Color) {
  ++clears_;
}

void GraphicsSettings::UnloadUnusedAssets() {
  ++unloads_;
  ui_art::ReleaseUnused();
}

void GraphicsSettings::CollectGarbage() {
  ++collections_;
}

namespace {

// A function-local static is built on first use, so it is ready even for a caller running during
// static initialization.
std::shared_ptr<GraphicsSettings>& InstalledSettings() {
  static std::shared_ptr<GraphicsSettings> settings;
  return settings;
}

}  // namespace

// Creates the built-in settings on the first call and again after nullptr was installed.
GraphicsSettings& GraphicsSettings::Current() {
  auto& s = InstalledSettings();
  if (!s) s = std::make_shared<GraphicsSettings>();
  return *s;
}

// Drops the holder's share of the old object, so do not keep a reference from Current across this
// call.
void GraphicsSettings::Install(std::shared_ptr<GraphicsSettings> settings) {
  InstalledSettings() = std::move(settings);
}
