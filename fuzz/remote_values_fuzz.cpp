// Remote configuration values as they arrive: a remote-config service serving whatever texts it likes
// under "AdsSettings", "AdTimer" and other keys, a fetch that completes or not, succeeds or not. The
// firebase manager's start-up (dependencies, fetch, activation, the ad settings handed to the ads
// manager), its typed getters with their cached fallbacks, and the level-based interstitial delay
// read through them never crash, and keep their promises: an unreadable "AdsSettings" changes nothing,
// a readable one replaces the whole record, and what is reported to analytics is JSON.
//
// Input: texts (each ended by a backslash and one more character) for "AdsSettings", "AdTimer", a key
// and its value, then flags and numbers taken from the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ads_links.h"
#include "ads/ads_remote_settings.h"
#include "ads/remote_interstitial_value.h"
#include "ads/thread_dispatcher.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/services.h"
#include "services/firebase_manager.h"

namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "remote values: %s\n", what);
  std::abort();
}

struct Served {
  bool dependencies = true;
  bool completed = true;
  bool success = true;
  std::int64_t fetchTimeMs = 0;
  std::map<std::string, std::string> values;
};

Served& Serving() {
  static Served s;
  return s;
}

class FakeFirebase final : public sdk::FirebaseApp {
 public:
  void SetLogLevel(sdk::FirebaseLogLevel) override {}
  void CheckAndFixDependenciesAsync(std::function<void(sdk::DependencyStatus)> done) override {
    done(Serving().dependencies ? sdk::DependencyStatus::Available : sdk::DependencyStatus::UnavailableOther);
  }
};

class FakeRemote final : public sdk::RemoteConfig {
 public:
  void SetDefaultsAsync(const std::map<std::string, std::string>&, std::function<void()> done) override {
    done();
  }
  void FetchAsync(std::int64_t, std::function<void(const sdk::FetchResult&)> done) override {
    done(sdk::FetchResult{Serving().completed});
  }
  sdk::FetchInfo Info() const override {
    return {Serving().success ? sdk::FetchStatus::Success : sdk::FetchStatus::Failure, Serving().fetchTimeMs};
  }
  void ActivateAsync(std::function<void(bool)> done) override { done(true); }
  sdk::ConfigValue GetValue(const std::string& key) const override {
    auto it = Serving().values.find(key);
    return {it == Serving().values.end() ? std::string() : it->second, sdk::ValueSource::Remote};
  }
};

class CheckingMetrica final : public sdk::AppMetrica {
 public:
  void Activate(const sdk::AppMetricaConfig&) override {}
  bool IsActivated() const override { return true; }
  void ReportEvent(const std::string&, const std::string& jsonValue) override {
    Require(nlohmann::json::accept(jsonValue), "an analytics event that is not JSON");
  }
  void ReportAdRevenue(const sdk::AppMetricaAdRevenue&) override {}
  void ReportError(const std::string&, const std::string&, const std::string&) override {}
};

// Remote values from the services; no reports, no toasts.
struct RemoteValues : NullAdsServicesLink {
  std::string GetRemoteValueString(const std::string& key, const std::string& defaultValue) override {
    return FirebaseManager::GetRemoteValueString(key, defaultValue);
  }
};

struct Fixture {
  RemoteValues remote;
  engine::World world;
  engine::Ref<RemoteInterstitialValue> timer;

  Fixture() {
    engine::Log::RemoveAllSinks();
    sdk::ServiceSet set;
    set.firebase = std::make_shared<FakeFirebase>();
    set.remoteConfig = std::make_shared<FakeRemote>();
    set.appMetrica = std::make_shared<CheckingMetrica>();
    sdk::Services::Install(set);
    ThreadDispatcher::Initialize();
    timer = &world.CreateObject("RemoteInterstitialValue").AddComponent<RemoteInterstitialValue>(remote);
    world.Step(1.0f / 60.0f);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture* fixture = new Fixture();
  FuzzedDataProvider in(data, size);
  Served& s = Serving();
  s.values.clear();
  const std::string adsText = in.ConsumeRandomLengthString(4096);
  const std::string timerText = in.ConsumeRandomLengthString(4096);
  std::string key = in.ConsumeRandomLengthString(64);
  // The keys the game itself reads (and the ad settings' own stored copy) are served above.
  if (key == FirebaseManager::kAdsSettingsKey || key == "AdTimer" || key == "AdSettings") key += "_other";
  const std::string value = in.ConsumeRandomLengthString(256);
  s.values[FirebaseManager::kAdsSettingsKey] = adsText;
  s.values["AdTimer"] = timerText;
  s.values[key] = value;
  s.dependencies = in.ConsumeBool();
  s.completed = in.ConsumeBool();
  s.success = in.ConsumeBool();
  s.fetchTimeMs = in.ConsumeIntegral<std::int64_t>();
  const bool cachedFirst = in.ConsumeBool();
  const int level = in.ConsumeIntegral<int>();
  const int intDefault = in.ConsumeIntegral<int>();

  // A fresh launch over whatever earlier launches left in the settings store.
  engine::Prefs::DeleteAll();
  if (cachedFirst) {
    engine::Prefs::SetString(std::string(FirebaseManager::kCachePrefix) + key, value);
    engine::Prefs::SetString(AdsRemoteSettings::kStoreKey, adsText);
  }
  AdsRemoteSettings::DropCache();
  AdsRemoteSettings::SetDefaults(AdsRemoteSettings{});
  const AdsRemoteSettings before = AdsRemoteSettings::Get();
  FirebaseManager::ResetForNewLaunch();

  // Before the fetch: the cached or default values.
  (void)FirebaseManager::GetRemoteValueString(key, "fallback");
  (void)FirebaseManager::GetRemoteValueInteger(key, intDefault);
  (void)FirebaseManager::GetRemoteValueBoolean(key, true);

  FirebaseManager::Initialize();
  fixture->world.Step(1.0f / 60.0f);  // the dispatcher runs the queued start-up on the main thread
  fixture->world.Step(1.0f / 60.0f);

  const bool activated = FirebaseManager::ConfigReady();
  Require(activated == (s.dependencies && s.completed && s.success), "activation without a good fetch");
  if (activated && adsText.size() > 2) {
    // Numbers out of range take their defaults; the rest of the text still applies.
    std::vector<std::string> outOfRange;
    const std::optional<AdsRemoteSettings> read = AdsRemoteSettings::FromJson(adsText, nullptr, &outOfRange);
    Require(AdsRemoteSettings::Get() == (read ? *read : before), "the ad settings were half-applied");
  } else {
    Require(AdsRemoteSettings::Get() == before, "the ad settings changed without a readable cloud text");
  }

  const AdsRemoteSettings& now = AdsRemoteSettings::Get();
  auto inRange = [](std::int32_t v, AdsRemoteSettings::Range r) { return v >= r.min && v <= r.max; };
  Require(!activated || adsText.size() <= 2 ||
              (inRange(now.BannerRefreshRate, AdsRemoteSettings::kRefreshRange) &&
               inRange(now.MRecRefreshRate, AdsRemoteSettings::kRefreshRange) &&
               inRange(now.NextInterstitialDelay, AdsRemoteSettings::kDelayRange)) ||
              now == before,
          "a cloud number out of range was applied");

  const std::string text = FirebaseManager::GetRemoteValueString(key, "fallback");
  const int number = FirebaseManager::GetRemoteValueInteger(key, intDefault);
  (void)FirebaseManager::GetRemoteValueBoolean(key, false);
  if (activated) {
    Require(text == s.values[key], "a fetched text read back changed");
    (void)number;
  }

  engine::Prefs::SetInt(RemoteInterstitialValue::kLevelKey, level);
  if (RemoteInterstitialValue* timer = fixture->timer.get()) {
    const int delayBefore = AdsRemoteSettings::Get().NextInterstitialDelay;
    timer->_AdTimerValue = AdTimerValue{};
    timer->UpdateRemoteInterstitialValue();
    int expected = delayBefore;
    if (std::optional<AdTimerValue> table =
            AdTimerValue::FromJson(activated ? timerText : AdTimerValue{}.ToJson()))
      for (const AdTimerClass& entry : table->AdTimer) {
        if (level < entry.lvl) break;
        expected = entry.time;
      }
    Require(AdsRemoteSettings::Get().NextInterstitialDelay == expected,
            "the interstitial delay from AdTimer is off");
  }
  return 0;
}
