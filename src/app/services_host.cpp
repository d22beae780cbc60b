/*
 * Loads the service settings and the simulation config, applies the command line's overrides, and
 * puts simulators and a desktop bridge behind the program's global service and bridge entry
 * points. StartServices fills one shared environment first, then builds the simulators, the bridge
 * and the overlay system from it, so they work from the same environment. Problems in the asset
 * files are logged and startup goes on, while command-line faults are collected only when the
 * caller passes a list. The returned host owns what was installed, and destroying it resets both
 * global entry points.
 */
#include "app/services_host.h"

#include "ads/ads_links.h"
#include "ads/ads_manager.h"
#include "ads/monetization_debugger.h"
#include "app/game_app.h"
#include "game/services_wiring.h"
#include "platform/android/desktop_bridge.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/log/log.h"
#include "platform/engine/ui/debug_gui.h"
#include "platform/engine/ui/toasts.h"
#include "platform/sdk/services.h"
#include "platform/sdk/sim_config.h"

namespace app {
namespace {

// The desktop bridge whose toasts also appear in the game window.
class WindowBridge final : public android::DesktopBridge {
 public:
  using DesktopBridge::DesktopBridge;
  android::BridgeResult ShowToast(std::string_view message, bool isLong) override {
    engine::Toasts::Show(message, isLong);
    // The base call still runs, and its result is what the caller gets; the window toast is an
    // addition.
    return DesktopBridge::ShowToast(message, isLong);
  }
};

constexpr const char* kSimConfigAsset = "sim/services.json";
constexpr const char* kServiceSettingsAsset = "config/services.json";

// The simulation settings from the assets, read through Resources (under the asset root, as on a phone).
sdk::SimConfig::LoadResult LoadSimConfig() {
  sdk::SimConfig::LoadResult result;
  std::optional<std::string> text = engine::Resources::ReadText(kSimConfigAsset);
  if (!text) {
    result.errors.push_back(std::string(kSimConfigAsset) +
                            ": cannot open the simulation config; using the defaults");
    return result;
  }
  // The text is applied onto a default-constructed config, and the returned problems become the
  // result's errors.
  result.errors = result.config.ApplyJson(*text, kSimConfigAsset);
  return result;
}

sdk::ServiceSettings::LoadResult LoadServiceSettings() {
  std::optional<std::string> text = engine::Resources::ReadText(kServiceSettingsAsset);
  if (!text) {
    sdk::ServiceSettings::LoadResult result;
    result.errors.push_back(std::string(kServiceSettingsAsset) +
                            ": cannot open the service settings; the services start without keys");
    return result;
  }
  return sdk::ServiceSettings::Parse(*text, kServiceSettingsAsset);
}

// The simulation settings with the command line's overrides; `errors` gets the command line's faults.
sdk::SimConfig ConfigFor(const Options& options, std::vector<std::string>* errors) {
  sdk::SimConfig::LoadResult loaded = LoadSimConfig();
  for (const std::string& e : loaded.errors) engine::Log::Error(e);
  sdk::SimConfig config = loaded.config;
  // Overrides come after the asset file, in command-line order, so they act on top of its values.
  // A bad one is reported and the loop goes on to the next.
  for (const std::string& assignment : options.sim) {
    std::string problem = config.Apply(assignment);
    if (!problem.empty() && errors) errors->push_back("bad value for option '--sim': " + problem);
  }
  if (!options.remoteConfig.empty()) {
    // With an error code passed in, a failed file query returns false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(options.remoteConfig, ec)) {
      if (errors)
        errors->push_back("bad value for option '--remote-config': '" + options.remoteConfig.string() +
                          "' is not a readable file");
    }
    config.remoteConfigFile = options.remoteConfig.string();
  }
  return config;
}

}  // namespace

// The body runs before the members are destroyed, so both resets happen while the host still holds
// the simulators and the bridge.
ServicesHost::~ServicesHost() {
  sdk::Services::Reset();
  android::Bridge::Reset();
}

// Builds the full config just to collect the faults and then discards it; StartServices builds it
// again with no error list, so faults in these options show up only through this call.
std::vector<std::string> CheckServiceOptions(const Options& options) {
  std::vector<std::string> errors;
  ConfigFor(options, &errors);
  return errors;
}

int HostAdsServicesLink::TouchCount() {
  // A held left mouse button counts as one more touch: two fingers plus the button give 3.
  return engine::Input::touchCount() + (engine::Input::GetMouseButton(0) ? 1 : 0);
}

std::unique_ptr<ServicesHost> StartServices(engine::World& world, const Options& options,
                                            const std::filesystem::path& dataDir) {
  // adsLinks() hands out raw pointers into this object, so it must outlive the scenes that use
  // them.
  auto host = std::make_unique<ServicesHost>();
  sdk::SimEnvironment env;
  env.control->Update([&](sdk::SimConfig& c) { c = ConfigFor(options, nullptr); });
  std::string why;
  if (!env.journal->Open(dataDir.string(), &why)) engine::Log::Error("services: no event journal: " + why);

  sdk::ServiceSettings::LoadResult settings = LoadServiceSettings();
  for (const std::string& e : settings.errors) engine::Log::Error(e);
  host->settings = settings.settings;

  host->sims = sdk::SimulatedServices::Create(env);
  sdk::Services::Install(host->sims.AsServiceSet());
  host->bridge = std::make_shared<WindowBridge>(env);
  android::Bridge::Install(host->bridge);
  // The game flow's and the ads layer's seams to each other and to the services.
  WireServicesLink(host->settings.packageId);
  AdsManager::ApplicationVersion = WEBFLING_VERSION;
  // The first start's hidden log switch draws through the interface's immediate-mode pass.
  MonetizationDebugger::drawButton = [](const MonetizationDebugger::Rect& area, std::string_view label,
                                        engine::Color tint) {
    engine::DebugGui::SetColor(tint);
    const bool pressed = engine::DebugGui::Button({area.x, area.y, area.width, area.height}, label);
    // The tint is set back to white before returning so that it doesn't carry over to later
    // drawing; hence the press is kept in a local.
    engine::DebugGui::SetColor(engine::Color::White());
    return pressed;
  };
  world.AddSystem<sdk::SimOverlaySystem>(env.overlay);
  world.AddSystem<android::DesktopBridgeSystem>(host->bridge);
  return host;
}

}  // namespace app
