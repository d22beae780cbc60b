/*
 * Copies the service settings into one sheet of identifiers, which a separate call then cleans in
 * place. FromSettings leaves that cleaning to the caller, so its result still holds any spaces
 * from the settings.
 */
#include "ads/ad_package_ids.h"

#include <algorithm>

#include "platform/engine/log/log.h"

namespace {

void Check(std::string& value, const char* name) {
  if (value.empty()) {
    engine::Log::Error(std::string(name) + " is empty");
    return;
  }
  // Inner spaces go too, so "ab 12 " becomes "ab12"; tabs and line breaks stay.
  std::erase(value, ' ');
  engine::Log::Info(std::string(name) + " Fixed");
}

// An empty unit gives an empty list, not a list holding "", so the loops in CheckErrors skip it
// and log nothing, whereas an empty mediation unit is logged.
std::vector<std::string> One(const std::string& unit) {
  if (unit.empty()) return {};
  return {unit};
}

}  // namespace

AdPackageIds AdPackageIds::FromSettings(const sdk::ServiceSettings& s) {
  AdPackageIds ids;
  ids.AppID = s.direct.appId;
  ids.bannerID = One(s.direct.banner);
  ids.interstitialID = One(s.direct.interstitial);
  ids.rewardedID = One(s.direct.rewarded);
  ids.appOpenID = One(s.direct.appOpen);
  ids.MaxSdkKey = s.mediation.sdkKey;
  ids.MaxBanner = s.mediation.banner;
  ids.MaxInterstitial = s.mediation.interstitial;
  ids.MaxRewarded = s.mediation.rewarded;
  ids.AdjustToken = s.adjustAppToken;
  ids.AppMetricaKey = s.appMetricaApiKey;
  return ids;
}

void AdPackageIds::CheckErrors() {
  Check(AppID, "AppID");
  for (auto& v : bannerID) Check(v, "bannerID");
  for (auto& v : mRecID) Check(v, "mRecID");
  for (auto& v : interstitialID) Check(v, "interstitialID");
  for (auto& v : rewardedID) Check(v, "rewardedID");
  for (auto& v : appOpenID) Check(v, "appOpenID");
  Check(MaxSdkKey, "MaxSdkKey");
  Check(MaxBanner, "MaxBanner");
  Check(MaxInterstitial, "MaxInterstitial");
  Check(MaxRewarded, "MaxRewarded");
  Check(AdjustToken, "AdjustToken");
}
