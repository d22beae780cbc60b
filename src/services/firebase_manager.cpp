/*
 * Brings Firebase up through a chain of asynchronous steps and serves remote values to the game.
 * The chain runs from the dependency check through consent, analytics and defaults to fetching and
 * activating the remote configuration, each callback starting the next stage. Callbacks carry the
 * launch number they began with, so a reset discards answers still on their way. A failed stage
 * ends the chain, and the value getters then fall back on what the settings store holds or on the
 * caller's default.
 */
#include "services/firebase_manager.h"

#include <cstdint>
#include <ctime>
#include <map>

#include "ads/ad_constants.h"
#include "ads/ads_remote_settings.h"
#include "ads/monetization_logger.h"
#include "ads/thread_dispatcher.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/services.h"
#include "services/analytics_manager.h"
#include "services/consent_manager.h"

namespace {

// Answers from an earlier launch (a test, a restarted services layer) must not act on this one.
std::atomic<std::uint32_t> launch{0};

// The prefix keeps cached remote values from colliding with other settings of the same name.
std::string CacheKey(const std::string& key) {
  return std::string(FirebaseManager::kCachePrefix) + key;
}

std::string FormatFetchTime(std::int64_t fetchTimeMs) {
  // The time arrives in milliseconds and whole seconds are kept: 1999 becomes 1.
  const std::time_t seconds = static_cast<std::time_t>(fetchTimeMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &utc);
  return buffer;
}

// Queues `action` for the main thread unless a newer launch has begun meanwhile.
template <class F>
void OnMainThread(std::uint32_t forLaunch, F action) {
  ThreadDispatcher::Enqueue([forLaunch, action = std::move(action)] {
    // Compared when the action runs, not when it is queued, because a reset may happen while it
    // waits.
    if (launch.load() == forLaunch) action();
  });
}

}  // namespace

void FirebaseManager::ResetForNewLaunch() {
  // Raising the number makes pending callbacks stale. Called after Initialize, this would
  // therefore cut off the start-up in progress.
  ++launch;
  hasInitialized = false;
  isConfigReady = false;
}

void FirebaseManager::Initialize() {
  sdk::FirebaseApp* app = sdk::Services::Firebase();
  if (app)
    app->SetLogLevel(AdConstants::UseLogs() ? sdk::FirebaseLogLevel::Info : sdk::FirebaseLogLevel::Error);
  MonetizationLogger::Log("Initializing Firebase...");
  hasInitialized = false;
  // Without Firebase the chain does not start, and both flags stay as the reset left them.
  if (!app) return;

  const std::uint32_t thisLaunch = launch.load();
  app->CheckAndFixDependenciesAsync([thisLaunch](sdk::DependencyStatus status) {
    // Nothing has been queued yet at this point, so the launch number is checked directly before
    // the flag is set.
    if (status != sdk::DependencyStatus::Available || launch.load() != thisLaunch) return;
    hasInitialized = true;
    // The consent is read from the settings store, which belongs to the main thread, so the rest of
    // the set-up continues there.
    OnMainThread(thisLaunch, [] { OnDependenciesAvailable(); });
  });
}

void FirebaseManager::OnDependenciesAvailable() {
  // Consent goes first, so that collection is not switched on before Firebase knows the player's
  // stored choice. It takes effect because hasInitialized is already set.
  UpdateConsentStatus();
  MonetizationLogger::Log("Enabling firebase Analytics");
  if (sdk::FirebaseAnalytics* analytics = sdk::Services::Analytics())
    analytics->SetAnalyticsCollectionEnabled(true);
  MonetizationLogger::Log("Enabling firebase RemoteConfig");
  sdk::RemoteConfig* remote = sdk::Services::Remote();
  if (!remote) return;
  const std::uint32_t thisLaunch = launch.load();
  // Fetching waits until the defaults are in place; the list is empty since the getters bring
  // their own default.
  remote->SetDefaultsAsync({}, [thisLaunch] { OnMainThread(thisLaunch, [] { Fetch(); }); });
}

void FirebaseManager::Fetch() {
  sdk::RemoteConfig* remote = sdk::Services::Remote();
  if (!remote) return;
  MonetizationLogger::Log("RemoteConfig Fetching remote data...");
  const std::uint32_t thisLaunch = launch.load();
  remote->FetchAsync(0, [thisLaunch](const sdk::FetchResult& result) {
    // Copied out because the result is passed by reference and may be gone when the queued action
    // runs.
    const bool completed = result.isCompleted;
    OnMainThread(thisLaunch, [completed] { OnFetchCompleted(completed); });
  });
}

void FirebaseManager::OnFetchCompleted(bool isCompleted) {
  if (!isCompleted) {
    MonetizationLogger::LogError("RemoteConfig Retrieval hasn't finished.");
    return;
  }
  sdk::RemoteConfig* remote = sdk::Services::Remote();
  if (!remote) return;
  const sdk::FetchInfo info = remote->Info();
  // Completing is not the same as succeeding: a finished fetch can still have failed, and then
  // nothing is activated.
  if (info.lastFetchStatus != sdk::FetchStatus::Success) {
    MonetizationLogger::LogError(
        std::string("RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : ") +
        sdk::ToString(info.lastFetchStatus));
    return;
  }
  const std::uint32_t thisLaunch = launch.load();
  // The flag handed to the callback is ignored, so the values count as ready whatever it says.
  remote->ActivateAsync([thisLaunch](bool) { OnMainThread(thisLaunch, [] { OnActivated(); }); });
}

void FirebaseManager::OnActivated() {
  sdk::RemoteConfig* remote = sdk::Services::Remote();
  if (!remote) return;
  // From here on the getters read live values instead of the cached ones.
  isConfigReady = true;
  MonetizationLogger::Log("RemoteConfig data loaded and ready for use. Last fetch time " +
                          FormatFetchTime(remote->Info().fetchTimeMs) + ".");
  ParseAdsSettings(remote->GetValue(kAdsSettingsKey).StringValue());
}

void FirebaseManager::ParseAdsSettings(const std::string& json) {
  // "{}" and shorter carry nothing; the ads manager keeps its settings.
  if (json.size() <= 2) return;
  // The settings are reported to analytics only if they were accepted.
  if (AdsRemoteSettings::ApplyCloudText(json)) AnalyticsManager::ReportAdsRemoteConfig(json);
}

void FirebaseManager::UpdateConsentStatus() {
  // Callers may come before Firebase is up; their change is not lost, since start-up reads the
  // stored consent itself.
  if (!hasInitialized) return;
  sdk::FirebaseAnalytics* analytics = sdk::Services::Analytics();
  if (!analytics) return;
  // One stored answer decides all four consent types, so analytics storage is denied along with
  // personalised ads.
  const sdk::ConsentStatus status =
      ConsentManager::isPersonalized() ? sdk::ConsentStatus::Granted : sdk::ConsentStatus::Denied;
  analytics->SetConsent({{sdk::ConsentType::AdStorage, status},
                         {sdk::ConsentType::AnalyticsStorage, status},
                         {sdk::ConsentType::AdUserData, status},
                         {sdk::ConsentType::AdPersonalization, status}});
}

// Looks in three places: the live configuration, the cached copy, then the default. A live value
// refreshes the cache, so a later launch without a connection still gets the last one seen.
std::string FirebaseManager::GetRemoteValueString(const std::string& key, const std::string& defaultValue) {
  const std::string cacheKey = CacheKey(key);
  sdk::RemoteConfig* remote = sdk::Services::Remote();
  if (isConfigReady && remote) {
    std::string value = remote->GetValue(key).StringValue();
    engine::Prefs::SetString(cacheKey, value);
    return value;
  }
  if (engine::Prefs::HasKey(cacheKey)) return engine::Prefs::GetString(cacheKey, defaultValue);
  // The default is cached too. If a later build passes a different default, this device keeps the
  // old one until a live value replaces it.
  engine::Prefs::SetString(cacheKey, defaultValue);
  return defaultValue;
}

int FirebaseManager::GetRemoteValueInteger(const std::string& key, int defaultValue) {
  const std::string cacheKey = CacheKey(key);
  sdk::RemoteConfig* remote = sdk::Services::Remote();
  if (isConfigReady && remote) {
    // Remote numbers are wider than the result; values outside the 32-bit range lose their upper
    // bits, so 4294967297 becomes 1.
    const int value = static_cast<std::int32_t>(remote->GetValue(key).LongValue());
    engine::Prefs::SetInt(cacheKey, value);
    return value;
  }
  if (engine::Prefs::HasKey(cacheKey)) return engine::Prefs::GetInt(cacheKey, defaultValue);
  engine::Prefs::SetInt(cacheKey, defaultValue);
  return defaultValue;
}

bool FirebaseManager::GetRemoteValueBoolean(const std::string& key, bool defaultValue) {
  const std::string cacheKey = CacheKey(key);
  sdk::RemoteConfig* remote = sdk::Services::Remote();
  if (isConfigReady && remote) {
    const bool value = remote->GetValue(key).BooleanValue();
    // Stored as 1 or 0 in an integer setting; reading it back treats 1 as true and other numbers
    // as false.
    engine::Prefs::SetInt(cacheKey, value ? 1 : 0);
    return value;
  }
  if (engine::Prefs::HasKey(cacheKey)) return engine::Prefs::GetInt(cacheKey, 0) == 1;
  engine::Prefs::SetInt(cacheKey, defaultValue ? 1 : 0);
  return defaultValue;
}
