// How the game flow reaches the ads manager, analytics, the remote interstitial values, the rating
// prompt and the browser. Those live in the services layer, which the game must run without (the ads
// manager may be absent), so the flow goes through this one seam; the scene composition fills it in
// from AdsManager::Instance and friends, and tests fill it with recorders. An empty entry means "not
// there": the call is skipped and AdsLive() answers false. The remote interstitial values are reached
// through RemoteInterstitialValue::instance unless an entry replaces them.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ServicesLink {
  // Whether a live ads manager exists right now.
  std::function<bool()> adsManagerLive;
  std::function<void()> showBanner;
  std::function<void(const std::string& placementName, bool staticAd)> showInterstitial;
  // Runs `userReward` at most once, when the reward is granted. True when a rewarded ad is shown.
  std::function<bool(std::function<void()> userReward, const std::string& placementName)> showRewarded;
  // The ads manager's InAppReview.ShowFakePanel().
  std::function<void()> showRatingPrompt;
  // RemoteInterstitialValue.instance.UpdateRemoteInterstitialValue().
  std::function<void()> updateRemoteInterstitialValue;
  // AnalyticsManager.ReportCustomEvent(GameData, data).
  std::function<void(const std::vector<std::string>& data)> reportGameData;
  // Opens an address in the system browser (http and https only, done by the platform).
  std::function<void(const std::string& url)> openUrl;
  // The application's package identifier (appended to the store-page address).
  std::function<std::string()> packageIdentifier;

  static ServicesLink& Get();

  // Guarded calls: each does nothing when its entry (or the ads manager) is missing.
  static bool AdsLive();
  static void ShowBanner();
  static void ShowInterstitial(const std::string& placementName, bool staticAd);
  static bool ShowRewarded(std::function<void()> userReward, const std::string& placementName);
  static void ShowRatingPrompt();
  static void UpdateRemoteInterstitialValue();
  static void ReportGameData(std::vector<std::string> data);
  static void OpenUrl(const std::string& url);
  static std::string PackageIdentifier();
};
