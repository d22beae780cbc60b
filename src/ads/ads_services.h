// The calls the advertising layer makes into the services layer (analytics, Firebase, consent, the
// no-internet panel, the review prompt, toasts), gathered in one place so the ads code names each
// neighbour once. Main thread.
#pragma once

#include <string>
#include <vector>

#include "ads/ad_types.h"

class InternetPanelManager;
class InAppReviewManager;

namespace ads_services {

// AnalyticsManager.PlacementName.
void SetPlacementName(const std::string& placement);
std::string PlacementName();
void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
void ReportRevenue_Applovin(const sdk::MaxAdInfo& maxAd, AdFormat format);
void ReportRevenue_Admob(const sdk::AdValue& admobAd, const AdImpressionData& data);

// FirebaseManager.
void FirebaseInitialize();
void FirebaseUpdateConsentStatus();

// ConsentManager.
void GatherConsent();
bool isEurArea();
bool isPersonalized();

// InternetPanelManager / InAppReviewManager (skipped when missing).
void InternetPanelInitialize(InternetPanelManager* panel);
void InternetPanelHide(InternetPanelManager* panel, bool internetStatus);
void InAppReviewInitialize(InAppReviewManager* review);
void InAppReviewShowFakePanel(InAppReviewManager* review);

// MobileToast.Show.
void ShowToast(const std::string& message, bool isLong);

}  // namespace ads_services
