#include "app/app_lifecycle.h"

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/sim/mediation_sim.h"
#include "ui/device_facts.h"

namespace app {

AppLifecycle::AppLifecycle(engine::World& world, std::shared_ptr<sdk::MediationSim> mediation)
    : world_(world), mediation_(std::move(mediation)) {
  awayListener_ = engine::Application::awayChanged().Add([this](bool away) { OnAway(away); });
  lowMemoryListener_ = engine::Application::lowMemory().Add([] {
    engine::Log::Info("application: low-memory warning");
    DeviceFacts::RaiseLowMemory();
  });
}

AppLifecycle::~AppLifecycle() {
  engine::Application::awayChanged().Remove(awayListener_);
  engine::Application::lowMemory().Remove(lowMemoryListener_);
  world_.time().SetSuspended(false);
  engine::AudioListener::SetSuspended(false);
}

void AppLifecycle::OnAway(bool away) {
  engine::Log::Info(away ? "application: paused, the player is away" : "application: resumed");
  world_.time().SetSuspended(away);
  engine::AudioListener::SetSuspended(away);
  // On a phone the mediation SDK watches the activity itself; here the window tells its simulator.
  if (mediation_) mediation_->SimulateApplicationState(away);
}

}  // namespace app
