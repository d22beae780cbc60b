/*
 * Forwards calls from the ads code to the analytics, consent, Firebase, review, internet panel and
 * toast managers, so that callers need none of their headers. The functions keep no state of their
 * own. The placement name lives in AnalyticsManager: ShowInterstitial and ShowRewarded set it
 * before they start an ad, and it stays until the next call overwrites it.
 */
#include "ads/ads_services.h"

#include "services/analytics_manager.h"
#include "services/consent_manager.h"
#include "services/firebase_manager.h"
#include "services/in_app_review_manager.h"
#include "services/internet_panel_manager.h"
#include "services/mobile_toast.h"

namespace ads_services {

void SetPlacementName(const std::string& placement) {
  AnalyticsManager::PlacementName = placement;
}
// Returns a copy, so a later SetPlacementName does not change what the caller holds.
std::string PlacementName() {
  return AnalyticsManager::PlacementName;
}
void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
  AnalyticsManager::ReportCustomEvent(type, data);
}
void ReportRevenue_Applovin(const sdk::MaxAdInfo& maxAd, AdFormat format) {
  AnalyticsManager::ReportRevenue_Applovin(maxAd, format);
}
void ReportRevenue_Admob(const sdk::AdValue& admobAd, const AdImpressionData& data) {
  AnalyticsManager::ReportRevenue_Admob(admobAd, data);
}
void FirebaseInitialize() {
  FirebaseManager::Initialize();
}
void FirebaseUpdateConsentStatus() {
  FirebaseManager::UpdateConsentStatus();
}
void GatherConsent() {
  ConsentManager::GatherConsent();
}
bool isEurArea() {
  return ConsentManager::isEurArea();
}
bool isPersonalized() {
  return ConsentManager::isPersonalized();
}
// The manager passes the raw pointer of a reference that may be empty; null means there is no
// panel, and the call does nothing.
void InternetPanelInitialize(InternetPanelManager* panel) {
  if (panel) panel->Initialize();
}
void InternetPanelHide(InternetPanelManager* panel, bool internetStatus) {
  if (panel) panel->Hide(internetStatus);
}
void InAppReviewInitialize(InAppReviewManager* review) {
  if (review) review->Initialize();
}
void InAppReviewShowFakePanel(InAppReviewManager* review) {
  if (review) review->ShowFakePanel();
}
void ShowToast(const std::string& message, bool isLong) {
  MobileToast::Show(message, isLong);
}

}  // namespace ads_services
