/*
 * Holds the build's settings and the flow configuration in one process-wide record and composes
 * the services' scene objects from them. Install fills that record and registers the panel
 * templates, whose builders read the configuration back when they run. BuildFirstScene assembles
 * the splash and its companion objects, while AttachToAdsObject puts the two panel managers on the
 * ads object with the same resource paths the templates are registered under. The link methods
 * forward the advertising layer's requests to the Firebase, analytics and toast classes.
 */
#include "services/services_setup.h"

#include "ads/ads_manager.h"
#include "ads/avoid_app_open.h"
#include "ads/monetization_logger.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/sdk/service_settings.h"
#include "services/analytics_manager.h"
#include "services/app_rating.h"
#include "services/event_system_enabler.h"
#include "services/fake_review_panel.h"
#include "services/firebase_manager.h"
#include "services/in_app_review_manager.h"
#include "services/internet_panel_manager.h"
#include "services/mobile_toast.h"
#include "services/no_internet_panel.h"
#include "services/preempt_anrs.h"
#include "services/services_panels.h"
#include "services/splash_popup.h"

namespace {
struct Build {
  std::string appMetricaApiKey;
  std::string storePageUrl;
  ServicesFlowConfig config;
};
// The function-local static is constructed on the first call, so callers don't depend on the
// initialisation order of other globals. The getters return references into this one record, so a
// reference kept by a caller shows the values of a later Apply or SetConfig.
Build& State() {
  static Build build;
  return build;
}
}  // namespace

void ServicesSetup::Install(const sdk::ServiceSettings& settings, const ServicesFlowConfig& config) {
  Apply(settings);
  RegisterTemplates(config);
}

void ServicesSetup::Apply(const sdk::ServiceSettings& settings) {
  State().appMetricaApiKey = settings.appMetricaApiKey;
  State().storePageUrl = settings.StorePageUrl();
}

const std::string& ServicesSetup::AppMetricaApiKey() {
  return State().appMetricaApiKey;
}

const std::string& ServicesSetup::StorePageUrl() {
  return State().storePageUrl;
}

void ServicesSetup::OpenStorePage() {
  const std::string& url = State().storePageUrl;
  // An empty address is reported apart from a missing bridge or a failed open, so the log tells
  // which step stopped.
  if (url.empty()) {
    MonetizationLogger::LogError("Store page unknown: the build has no package identifier");
    return;
  }
  android::AndroidBridge* bridge = android::Bridge::Current();
  if (!bridge) {
    MonetizationLogger::LogError("Store page not opened: no Android bridge");
    return;
  }
  if (android::BridgeResult result = bridge->OpenUrl(url); !result)
    MonetizationLogger::LogError("Store page not opened: " + result.error);
}

std::string ServicesAdsLink::GetRemoteValueString(const std::string& key, const std::string& defaultValue) {
  return FirebaseManager::GetRemoteValueString(key, defaultValue);
}

void ServicesAdsLink::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
  AnalyticsManager::ReportCustomEvent(type, data);
}

// Returns true once the message has been handed to MobileToast; the result does not say whether it
// appeared on screen.
bool ServicesAdsLink::ShowToast(const std::string& message, bool isLong) {
  MobileToast::Show(message, isLong);
  return true;
}

void ServicesSetup::RegisterTemplates(const ServicesFlowConfig& config) {
  // Stored before registering because the builders below capture nothing and call Config() when
  // they run. A later SetConfig therefore changes what a panel is built from, but not the path it
  // was registered under.
  SetConfig(config);
  engine::Resources::Register(config.noInternetPanelPath,
                              engine::Template{"NoInternetPanel", "Untagged", [](engine::GameObject& root) {
                                                 services_panels::BuildNoInternetPanel(root, Config());
                                               }});
  engine::Resources::Register(config.reviewPanelPath,
                              engine::Template{"FakeReviewPanel", "Untagged", [](engine::GameObject& root) {
                                                 services_panels::BuildReviewPanel(root, Config());
                                               }});
}

SplashPopup& ServicesSetup::BuildFirstScene(engine::World& world, const ServicesFlowConfig& config,
                                            const AdsLinks& ads) {
  engine::GameObject& watchdog = world.CreateObject("ANRSupervisor");
  watchdog.AddComponent<PreemptANRs>();

  // The older review launcher: prepares a store review once per run and lives on across scenes.
  world.CreateObject("AppRating").AddComponent<AppRating>();
  // A returning player who touches the loading screen is not shown the app-open ad when it loads.
  world.CreateObject("AvoidAppOpen").AddComponent<AvoidAppOpen>(ads);

  engine::GameObject& input = world.CreateObject("EventSystem");
  input.AddComponent<EventSystemEnabler>();

  engine::GameObject& root = world.CreateObject("Splash");
  // The root stays inactive until BuildSplash has filled the component's fields:
  // SplashPopup::OnStart shows its panels through those pointers and skips any that are still
  // null.
  root.SetActive(false);
  SplashPopup& splash = root.AddComponent<SplashPopup>();
  splash.LoadingDuration = config.loadingDuration;
  // The configured scene name is turned into a build index, which LoadNextLevel later looks up
  // again. An unknown name is only logged: the splash is still built, and LevelToLoadIndex keeps
  // the value it had.
  const engine::SceneInfo game = world.GetScene(config.gameScene);
  if (game.valid()) {
    splash.LevelToLoadIndex = game.buildIndex;
  } else {
    MonetizationLogger::LogError("Splash : no scene named \"" + config.gameScene + "\" is registered");
  }
  services_panels::BuildSplash(root, splash, config);
  root.SetActive(true);
  return splash;
}

// Each manager gets its resource path from the configuration, which must match the one given to
// RegisterTemplates for the panel to be found. The same two pointers go to the ads manager and to
// the caller; the components themselves belong to adsObject, so neither should delete them.
ServicesSetup::AdsObjectServices ServicesSetup::AttachToAdsObject(engine::GameObject& adsObject,
                                                                  AdsManager& manager,
                                                                  const ServicesFlowConfig& config) {
  AdsObjectServices out;
  InternetPanelManager& internet = adsObject.AddComponent<InternetPanelManager>();
  internet.Visibility = config.internetVisibility;
  internet.resourcePath = config.noInternetPanelPath;
  InAppReviewManager& review = adsObject.AddComponent<InAppReviewManager>();
  review.resourcePath = config.reviewPanelPath;
  manager.InternetPanel = &internet;
  manager.InAppReview = &review;
  out.internetPanel = &internet;
  out.inAppReview = &review;
  return out;
}

const ServicesFlowConfig& ServicesSetup::Config() {
  return State().config;
}

void ServicesSetup::SetConfig(const ServicesFlowConfig& config) {
  State().config = config;
}
