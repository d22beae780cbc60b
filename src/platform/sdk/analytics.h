// The analytics services as the game calls them: the Firebase platform (dependency check, log level),
// Firebase Analytics (collection switch, consent of four kinds, events with named parameters),
// AppMetrica (activation, custom events with a JSON text, ad revenue, error reports) and Adjust (start,
// ad revenue, third-party data sharing). Reporting calls return at once; the dependency check answers
// on the platform's own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

// ---- Firebase platform and analytics ----
enum class DependencyStatus { Available, UnavailableOther };
enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };
enum class ConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };
const char* ToString(DependencyStatus s);
const char* ToString(ConsentType t);
const char* ToString(ConsentStatus s);

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double, std::int64_t> value;
};

class FirebaseApp {
 public:
  virtual ~FirebaseApp() = default;
  virtual void SetLogLevel(FirebaseLogLevel level) = 0;
  // `done` runs on the platform's thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
};

class FirebaseAnalytics {
 public:
  virtual ~FirebaseAnalytics() = default;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

// ---- AppMetrica ----
enum class AppMetricaAdType { Native, Banner, Rewarded, Interstitial, Mrec, Other };
const char* ToString(AppMetricaAdType t);

struct AppMetricaConfig {
  std::string apiKey;
  bool firstActivationAsUpdate = false;
};

struct AppMetricaAdRevenue {
  double adRevenue = 0;
  std::string currency = "USD";
  std::optional<AppMetricaAdType> adType;
  std::string adUnitId;
  std::string adNetwork;
  std::optional<std::string> adPlacementName;
};

class AppMetrica {
 public:
  virtual ~AppMetrica() = default;
  virtual void Activate(const AppMetricaConfig& config) = 0;
  virtual bool IsActivated() const = 0;
  virtual void ReportEvent(const std::string& name, const std::string& jsonValue) = 0;
  virtual void ReportAdRevenue(const AppMetricaAdRevenue& revenue) = 0;
  // An error under a group name, with its message and details (type, trace).
  virtual void ReportError(const std::string& groupName, const std::string& message,
                           const std::string& details) = 0;
};

// ---- Adjust ----
struct AdjustConfig {
  std::string appToken;
  std::string environment = "sandbox";  // "sandbox" or "production"
};

struct AdjustAdRevenue {
  std::string source;  // "applovin_max_sdk", "admob_sdk"
  double revenue = 0;
  std::string currency = "USD";
  std::string adRevenueNetwork;
  std::string adRevenueUnit;
  std::string adRevenuePlacement;
};

struct AdjustGranularOption {
  std::string partner;
  std::string key;
  std::string value;
};

struct AdjustThirdPartySharing {
  std::optional<bool> isEnabled;  // none: leave the overall switch alone
  std::vector<AdjustGranularOption> granularOptions;
  void AddGranularOption(std::string partner, std::string key, std::string value) {
    granularOptions.push_back({std::move(partner), std::move(key), std::move(value)});
  }
};

class Adjust {
 public:
  virtual ~Adjust() = default;
  virtual void InitSdk(const AdjustConfig& config) = 0;
  virtual void TrackAdRevenue(const AdjustAdRevenue& revenue) = 0;
  virtual void TrackThirdPartySharing(const AdjustThirdPartySharing& sharing) = 0;
};

}  // namespace sdk
