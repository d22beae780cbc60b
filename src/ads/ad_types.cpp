/*
 * Maps enum values to string literals, which callers may keep and never free. The switches have no
 * default label, so a compiler can warn when a new enumerator lacks a case.
 */
#include "ads/ad_types.h"

const char* ToString(AnalyticsType type) {
  switch (type) {
    case AnalyticsType::Extras:
      return "Extras";
    case AnalyticsType::GameData:
      return "GameData";
    case AnalyticsType::Monetization:
      return "Monetization";
  }
  // Reached only by a number outside the enumeration, such as 3.
  return "";
}

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::MRec:
      return "MRec";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::AppOpen:
      return "AppOpen";
    case AdFormat::NativeAd:
      return "NativeAd";
    case AdFormat::CollapsibleBanner:
      return "CollapsibleBanner";
  }
  return "";
}
