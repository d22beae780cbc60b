// Commits the current settings store's pending batch as the last act of every frame that changed it.
#pragma once

#include "platform/engine/core/system.h"
#include "platform/engine/store/prefs.h"

namespace engine {

class StoreSystem final : public System {
 public:
  void OnFrameDone(World&) override {
    SettingsStore& store = Prefs::Current();
    if (store.hasPending()) store.Save();
  }
};

}  // namespace engine
