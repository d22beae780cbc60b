// A fixture for the advertising layer: the desktop simulators with a small real latency, the desktop
// Android bridge, and a world holding the surviving ads object (the manager, both network adapters, the
// connectivity watch and the review prompt). Frames are stepped with a fixed frame time; before each
// frame the fixture waits until every simulator answer already on its way has arrived, so what the
// networks report lands in a known frame and the tests stay deterministic.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_network_admob.h"
#include "ads/ad_network_applovin.h"
#include "ads/ads_links.h"
#include "ads/ads_manager.h"
#include "ads/ads_remote_settings.h"
#include "ads/ads_setup.h"
#include "ads/avoid_app_open.h"
#include "ads/thread_dispatcher.h"
#include "platform/android/desktop_bridge.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/redactor.h"
#include "platform/sdk/services.h"
#include "platform/sdk/sim/simulated_services.h"
#include "services/analytics_manager.h"
#include "services/firebase_manager.h"
#include "services/in_app_review_manager.h"
#include "services/internet_panel_manager.h"
#include "services/services_setup.h"
#include "support/sdk_test_env.h"

namespace ads_test {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLatencyMs = 3;

class AdsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    sdk::Redactor::Clear();
    AdsRemoteSettings::DropCache();
    AdsRemoteSettings::SetDefaults(AdsRemoteSettings{});
    FirebaseManager::ResetForNewLaunch();
    AnalyticsManager::PlacementName = "none";
    AdsManager::ApplicationVersion = "1.0.0";
    AvoidAppOpen::flag = true;
    env = sdk_test::QuietEnvironment(kLatencyMs);
  }

  void TearDown() override {
    world.reset();
    sdk::Services::Reset();
    android::Bridge::Reset();
    sims = {};
    AdsRemoteSettings::DropCache();
    engine::Prefs::DeleteAll();
    engine::Log::SetEnabled(true);
  }

  // A device that has started the game before: no first-launch rules, no hidden log switch. The player
  // has rated already, so the review prompt stops at its log line and opens no review flow.
  void ReturningPlayer() {
    engine::Prefs::SetInt(AdsManager::kFirstLaunchKey, 1);
    engine::Prefs::SetInt("PrivacyPolicy", 1);
    engine::Prefs::SetInt("HasRated", 1);
  }

  void Sim(const std::function<void(sdk::SimConfig&)>& change) { env.control->Update(change); }

  // Builds the services, the bridge, the world and the ads object; `configure` sets designer values
  // before the manager wakes. Runs the manager's first frame.
  AdsManager& Start(const std::function<void(AdsManager&)>& configure = nullptr) {
    sims = sdk::SimulatedServices::Create(env);
    sdk::Services::Install(sims.AsServiceSet());
    bridge = std::make_shared<android::DesktopBridge>(env);
    android::Bridge::Install(bridge);
    world = std::make_unique<engine::World>();
    world->AddSystem<sdk::SimOverlaySystem>(env.overlay);
    AdsSetup::Options options;
    options.services = &servicesLink;
    options.attach = [&](engine::GameObject& object, AdsManager& m) {
      ServicesFlowConfig config;
      config.internetVisibility = InternetPanelManager::PopupStatus::OnDemand;
      ServicesSetup::AttachToAdsObject(object, m, config);
      m.MaxBanner = "max-banner";
      m.MaxMrec = "max-mrec";
      m.MaxInterstitial = "max-inter";
      m.MaxRewarded = "max-rewarded";
      m.MaxAppopen = "max-appopen";
      m.BannerID = "admob-banner";
      m.InterstitialID = "admob-inter";
      m.RewardedID = "admob-rewarded";
      m.AppOpenID = "admob-appopen";
      m.PrivacyPolicy = "https://example.com/privacy";
      if (configure) configure(m);
    };
    ads = &AdsSetup::Build(*world, options);
    Frames(1);
    return *ads;
  }

  // Runs InitializeSDKs and steps until the start-up routine is through and the networks are ready.
  void StartNetworks() {
    ads->InitializeSDKs();
    Advance(5.2f);
  }

  AdNetworkAppLovin& max() { return *ads->Applovin; }
  AdNetworkAdmob& admob() { return *ads->Admob; }

  // Waits for every simulator answer due within a few latencies (nothing that is seconds away).
  void WaitForAnswers() {
    const auto horizon = std::chrono::milliseconds(kLatencyMs * 4 + 10);
    sims.mediation->WaitIdle(horizon);
    sims.direct->WaitIdle(horizon);
    sims.firebase->WaitIdle();
    sims.remoteConfig->WaitIdle();
    sims.review->WaitIdle();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      WaitForAnswers();
      world->Step(kFrame);
    }
  }
  // Steps `seconds` of real time (game time follows the time scale).
  void Advance(float seconds) { Frames(static_cast<int>(std::ceil(seconds / kFrame))); }
  // A few frames, for answers that lead to further calls (load -> loaded -> show).
  void Settle() { Frames(8); }

  std::vector<nlohmann::json> Journal(std::string_view service, std::string_view event = {}) const {
    return env.journal->Find(service, event);
  }
  std::size_t Count(std::string_view service, std::string_view event) const {
    return env.journal->Find(service, event).size();
  }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (auto& r : env.journal->Find("android", "toast"))
      out.push_back(r["message"].get<std::string>() + (r["long"].get<bool>() ? " (long)" : " (short)"));
    return out;
  }
  std::vector<std::string> PluginLines(std::string_view level = {}) const {
    std::vector<std::string> out;
    for (auto& r : env.journal->Find("plugin", level))
      if (r["event"] != "getAdvertisingId") out.push_back(r["message"].get<std::string>());
    return out;
  }
  bool FullScreenUp() const { return env.overlay->FullScreen().has_value(); }
  // The visible banner placeholders as "network format", e.g. "Direct Banner".
  std::vector<std::string> VisibleBanners() const {
    std::vector<std::string> out;
    for (auto& b : env.overlay->Banners())
      if (b.visible && b.loaded) out.push_back(b.network + " " + sdk::ToString(b.format));
    return out;
  }

  sdk::SimEnvironment env;
  sdk::SimulatedServices sims;
  std::shared_ptr<android::DesktopBridge> bridge;
  std::unique_ptr<engine::World> world;
  AdsManager* ads = nullptr;
  // The services as the manager's helpers reach them (the hidden log switch's toast).
  ServicesAdsLink servicesLink;
};

}  // namespace ads_test
