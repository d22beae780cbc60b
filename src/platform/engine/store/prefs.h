// The settings everyone reaches without holding a store: a static facade over the one current
// SettingsStore. The application opens a store and hands it over with Use(); with none handed over the
// facade keeps values in memory only (tests, tools). Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/store/settings_store.h"

namespace engine {

class Prefs {
 public:
  // Not owned. nullptr goes back to the in-memory store; a store being destroyed unhooks itself.
  static void Use(SettingsStore* store);
  static SettingsStore& Current();

  static int GetInt(std::string_view key, int def = 0) { return Current().GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0) { return Current().GetFloat(key, def); }
  static std::string GetString(std::string_view key, std::string_view def = "") {
    return Current().GetString(key, def);
  }
  static void SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Current().HasKey(key); }
  static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
  static void DeleteAll() { Current().DeleteAll(); }
  static bool Save() { return Current().Save(); }
};

}  // namespace engine
