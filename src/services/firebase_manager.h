// Starts Firebase Analytics and Firebase Remote Config, passes the player's consent to analytics,
// fetches the remote configuration once per launch and hands the remote ad settings to the ads
// manager. Typed getters read single remote values with a fallback cache in the settings store
// ("Remote_" + key), so a value fetched in an earlier launch serves while this launch's fetch is still
// running or has failed. Static; main thread, except that the dependency answer arrives on the
// platform's thread (it only sets hasInitialized there and queues the rest).
#pragma once

#include <atomic>
#include <string>

class FirebaseManager {
 public:
  static constexpr const char* kCachePrefix = "Remote_";
  static constexpr const char* kAdsSettingsKey = "AdsSettings";

  // The platform reported its dependencies available and analytics is set up. Any thread may read.
  static inline std::atomic<bool> hasInitialized{false};

  // Called once per launch by the ads manager's start-up routine.
  static void Initialize();
  // All four consent kinds granted when personalised, else denied. Nothing before hasInitialized.
  static void UpdateConsentStatus();

  static std::string GetRemoteValueString(const std::string& key, const std::string& defaultValue);
  static int GetRemoteValueInteger(const std::string& key, int defaultValue);
  static bool GetRemoteValueBoolean(const std::string& key, bool defaultValue);

  // Back to the state of a fresh process (tests, and a services restart).
  static void ResetForNewLaunch();
  // Whether this launch has activated fetched values (getters then read the backend).
  static bool ConfigReady() { return isConfigReady.load(); }

 private:
  static void OnDependenciesAvailable();
  static void Fetch();
  static void OnFetchCompleted(bool isCompleted);
  static void OnActivated();
  static void ParseAdsSettings(const std::string& json);

  // A fetch succeeded and its values were activated in this launch.
  static inline std::atomic<bool> isConfigReady{false};
};
