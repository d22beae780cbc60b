// The single place through which the game reports to its analytics services: custom events to
// AppMetrica (an event name plus a small JSON text of parameters), the remote ad settings, and every
// paid ad impression's revenue to Firebase Analytics ("ad_impression"), Adjust and AppMetrica at once.
// Static, main thread only (the network adapters hand their paid callbacks to the main thread first).
#pragma once

#include <string>
#include <vector>

#include "ads/ad_types.h"

namespace sdk {
struct AdValue;
struct MaxAdInfo;
enum class AppMetricaAdType;
}  // namespace sdk

class AnalyticsManager {
 public:
  using AdFormat = ::AdFormat;

  // Placement of the last interstitial or rewarded request; the ads manager sets it on every request.
  static inline std::string PlacementName = "none";

  // Nothing is reported for an empty list.
  static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
  // Event "Monetization" with {"RemoteSettings":<adsJson>}.
  static void ReportAdsRemoteConfig(const std::string& adsJson);

  // Revenue of one paid impression. A missing (null) ad information reports nothing.
  static void ReportRevenue_Admob(const sdk::AdValue* admobAd, const AdImpressionData& data);
  static void ReportRevenue_Admob(const sdk::AdValue& admobAd, const AdImpressionData& data) {
    ReportRevenue_Admob(&admobAd, data);
  }
  static void ReportRevenue_Applovin(const sdk::MaxAdInfo* maxAd, AdFormat format);
  static void ReportRevenue_Applovin(const sdk::MaxAdInfo& maxAd, AdFormat format) {
    ReportRevenue_Applovin(&maxAd, format);
  }

 private:
  friend class AnalyticsManagerTestAccess;

  static std::string GetJsonFromParams(const std::vector<std::string>& data);
  static sdk::AppMetricaAdType GetAdType(AdFormat format);
  static bool GetPlacementForMetrica(AdFormat format, std::string& placement);
  // Revenue steps shared by both networks.
  static void ReportRevenue(double value, const std::string& platform, const std::string& source,
                            const std::string& unitName, const std::string& formatName,
                            const std::string& firebaseCurrency, const std::string& adjustSource,
                            const std::string& adUnitId, AdFormat format);

  // One reusable text builder for the JSON of custom events.
  static inline std::string stringBuilder;
};
