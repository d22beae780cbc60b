/*
 * Forwards rewarded-ad requests and extras reports to an installed override or, without one, to
 * the ads and analytics managers.
 */
#include "ui/ui_services.h"

#include <utility>

#include "ads/ads_manager.h"
#include "services/analytics_manager.h"

UiServices& UiServices::Get() {
  static UiServices services;
  return services;
}

bool UiServices::ShowRewarded(std::function<void()> userReward, const std::string& placementName) {
  if (Get().showRewarded) return Get().showRewarded(std::move(userReward), placementName);
  AdsManager* ads = AdsManager::Instance();
  // Without an ads manager this gives false and the reward callback is never run.
  return ads && ads->ShowRewarded(std::move(userReward), placementName);
}

void UiServices::ReportExtras(const std::vector<std::string>& data) {
  if (Get().reportExtras) return Get().reportExtras(data);
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, data);
}
