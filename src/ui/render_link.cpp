#include "ui/render_link.h"

namespace {

std::shared_ptr<GraphicsSettings>& InstalledSettings() {
  static std::shared_ptr<GraphicsSettings> settings;
  return settings;
}

std::shared_ptr<const ScreenProjector>& InstalledProjector() {
  static std::shared_ptr<const ScreenProjector> projector;
  return projector;
}

ScrollingMaterial::Lookup& InstalledLookup() {
  static ScrollingMaterial::Lookup lookup = nullptr;
  return lookup;
}

}  // namespace

GraphicsSettings& GraphicsSettings::Current() {
  auto& s = InstalledSettings();
  if (!s) s = std::make_shared<GraphicsSettings>();
  return *s;
}

void GraphicsSettings::Install(std::shared_ptr<GraphicsSettings> settings) {
  InstalledSettings() = std::move(settings);
}

std::shared_ptr<const ScreenProjector> ScreenProjector::Main() { return InstalledProjector(); }

void ScreenProjector::InstallMain(std::shared_ptr<const ScreenProjector> projector) {
  InstalledProjector() = std::move(projector);
}

std::shared_ptr<ScrollingMaterial> ScrollingMaterial::OwnInstance(engine::GameObject& object) {
  if (Lookup lookup = InstalledLookup()) {
    if (auto m = lookup(object)) return m;
  }
  return std::make_shared<ScrollingMaterial>();
}

void ScrollingMaterial::InstallLookup(Lookup lookup) { InstalledLookup() = lookup; }
