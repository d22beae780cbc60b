/*
 * Assembles the advertising object in a fixed order: components, services link, service settings,
 * JSON configuration, the caller's hook, and activation last. ReadConfigFile yields text that a
 * caller can pass to Build in options.configJson; its empty result on failure makes Build skip the
 * configuration step.
 */
#include "ads/ads_setup.h"

#include <optional>

#include "ads/ad_network_admob.h"
#include "ads/ad_network_applovin.h"
#include "ads/ads_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/service_settings.h"

AdsManager& AdsSetup::Build(engine::World& world, const Options& options, std::vector<std::string>* errors) {
  // A live manager is returned before any option is read, so the new options are not applied and
  // errors stays untouched.
  if (AdsManager* live = AdsManager::Instance()) return *live;
  engine::GameObject& object = world.CreateObject(kObjectName);
  object.SetActive(false);
  AdsManager& manager = object.AddComponent<AdsManager>();
  manager.Admob = &object.AddComponent<AdNetworkAdmob>();
  manager.Applovin = &object.AddComponent<AdNetworkAppLovin>();
  if (options.services) manager.SetServicesLink(*options.services);
  if (options.settings) manager.ApplyServiceSettings(*options.settings);
  if (!options.configJson.empty()) {
    std::vector<std::string> problems = manager.ApplyConfigJson(options.configJson, options.configOrigin);
    // Problems are logged even when the caller passes no list, and none of them stops the build.
    for (const std::string& p : problems) engine::Log::Error(p);
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
  }
  if (options.attach) options.attach(object, manager);
  object.SetActive(true);
  return manager;
}

std::string AdsSetup::ReadConfigFile(const std::string& path, std::vector<std::string>* errors) {
  std::optional<std::string> text = engine::Resources::ReadText(path);
  if (!text) {
    if (errors) errors->push_back(path + ": cannot be read; the ads manager keeps its defaults");
    return {};
  }
  return *text;
}
