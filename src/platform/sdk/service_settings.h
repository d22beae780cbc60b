// Keys, tokens and ad-unit identifiers of the outside services. They are settings of the build, kept in
// assets/config/services.json, never constants of the code. Loading registers every secret with the
// Redactor, so none of them can reach a log or the event journal in the clear.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sdk {

struct MediationUnits {
  std::string sdkKey;
  std::string banner, mrec, interstitial, rewarded, appOpen;
};

struct DirectUnits {
  std::string appId;
  std::string banner, interstitial, rewarded, appOpen;
};

// The direct network's published sample units (public, for test mode; not secrets).
struct DirectTestUnits {
  std::string banner, interstitial, rewarded, appOpen, nativeAd, collapsibleBanner;
};

struct ServiceSettings {
  std::string appMetricaApiKey;
  std::string adjustAppToken;
  std::string adjustEnvironment = "sandbox";
  MediationUnits mediation;
  DirectUnits direct;
  DirectTestUnits directTest;
  std::string privacyPolicyUrl;
  std::string packageId;

  struct LoadResult;
  // Missing members stay empty (an empty ad unit disables its format); every problem is one error line
  // naming the file and the member. Secrets are registered with the Redactor as they are read.
  static LoadResult Load(const std::string& path);
  static LoadResult Parse(std::string_view text, std::string_view origin);

  // The address of the application's store page, or empty without a package identifier.
  std::string StorePageUrl() const;
};

struct ServiceSettings::LoadResult {
  ServiceSettings settings;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

}  // namespace sdk
