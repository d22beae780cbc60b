// A small scene for the services tests: the desktop simulators with no latency, the desktop Android
// bridge (addresses only journaled), an in-memory settings store, a world with the interface and tween
// systems and the main-thread dispatcher. Every process-wide piece of the services layer starts fresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/ads_links.h"
#include "ads/ads_remote_settings.h"
#include "ads/thread_dispatcher.h"
#include "platform/android/desktop_bridge.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/tween_system.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/sdk/redactor.h"
#include "platform/sdk/services.h"
#include "platform/sdk/sim/simulated_services.h"
#include "services/analytics_manager.h"
#include "services/firebase_manager.h"
#include "services/services_setup.h"
#include "support/sdk_test_env.h"

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    env = sdk_test::QuietEnvironment();
    env.control->Update([](sdk::SimConfig& c) { c.openUrls = false; });
    sims = sdk::SimulatedServices::Create(env);
    sdk::Services::Install(sims.AsServiceSet());
    bridge = std::make_shared<android::DesktopBridge>(env);
    android::Bridge::Install(bridge);
    world = std::make_unique<engine::World>();
    world->AddSystem<engine::UiSystem>(*world);
    engine::TweenSystem::Of(*world);
    ThreadDispatcher::Initialize();
    ServicesSetup::RegisterTemplates(ServicesFlowConfig{});
    Step();  // runs whatever an earlier test left queued
    env.journal->Clear();
  }

  void TearDown() override {
    world.reset();
    sims.WaitIdle();
    sdk::Services::Reset();
    android::Bridge::Reset();
    ResetProcessState();
  }

  static void ResetProcessState() {
    engine::Prefs::Use(nullptr);
    engine::Prefs::DeleteAll();
    FirebaseManager::ResetForNewLaunch();
    AnalyticsManager::PlacementName = "none";
    AdsRemoteSettings::DropCache();
    AdsRemoteSettings::SetDefaults(AdsRemoteSettings{});
    AdConstants::runningInEditor = false;
    engine::AudioListener::Reset();
    sdk::Redactor::Clear();
  }

  void Step(float dt = 1.0f / 60.0f) { world->Step(dt); }
  void StepSeconds(float seconds) { world->StepSeconds(seconds); }
  // Steps (letting the simulators answer) until `done` holds.
  bool StepUntil(const std::function<bool()>& done) { return sdk_test::StepUntil(*world, done); }
  bool SettleSimulators() {
    sims.WaitIdle();
    Step();
    sims.WaitIdle();
    Step();
    return true;
  }

  std::vector<nlohmann::json> Journal(std::string_view service, std::string_view event = {}) const {
    return env.journal->Find(service, event);
  }
  // The JSON texts of AppMetrica's custom events named `name`.
  std::vector<std::string> MetricaEvents(const std::string& name) const {
    std::vector<std::string> out;
    for (auto& r : Journal("appmetrica", "report_event"))
      if (r["name"] == name) out.push_back(r["json"].get<std::string>());
    return out;
  }
  // Every line the services layer wrote through the plug-in log, any level.
  std::vector<std::string> PluginLines() const {
    std::vector<std::string> out;
    for (auto& r : Journal("plugin"))
      if (r.contains("message")) out.push_back(r["message"].get<std::string>());
    return out;
  }
  bool Logged(const std::string& line) const {
    for (auto& l : PluginLines())
      if (l == line) return true;
    return false;
  }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (auto& r : Journal("android", "toast")) out.push_back(r["message"].get<std::string>());
    return out;
  }
  void SetReachable(bool reachable) {
    env.control->Update([reachable](sdk::SimConfig& c) {
      c.reachability = reachable ? sdk::Reachability::ViaLocalAreaNetwork : sdk::Reachability::NotReachable;
    });
  }

  sdk::SimEnvironment env;
  sdk::SimulatedServices sims;
  std::shared_ptr<android::DesktopBridge> bridge;
  std::unique_ptr<engine::World> world;
};
