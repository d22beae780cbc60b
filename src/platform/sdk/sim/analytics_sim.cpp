/*
 * Simulates three analytics services by writing their calls to the journal under the names
 * "firebase", "appmetrica" and "adjust". A call packs its arguments into a JSON object and hands
 * it to Append, which numbers and masks the record. The dependency check alone answers through a
 * callback, later and on the worker. The start-up calls that carry a key or token register it with
 * the Redactor before they journal it. No report checks that its service was started first.
 */
#include "platform/sdk/sim/analytics_sim.h"

#include "platform/sdk/redactor.h"

namespace sdk {

const char* ToString(DependencyStatus s) {
  return s == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

const char* ToString(ConsentType t) {
  switch (t) {
    case ConsentType::AdStorage:
      return "AdStorage";
    case ConsentType::AnalyticsStorage:
      return "AnalyticsStorage";
    case ConsentType::AdUserData:
      return "AdUserData";
    case ConsentType::AdPersonalization:
      return "AdPersonalization";
  }
  // Reached only by a value outside the enumerators, which a cast can produce. With no default
  // label in the switch, compilers can warn when a new kind has no case.
  return "AdStorage";
}

const char* ToString(ConsentStatus s) {
  return s == ConsentStatus::Granted ? "Granted" : "Denied";
}

const char* ToString(AppMetricaAdType t) {
  switch (t) {
    case AppMetricaAdType::Native:
      return "NATIVE";
    case AppMetricaAdType::Banner:
      return "BANNER";
    case AppMetricaAdType::Rewarded:
      return "REWARDED";
    case AppMetricaAdType::Interstitial:
      return "INTERSTITIAL";
    case AppMetricaAdType::Mrec:
      return "MREC";
    case AppMetricaAdType::Other:
      return "OTHER";
  }
  return "OTHER";
}

namespace {

const char* LevelName(FirebaseLogLevel l) {
  static const char* names[] = {"Verbose", "Debug", "Info", "Warning", "Error", "Assert"};
  // The level's number is the index, so the names must stand in the enum's order and the level
  // must lie between 0 and 5.
  return names[static_cast<int>(l)];
}

}  // namespace

// ---------------------------------------------------------------- Firebase

void FirebaseSim::SetLogLevel(FirebaseLogLevel level) {
  env_.journal->Append("firebase", "set_log_level", {{"level", LevelName(level)}});
}

void FirebaseSim::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // The request is journaled at once on the caller's thread; the answer is a second record,
  // written when the delayed task runs.
  env_.journal->Append("firebase", "check_dependencies");
  // The task keeps a bare this, so the simulator must still exist when it runs. The callback is
  // moved in because the parameter is gone by then.
  worker_.Post(
      [this, done = std::move(done)] {
        // Availability is read when the task runs, not when the check was asked for, so a change
        // made during the delay counts.
        const bool available = env_.control->Read([](const SimConfig& c) { return c.firebaseAvailable; });
        const DependencyStatus status =
            available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
        // Journaled before the callback, so this record precedes whatever the callback itself
        // appends.
        env_.journal->Append("firebase", "dependency_status", {{"status", ToString(status)}});
        if (done) done(status);
      },
      env_.Latency());
}

void FirebaseSim::SetAnalyticsCollectionEnabled(bool enabled) {
  env_.journal->Append("firebase", "set_analytics_collection_enabled", {{"enabled", enabled}});
}

void FirebaseSim::SetConsent(const std::map<ConsentType, ConsentStatus>& consent) {
  nlohmann::json kinds = nlohmann::json::object();
  // Only the kinds in the map are written; one the game left out is absent from the record, not
  // shown as denied.
  for (auto& [type, status] : consent) kinds[ToString(type)] = ToString(status);
  env_.journal->Append("firebase", "set_consent", {{"consent", kinds}});
}

void FirebaseSim::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // Kept as a list: the order of the parameters is part of what the game reports.
  nlohmann::json list = nlohmann::json::array();
  for (auto& p : parameters) {
    nlohmann::json value;
    // The visitor stores whichever type the variant holds, so a number stays a JSON number and is
    // not turned into text.
    std::visit([&](auto& v) { value = v; }, p.value);
    // Both inner pairs start with a string, so the JSON library builds an object from the braces,
    // such as {"name":"level","value":3}, and not an array of arrays.
    list.push_back({{"name", p.name}, {"value", value}});
  }
  env_.journal->Append("firebase", "log_event", {{"name", name}, {"parameters", list}});
}

// ---------------------------------------------------------------- AppMetrica

void AppMetricaSim::Activate(const AppMetricaConfig& config) {
  // Must come before the Append below, which masks only what is already registered; in the other
  // order the key would reach the journal in the clear.
  Redactor::AddSecret(config.apiKey);
  {
    // The lock covers just the flag and is released before the journal takes its own.
    std::lock_guard lock(mutex_);
    activated_ = true;
  }
  env_.journal->Append(
      "appmetrica", "activate",
      {{"apiKey", config.apiKey}, {"firstActivationAsUpdate", config.firstActivationAsUpdate}});
}

bool AppMetricaSim::IsActivated() const {
  std::lock_guard lock(mutex_);
  return activated_;
}

void AppMetricaSim::ReportEvent(const std::string& name, const std::string& jsonValue) {
  // The JSON argument is stored as a plain string and not parsed, so malformed text is recorded as
  // it was given.
  env_.journal->Append("appmetrica", "report_event", {{"name", name}, {"json", jsonValue}});
}

void AppMetricaSim::ReportAdRevenue(const AppMetricaAdRevenue& r) {
  nlohmann::json fields = {{"adRevenue", r.adRevenue},
                           {"currency", r.currency},
                           {"adUnitId", r.adUnitId},
                           {"adNetwork", r.adNetwork}};
  // A missing type is written as null, so the member is there in each record. Both branches are
  // wrapped in json because the conditional operator needs one common type.
  fields["adType"] = r.adType ? nlohmann::json(ToString(*r.adType)) : nlohmann::json(nullptr);
  fields["adPlacementName"] =
      r.adPlacementName ? nlohmann::json(*r.adPlacementName) : nlohmann::json(nullptr);
  env_.journal->Append("appmetrica", "report_ad_revenue", fields);
}

void AppMetricaSim::ReportError(const std::string& groupName, const std::string& message,
                                const std::string& details) {
  env_.journal->Append("appmetrica", "report_error",
                       {{"group", groupName}, {"message", message}, {"details", details}});
}

// ---------------------------------------------------------------- Adjust

void AdjustSim::InitSdk(const AdjustConfig& config) {
  // Registered first for the same reason as the AppMetrica key: the next call writes the token.
  Redactor::AddSecret(config.appToken);
  env_.journal->Append("adjust", "init_sdk",
                       {{"appToken", config.appToken}, {"environment", config.environment}});
}

void AdjustSim::TrackAdRevenue(const AdjustAdRevenue& r) {
  env_.journal->Append("adjust", "track_ad_revenue",
                       {{"source", r.source},
                        {"revenue", r.revenue},
                        {"currency", r.currency},
                        {"adRevenueNetwork", r.adRevenueNetwork},
                        {"adRevenueUnit", r.adRevenueUnit},
                        {"adRevenuePlacement", r.adRevenuePlacement}});
}

void AdjustSim::TrackThirdPartySharing(const AdjustThirdPartySharing& sharing) {
  // Starting from an explicit array makes a call without options record [] and not null.
  nlohmann::json options = nlohmann::json::array();
  for (auto& o : sharing.granularOptions)
    options.push_back({{"partner", o.partner}, {"key", o.key}, {"value", o.value}});
  // The enabled flag has three states in the record: true, false, or null when the game did not
  // set it.
  env_.journal->Append(
      "adjust", "track_third_party_sharing",
      {{"isEnabled", sharing.isEnabled ? nlohmann::json(*sharing.isEnabled) : nlohmann::json(nullptr)},
       {"granularOptions", options}});
}

}  // namespace sdk
