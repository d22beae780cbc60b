// Desktop simulators of the analytics services. Nothing leaves the machine: every event, revenue
// report, consent call and error report becomes one line of the event journal. The Firebase dependency
// check answers on its own worker after the configured latency.
#pragma once

#include <memory>
#include <mutex>

#include "platform/sdk/analytics.h"
#include "platform/sdk/sim/sim_environment.h"
#include "platform/sdk/sim_worker.h"

namespace sdk {

class FirebaseSim final : public FirebaseApp, public FirebaseAnalytics {
 public:
  explicit FirebaseSim(SimEnvironment env) : env_(std::move(env)) {}
  ~FirebaseSim() override { worker_.Stop(); }

  void SetLogLevel(FirebaseLogLevel level) override;
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

  void WaitIdle() { worker_.WaitIdle(); }
  std::thread::id workerThread() const { return worker_.threadId(); }

 private:
  SimEnvironment env_;
  SimWorker worker_{"firebase-sim"};
};

class AppMetricaSim final : public AppMetrica {
 public:
  explicit AppMetricaSim(SimEnvironment env) : env_(std::move(env)) {}
  void Activate(const AppMetricaConfig& config) override;
  bool IsActivated() const override;
  void ReportEvent(const std::string& name, const std::string& jsonValue) override;
  void ReportAdRevenue(const AppMetricaAdRevenue& revenue) override;
  void ReportError(const std::string& groupName, const std::string& message,
                   const std::string& details) override;

 private:
  SimEnvironment env_;
  mutable std::mutex mutex_;
  bool activated_ = false;
};

class AdjustSim final : public Adjust {
 public:
  explicit AdjustSim(SimEnvironment env) : env_(std::move(env)) {}
  void InitSdk(const AdjustConfig& config) override;
  void TrackAdRevenue(const AdjustAdRevenue& revenue) override;
  void TrackThirdPartySharing(const AdjustThirdPartySharing& sharing) override;

 private:
  SimEnvironment env_;
};

}  // namespace sdk
