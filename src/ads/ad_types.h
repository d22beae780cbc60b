// Enumerations the advertising layer shares with the analytics reports and the two networks. The
// analytics manager declares AdFormat as its own (AnalyticsManager::AdFormat is this type).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/sdk/direct_ads.h"
#include "platform/sdk/mediation_ads.h"

enum class AnalyticsType : std::int32_t { Extras = 0, GameData = 1, Monetization = 2 };
const char* ToString(AnalyticsType type);

enum class AdFormat : std::int32_t {
  Banner = 0,
  MRec = 1,
  Interstitial = 2,
  Rewarded = 3,
  AppOpen = 4,
  NativeAd = 5,
  CollapsibleBanner = 6
};
// The value's name ("Banner", "MRec", ...), or "" for a value outside the enumeration.
const char* ToString(AdFormat format);

// The ad unit and format of one direct-network request, handed with each paid impression to the
// revenue report.
struct AdImpressionData {
  std::string AdUnit;
  AdFormat Format = AdFormat::Banner;
  AdImpressionData() = default;
  AdImpressionData(std::string adUnit, AdFormat format) : AdUnit(std::move(adUnit)), Format(format) {}
};

// Width of the direct network's banner: the screen width, or 320 density-independent units.
enum class BannerWidth : std::int32_t { Full = 0, Half = 1 };

using MaxAdPosition = sdk::MaxAdPosition;
using AdmobAdPosition = sdk::AdmobAdPosition;
