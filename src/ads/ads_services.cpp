#include "ads/ads_services.h"

#include "ads/ads_links.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"

namespace ads_services {
namespace {
std::string& Placement() {
  static std::string placement = "none";
  return placement;
}
}  // namespace

void SetPlacementName(const std::string& placement) {
  Placement() = placement;
}
std::string PlacementName() {
  return Placement();
}
void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
  if (AdsServicesLink::ReportCustomEvent) AdsServicesLink::ReportCustomEvent(type, data);
}
void ReportRevenue_Applovin(const sdk::MaxAdInfo&, AdFormat) {}
void ReportRevenue_Admob(const sdk::AdValue&, const AdImpressionData&) {}
void FirebaseInitialize() {}
void FirebaseUpdateConsentStatus() {}
void GatherConsent() {}
bool isEurArea() {
  return engine::Prefs::GetInt("Consent_isEurArea", 0) == 1;
}
bool isPersonalized() {
  return engine::Prefs::GetInt("Consent_isPersonalized", 0) == 1;
}
void InternetPanelInitialize(InternetPanelManager*) {}
void InternetPanelHide(InternetPanelManager*, bool) {}
void InAppReviewInitialize(InAppReviewManager*) {}
void InAppReviewShowFakePanel(InAppReviewManager*) {}
void ShowToast(const std::string& message, bool isLong) {
  if (AdsServicesLink::ShowToast) {
    AdsServicesLink::ShowToast(message, isLong);
  } else if (android::AndroidBridge* bridge = android::Bridge::Current()) {
    if (auto result = bridge->ShowToast(message, isLong); !result)
      engine::Log::Error("Toast failed: " + result.error);
  }
}

}  // namespace ads_services
