// How the interface reaches the services layer: rewarded advertisements (skip level, reward dial, skin
// unlocks) and analytics events of the "Extras" type (the low-memory report). Rewarded requests go
// through the game flow's services seam, which the scene composition fills from the ads manager; the
// analytics entry is filled the same way. An empty entry means the service is not there and the call
// does nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct UiServices {
  // AnalyticsManager.ReportCustomEvent(Extras, data).
  std::function<void(const std::vector<std::string>& data)> reportExtras;

  static UiServices& Get();

  // Asks the ads manager for a rewarded advertisement; `userReward` runs at most once, when the reward
  // is granted. False when there is no ads manager to ask.
  static bool ShowRewarded(std::function<void()> userReward, const std::string& placementName);
  static void ReportExtras(const std::vector<std::string>& data);
};
