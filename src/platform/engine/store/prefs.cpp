/*
 * Keeps one unowned pointer to the store in use and answers with a function-local in-memory store
 * while it is null.
 */
#include "platform/engine/store/prefs.h"

namespace engine {
namespace {

SettingsStore* current = nullptr;

SettingsStore& MemoryStore() {
  static SettingsStore store;
  return store;
}

}  // namespace

void Prefs::Use(SettingsStore* store) {
  current = store;
}

SettingsStore& Prefs::Current() {
  return current ? *current : MemoryStore();
}

}  // namespace engine
