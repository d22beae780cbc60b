// The outside services as the desktop game runs them: the simulators behind every ad, analytics,
// remote-configuration and review interface, and the desktop Android bridge, configured from
// assets/sim/services.json, --sim overrides and --remote-config, journaling to the data directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_links.h"
#include "ads/ads_manager.h"
#include "app/command_line.h"
#include "platform/sdk/service_settings.h"
#include "platform/sdk/sim/simulated_services.h"
#include "services/services_setup.h"

namespace android {
class DesktopBridge;
}
namespace engine {
class World;
}

namespace app {

// The services' side of the advertising layer's link, with the touches of the engine's input.
class HostAdsServicesLink final : public ServicesAdsLink {
 public:
  int TouchCount() override;
};

struct ServicesHost {
  sdk::SimulatedServices sims;
  std::shared_ptr<android::DesktopBridge> bridge;
  sdk::ServiceSettings settings;
  // What the scenes hand the ads layer's small utilities; they live as long as the run.
  LiveAdsManagerLink adsManager;
  HostAdsServicesLink adsServices;

  AdsLinks adsLinks() { return {&adsManager, &adsServices}; }

  ~ServicesHost();
};

// Problems with --sim and --remote-config, each naming the flag and value (a usage error).
std::vector<std::string> CheckServiceOptions(const Options& options);

// Installs the simulators and the bridge, and adds their frame systems to `world`.
std::unique_ptr<ServicesHost> StartServices(engine::World& world, const Options& options,
                                            const std::filesystem::path& dataDir);

}  // namespace app
