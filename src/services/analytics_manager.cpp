/*
 * Sends game events and ad revenue to the analytics services. A custom event's parameters become
 * one nested JSON text, built in the shared string builder and handed to AppMetrica under the
 * event type's name. Revenue has one entry per ad network, which turns that network's record into
 * common values; the shared step then reports to Firebase, Adjust and AppMetrica in separate
 * blocks, so a missing service does not hold back the others. Interstitial and rewarded revenue
 * also picks up the placement name stored at that moment.
 */
#include "services/analytics_manager.h"

#include <cctype>
#include <cstdio>

#include "ads/monetization_logger.h"
#include "platform/sdk/services.h"
#include "services/firebase_manager.h"

namespace {

// Entries come from anywhere (a device model name, a remote text), so each one is escaped as a JSON
// string; plain entries come out unchanged.
void AppendEscaped(std::string& out, const std::string& entry) {
  for (const char ch : entry) {
    // Read as unsigned: where char is signed, bytes of a UTF-8 letter would be negative, pass the
    // test for control characters below and be escaped.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += ch;
        }
    }
  }
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Every entry but the last becomes a key that wraps what follows, and the last is the value: {"a",
// "b", "c"} gives {"a":{"b":"c"}}. A single entry gives just a quoted string, with no braces.
std::string AnalyticsManager::GetJsonFromParams(const std::vector<std::string>& data) {
  stringBuilder.clear();
  // The code below relies on this exit: an empty list has no last entry, and its size minus one
  // would wrap round to a huge brace count.
  if (data.empty()) return stringBuilder;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    stringBuilder += "{\"";
    AppendEscaped(stringBuilder, data[i]);
    stringBuilder += "\":";
  }
  stringBuilder += '"';
  AppendEscaped(stringBuilder, data.back());
  stringBuilder += '"';
  // One closing brace for each key opened in the loop; three entries open two.
  stringBuilder.append(data.size() - 1, '}');
  return stringBuilder;
}

void AnalyticsManager::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
  if (data.empty()) return;
  sdk::AppMetrica* metrica = sdk::Services::Metrica();
  if (!metrica) return;
  metrica->ReportEvent(ToString(type), GetJsonFromParams(data));
}

void AnalyticsManager::ReportAdsRemoteConfig(const std::string& adsJson) {
  // The settings text is inserted as it stands, without escaping, so it has to be valid JSON
  // already or the whole event text is broken.
  if (sdk::AppMetrica* metrica = sdk::Services::Metrica())
    metrica->ReportEvent(ToString(AnalyticsType::Monetization), "{\"RemoteSettings\":" + adsJson + "}");
}

sdk::AppMetricaAdType AnalyticsManager::GetAdType(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
    case AdFormat::CollapsibleBanner:
      return sdk::AppMetricaAdType::Banner;
    case AdFormat::MRec:
      return sdk::AppMetricaAdType::Mrec;
    case AdFormat::Interstitial:
      return sdk::AppMetricaAdType::Interstitial;
    case AdFormat::Rewarded:
      return sdk::AppMetricaAdType::Rewarded;
    case AdFormat::NativeAd:
      return sdk::AppMetricaAdType::Native;
    case AdFormat::AppOpen:
      return sdk::AppMetricaAdType::Other;
  }
  // Reached only by a value outside the listed formats; the switch has no default, which lets
  // compilers warn when a new format is not handled.
  return sdk::AppMetricaAdType::Other;
}

// The result tells the caller whether the format has a placement at all; on false the text is
// emptied and the revenue record's placement field is left untouched.
bool AnalyticsManager::GetPlacementForMetrica(AdFormat format, std::string& placement) {
  switch (format) {
    case AdFormat::Banner:
      placement = "adaptive";
      return true;
    case AdFormat::Interstitial:
    case AdFormat::Rewarded:
      placement = PlacementName;
      return true;
    case AdFormat::CollapsibleBanner:
      placement = "collapsible";
      return true;
    default:
      placement.clear();
      return false;
  }
}

void AnalyticsManager::ReportRevenue(double value, const std::string& platform, const std::string& source,
                                     const std::string& unitName, const std::string& formatName,
                                     const std::string& firebaseCurrency, const std::string& adjustSource,
                                     const std::string& adUnitId, AdFormat format) {
  // Firebase needs its start-up check to have passed as well as a service object; the other two
  // services are used as soon as their object exists.
  if (FirebaseManager::hasInitialized) {
    if (sdk::FirebaseAnalytics* firebase = sdk::Services::Analytics()) {
      firebase->LogEvent("ad_impression", {{"ad_platform", platform},
                                           {"ad_source", source},
                                           {"ad_unit_name", unitName},
                                           {"ad_format", formatName},
                                           {"value", value},
                                           {"currency", firebaseCurrency}});
    }
  }

  if (sdk::Adjust* adjust = sdk::Services::AdjustSdk()) {
    sdk::AdjustAdRevenue revenue;
    revenue.source = adjustSource;
    revenue.revenue = value;
    revenue.currency = "USD";
    revenue.adRevenueNetwork = source;
    revenue.adRevenueUnit = unitName;
    adjust->TrackAdRevenue(revenue);
  }

  if (sdk::AppMetrica* metrica = sdk::Services::Metrica()) {
    sdk::AppMetricaAdRevenue revenue;
    revenue.adRevenue = value;
    revenue.currency = "USD";
    revenue.adType = GetAdType(format);
    revenue.adUnitId = adUnitId;
    revenue.adNetwork = source;
    std::string placement;
    if (GetPlacementForMetrica(format, placement)) revenue.adPlacementName = Lower(placement);
    metrica->ReportAdRevenue(revenue);
  }
}

void AnalyticsManager::ReportRevenue_Admob(const sdk::AdValue* admobAd, const AdImpressionData& data) {
  if (!admobAd) return;
  // The network's own conversion: micro-units to units in single precision.
  const float units = static_cast<float>(admobAd->valueMicros) / 1000000.0f;
  const std::string formatName = ToString(data.Format);
  // The unit name joins format and unit id, so units of different formats stay apart in the
  // reports. The bare id still goes separately to AppMetrica.
  const std::string unitName = formatName + "_" + data.AdUnit;
  ReportRevenue(static_cast<double>(units), "Admob", "Admob_Native", unitName, "Admob_" + formatName,
                admobAd->currencyCode, "admob_sdk", data.AdUnit, data.Format);
}

void AnalyticsManager::ReportRevenue_Applovin(const sdk::MaxAdInfo* maxAd, AdFormat format) {
  if (!maxAd) return;
  const std::string formatName = ToString(format);
  const std::string unitName = formatName + "_" + maxAd->adUnitIdentifier;
  // The revenue is passed on without the division by a million that the other network's
  // micro-units need. The source is the network named in the ad record, not the mediation
  // platform.
  ReportRevenue(maxAd->revenue, "AppLovin", maxAd->networkName, unitName, "Applovin_" + formatName, "USD",
                "applovin_max_sdk", maxAd->adUnitIdentifier, format);
}
