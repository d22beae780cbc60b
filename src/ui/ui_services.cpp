#include "ui/ui_services.h"

#include <utility>

#include "game/services_link.h"

UiServices& UiServices::Get() {
  static UiServices services;
  return services;
}

bool UiServices::ShowRewarded(std::function<void()> userReward, const std::string& placementName) {
  // ADS: the ads manager's ShowRewarded(UserReward, placementName), reached through the game flow's seam
  // so that a scene without an ads manager simply gets no reward.
  return ServicesLink::ShowRewarded(std::move(userReward), placementName);
}

void UiServices::ReportExtras(const std::vector<std::string>& data) {
  if (Get().reportExtras) Get().reportExtras(data);
}
