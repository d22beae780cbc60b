// What the application hands the services layer at start-up (the build's AppMetrica key and the
// store-page address), the services' side of the advertising layer's link, and the composition of
// the services' scene objects: the first scene's splash with its panels, and the connectivity watch and
// review prompt on the ads manager's object.
#pragma once

#include <string>

#include "ads/ads_links.h"
#include "services/services_flow_config.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace sdk {
struct ServiceSettings;
}
class SplashPopup;
class InternetPanelManager;
class InAppReviewManager;
class AdsManager;

// The advertising layer's way to the services: remote values, custom events and toasts. It has no
// touch input (no fingers); the application adds that.
class ServicesAdsLink : public AdsServicesLink {
 public:
  std::string GetRemoteValueString(const std::string& key, const std::string& defaultValue) override;
  void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) override;
  bool ShowToast(const std::string& message, bool isLong) override;
  int TouchCount() override { return 0; }
};

class ServicesSetup {
 public:
  // Everything the services need before the first scene: Apply and RegisterTemplates.
  static void Install(const sdk::ServiceSettings& settings, const ServicesFlowConfig& config);

  // Keeps the AppMetrica key and the store-page address of the build's settings.
  static void Apply(const sdk::ServiceSettings& settings);
  static const std::string& AppMetricaApiKey();
  static const std::string& StorePageUrl();
  // The application's store page in the system browser; logs when there is none or it fails.
  static void OpenStorePage();

  // Registers the panel templates (no-internet panel, star panel) under the configured paths.
  static void RegisterTemplates(const ServicesFlowConfig& config);

  // The first scene's services objects: the splash with the age gate, the policy panel and the loading
  // panel, the watchdog starter and the input-handler guard. The game scene is `config.gameScene`.
  // `ads` reaches the ads manager and the services for the app-open guard.
  static SplashPopup& BuildFirstScene(engine::World& world, const ServicesFlowConfig& config,
                                      const AdsLinks& ads);

  // Adds the connectivity watch and the review prompt to the ads manager's object and hands them to the
  // manager (its InternetPanel and InAppReview). Fits AdsSetup's `attach` step.
  struct AdsObjectServices {
    InternetPanelManager* internetPanel = nullptr;
    InAppReviewManager* inAppReview = nullptr;
  };
  static AdsObjectServices AttachToAdsObject(engine::GameObject& adsObject, AdsManager& manager,
                                             const ServicesFlowConfig& config);

  static const ServicesFlowConfig& Config();
  static void SetConfig(const ServicesFlowConfig& config);
};
