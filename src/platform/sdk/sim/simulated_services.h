// Builds the full set of desktop simulators over one environment and keeps typed handles to them, so
// the desktop host can drive them (focus changes, the overlay's clock) and tests can wait for them.
#pragma once

#include <memory>

#include "platform/engine/core/system.h"
#include "platform/sdk/services.h"
#include "platform/sdk/sim/analytics_sim.h"
#include "platform/sdk/sim/direct_sim.h"
#include "platform/sdk/sim/mediation_sim.h"
#include "platform/sdk/sim/remote_config_sim.h"
#include "platform/sdk/sim/review_sim.h"

namespace sdk {

struct SimulatedServices {
  SimEnvironment env;
  std::shared_ptr<MediationSim> mediation;
  std::shared_ptr<DirectSim> direct;
  std::shared_ptr<FirebaseSim> firebase;
  std::shared_ptr<AppMetricaSim> appMetrica;
  std::shared_ptr<AdjustSim> adjust;
  std::shared_ptr<RemoteConfigSim> remoteConfig;
  std::shared_ptr<ReviewSim> review;

  static SimulatedServices Create(SimEnvironment env);
  ServiceSet AsServiceSet() const;
  // Until every simulator has delivered what is due now.
  void WaitIdle();
};

// Advances the overlay's clock once per frame on real time, so full-screen placeholders close by
// themselves after their duration (when auto-close is on) and collapsible banners fold.
class SimOverlaySystem final : public engine::System {
 public:
  explicit SimOverlaySystem(std::shared_ptr<AdOverlay> overlay) : overlay_(std::move(overlay)) {}
  void OnEndOfFrame(engine::World& world) override;

 private:
  std::shared_ptr<AdOverlay> overlay_;
};

}  // namespace sdk
