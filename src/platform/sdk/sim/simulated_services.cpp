/*
 * Each simulator is made from the same environment value and is then reachable both through its
 * typed handle and through the ServiceSet, which refer to the same object.
 */
#include "platform/sdk/sim/simulated_services.h"

#include "platform/engine/core/world.h"

namespace sdk {

SimulatedServices SimulatedServices::Create(SimEnvironment env) {
  SimulatedServices s;
  s.env = env;
  s.mediation = std::make_shared<MediationSim>(env);
  s.direct = std::make_shared<DirectSim>(env);
  s.firebase = std::make_shared<FirebaseSim>(env);
  s.appMetrica = std::make_shared<AppMetricaSim>(env);
  s.adjust = std::make_shared<AdjustSim>(env);
  s.remoteConfig = std::make_shared<RemoteConfigSim>(env);
  s.review = std::make_shared<ReviewSim>(env);
  return s;
}

ServiceSet SimulatedServices::AsServiceSet() const {
  ServiceSet set;
  set.mediation = mediation;
  set.direct = direct;
  set.firebase = firebase;
  // One FirebaseSim fills both slots, so calls through either interface act on the same simulator
  // state.
  set.firebaseAnalytics = firebase;
  set.appMetrica = appMetrica;
  set.adjust = adjust;
  set.remoteConfig = remoteConfig;
  set.review = review;
  return set;
}

// Handles are dereferenced unchecked, so call this on a result of Create: a default-constructed
// object holds null pointers.
void SimulatedServices::WaitIdle() {
  mediation->WaitIdle();
  direct->WaitIdle();
  firebase->WaitIdle();
  remoteConfig->WaitIdle();
  review->WaitIdle();
}

void SimOverlaySystem::OnEndOfFrame(engine::World& world) {
  overlay_->Tick(world.time().unscaledTime());
}

}  // namespace sdk
