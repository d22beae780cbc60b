// How the interface reaches the services layer: rewarded advertisements (skip level, reward dial, skin
// unlocks) through the ads manager when one lives, and analytics events of the "Extras" type (the
// low-memory report). Tests and tools may route either elsewhere by filling the entries.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct UiServices {
  // When set, used instead of the ads manager.
  std::function<bool(std::function<void()> userReward, const std::string& placementName)> showRewarded;
  // When set, used instead of AnalyticsManager.ReportCustomEvent(Extras, data).
  std::function<void(const std::vector<std::string>& data)> reportExtras;

  static UiServices& Get();

  // Asks for a rewarded advertisement; `userReward` runs at most once, when the reward is granted.
  // False when none was shown (no ads manager, no internet, nothing loaded, asked too soon).
  static bool ShowRewarded(std::function<void()> userReward, const std::string& placementName);
  static void ReportExtras(const std::vector<std::string>& data);
};
