#include "app/splash_scene.h"

#include "ads/ads_manager.h"
#include "ads/ads_setup.h"
#include "app/scenes.h"
#include "app/services_host.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/camera.h"
#include "services/services_flow_config.h"
#include "services/services_setup.h"
#include "services/splash_screen.h"
#include "ui/performance_handler.h"

namespace app {

void BuildSplashScene(engine::World& world, GameSession& session, ServicesHost& services) {
  (void)session;
  ServicesFlowConfig::LoadResult flow = ServicesFlowConfig::Load();
  for (const std::string& e : flow.errors) engine::Log::Error(e);
  ServicesSetup::SetConfig(flow.config);
  ServicesSetup::Apply(services.settings);

  ServicesSetup::RegisterTemplates(flow.config);

  // A camera so the splash has a background to draw on.
  engine::GameObject& cameraObject = world.CreateObject("Splash Camera");
  cameraObject.SetTag("MainCamera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  camera.backgroundColor = engine::Color{0.10f, 0.14f, 0.30f, 1};

  AdsSetup::Options ads;
  ads.settings = &services.settings;
  ads.services = &services.adsServices;
  std::vector<std::string> errors;
  ads.configJson = AdsSetup::ReadConfigFile(AdsSetup::kConfigPath, &errors);
  const ServicesFlowConfig flowConfig = flow.config;
  ads.attach = [flowConfig](engine::GameObject& object, AdsManager& manager) {
    ServicesSetup::AttachToAdsObject(object, manager, flowConfig);
  };
  AdsSetup::Build(world, ads, &errors);
  for (const std::string& e : errors) engine::Log::Error(e);

  world.CreateObject("PerformanceHandler").AddComponent<PerformanceHandler>();
  ServicesSetup::BuildFirstScene(world, flowConfig, services.adsLinks());
  // This first scene has the age gate's loading bar rather than the logo splash; the first-launch
  // defaults are written here all the same.
  SplashScreen::WriteFirstLaunchDefaults();
}

}  // namespace app
