// How the desktop simulators of the outside services behave: latency, fill rates, load and display
// failures, consent answers, fetch status, review-flow errors, connectivity and device facts. Read from
// assets/sim/services.json and changed by `--sim KEY=VALUE` flags; every key of the file is a dotted
// path (mediation.interstitial.fill) and the same path works on the command line. SimControl shares
// one live configuration between the simulators and whoever changes it at run time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

enum class ConsentGeography { Unknown, Gdpr, Other };
// A consent-platform answer for one purpose; None is "no answer".
enum class PurposeAnswer { Yes, No, None };
enum class FetchStatus { Success, Failure, Pending };
enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow };

const char* ToString(FetchStatus s);
const char* ToString(ReviewErrorCode e);
const char* ToString(ConsentGeography g);

struct SimAdFormat {
  double fill = 1.0;         // chance that a load finds an ad
  double displayFail = 0.0;  // chance that showing a loaded ad fails
};

struct SimConfig {
  static constexpr int kPurposes = 11;

  int latencyMs = 150;
  std::uint32_t seed = 1;

  // Mediation network and its consent flow.
  int mediationInitMs = 400;
  bool tablet = false;
  double mediationRevenue = 0.0004;  // US dollars per impression
  std::string mediationNetworkName = "SimNetwork";
  SimAdFormat maxBanner, maxMrec, maxInterstitial, maxRewarded, maxAppOpen;
  ConsentGeography consentGeography = ConsentGeography::Other;
  std::array<PurposeAnswer, kPurposes> purposes{PurposeAnswer::Yes, PurposeAnswer::Yes, PurposeAnswer::Yes,
                                                PurposeAnswer::Yes, PurposeAnswer::Yes, PurposeAnswer::Yes,
                                                PurposeAnswer::Yes, PurposeAnswer::Yes, PurposeAnswer::Yes,
                                                PurposeAnswer::Yes, PurposeAnswer::Yes};
  std::string consentFormError;  // non-empty: reopening the consent form fails with this message
  // > 0: the reopened consent form is on screen this long (or until closed) before it answers.
  double consentFormSeconds = 0;

  // Direct network.
  int directInitMs = 300;
  SimAdFormat admobBanner, admobInterstitial, admobRewarded, admobAppOpen;
  bool collapsible = true;  // a banner requested as collapsible loads as one
  int directBannerRefreshSeconds = 30;
  double collapsibleSeconds = 4;  // the expanded part of a collapsible banner closes itself
  std::int64_t directRevenueMicros = 300;
  std::string directCurrency = "USD";

  // Full-screen placeholders.
  double fullscreenSeconds = 3;
  bool autoClose = true;     // closes by itself after fullscreenSeconds (headless runs)
  double rewardSeconds = 0;  // a rewarded ad closed earlier than this grants nothing

  // Firebase, remote configuration, store review.
  bool firebaseAvailable = true;
  FetchStatus fetchStatus = FetchStatus::Success;
  bool fetchCompletes = true;
  std::string remoteConfigFile;
  ReviewErrorCode reviewRequestError = ReviewErrorCode::NoError;
  ReviewErrorCode reviewLaunchError = ReviewErrorCode::NoError;

  // Device, connectivity and the Android host.
  int memoryMb = 4096;
  std::string model = "Desktop Simulator";
  double battery = 0.8;
  bool charging = false;
  int refreshRate = 60;
  std::string language = "English";
  std::string advertisingId;  // empty: the identifier is unavailable
  Reachability reachability = Reachability::ViaLocalAreaNetwork;
  // Spans of the run, in seconds of unscaled game time [from, to), during which the device is offline
  // whatever `reachability` says: "network.offline" = "15-25" or "15-25,40-50".
  std::vector<std::pair<double, double>> offlineWindows;
  bool OfflineAt(double seconds) const;
  bool activity = true;  // a current activity exists (toasts, intents)
  bool wifiPickerFails = false;
  bool openUrls = true;  // false: addresses are only journaled
  double watchdogSeconds = 5;

  struct LoadResult;
  // Reads a file of nested objects. A missing or damaged file, an unknown key or a bad value is one
  // error line each (naming file, key and value); everything else still applies.
  static LoadResult Load(const std::string& path);
  // Applies the members of a JSON text; `origin` names it in errors.
  std::vector<std::string> ApplyJson(std::string_view text, std::string_view origin);
  // "key=value". Returns the error, or an empty string when it applied.
  std::string Apply(std::string_view assignment);
  std::string Set(std::string_view key, std::string_view value);
  // Applies the flags "--sim KEY=VALUE" (also "--sim=KEY=VALUE") and "--remote-config FILE" found in
  // `args`, leaving every other argument to the caller. One error per bad flag, naming it.
  std::vector<std::string> ApplyArguments(const std::vector<std::string>& args);
  // Every key that Set accepts, for help texts.
  static std::vector<std::string> Keys();
};

struct SimConfig::LoadResult {
  SimConfig config;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// The live configuration the simulators read. Changes apply to what the simulators do next.
class SimControl {
 public:
  explicit SimControl(SimConfig config = {}) : config_(std::move(config)) {}

  template <class F>
  auto Read(F&& f) const {
    std::lock_guard lock(mutex_);
    return f(static_cast<const SimConfig&>(config_));
  }
  void Update(const std::function<void(SimConfig&)>& f) {
    std::lock_guard lock(mutex_);
    f(config_);
  }
  std::string Apply(std::string_view assignment) {
    std::lock_guard lock(mutex_);
    return config_.Apply(assignment);
  }
  SimConfig Snapshot() const {
    std::lock_guard lock(mutex_);
    return config_;
  }

 private:
  mutable std::mutex mutex_;
  SimConfig config_;
};

}  // namespace sdk
