// Starts the application's watchdog of the main thread ("ANRSupervisor") and keeps its object alive
// across scene loads.
#pragma once

#include "platform/engine/core/component.h"

class PreemptANRs final : public engine::Component {
 public:
  // Test hook: starts the watchdog, then makes the main thread stop responding.
  void OnTestButtonClicked();

 protected:
  void OnStart() override;
};
