// The designers' sheet of ad identifiers. Filled from assets/config/services.json (identifiers are
// settings, never constants of the code); nothing in the running game reads it.
#pragma once

#include <string>
#include <vector>

#include "ads/ad_types.h"
#include "platform/sdk/service_settings.h"

struct AdPackageIds {
  std::string AppID;
  std::vector<std::string> bannerID, mRecID, interstitialID, rewardedID, appOpenID;
  std::string MaxSdkKey, MaxBanner, MaxInterstitial, MaxRewarded;
  BannerWidth BannerSize = BannerWidth::Full;
  AdmobAdPosition BannerPos = AdmobAdPosition::Bottom;
  AdmobAdPosition MrecPos = AdmobAdPosition::BottomLeft;
  std::string AdjustToken;
  std::string AppMetricaKey;

  static AdPackageIds FromSettings(const sdk::ServiceSettings& settings);
  // Strips spaces from every identifier (not the AppMetrica key) and logs, by name only, which were
  // fixed and which are empty.
  void CheckErrors();
};
