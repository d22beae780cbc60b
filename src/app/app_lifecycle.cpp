/*
 * Ties one object's lifetime to two application-wide listeners and turns each away change into a
 * suspended clock, suspended sound and, if a callback was given, a paired leave and return
 * message.
 */
#include "app/app_lifecycle.h"

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "ui/device_facts.h"

namespace app {

AppLifecycle::AppLifecycle(engine::World& world, std::function<void(bool)> tellNetwork,
                           std::function<bool()> adOnScreen)
    : world_(world), tellNetwork_(std::move(tellNetwork)), adOnScreen_(std::move(adOnScreen)) {
  awayListener_ = engine::Application::awayChanged().Add([this](bool away) { OnAway(away); });
  lowMemoryListener_ = engine::Application::lowMemory().Add([] {
    engine::Log::Info("application: low-memory warning");
    DeviceFacts::RaiseLowMemory();
  });
}

AppLifecycle::~AppLifecycle() {
  // The away listener holds `this`, so it must not outlive the object.
  engine::Application::awayChanged().Remove(awayListener_);
  engine::Application::lowMemory().Remove(lowMemoryListener_);
  // Destroyed while the player is away, the object would otherwise leave time and sound suspended.
  world_.time().SetSuspended(false);
  engine::AudioListener::SetSuspended(false);
}

void AppLifecycle::OnAway(bool away) {
  engine::Log::Info(away ? "application: paused, the player is away" : "application: resumed");
  world_.time().SetSuspended(away);
  engine::AudioListener::SetSuspended(away);
  // On a phone the mediation SDK watches the activity itself; here the window tells its simulator.
  if (!tellNetwork_) return;
  // The ad is asked about only on leaving; a return depends on the flag alone. Leaving under an ad
  // therefore sends neither message, even if the ad has closed by the return.
  if (away && !networkToldAway_ && !(adOnScreen_ && adOnScreen_())) {
    networkToldAway_ = true;
    tellNetwork_(true);
  } else if (!away && networkToldAway_) {
    networkToldAway_ = false;
    tellNetwork_(false);
  }
}

}  // namespace app
