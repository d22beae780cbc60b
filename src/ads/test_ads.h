// The operations of the ad test screen's buttons.
#pragma once

#include <functional>
#include <string>

#include "ads/ads_links.h"
#include "platform/engine/core/component.h"

class TestAds final : public engine::Component {
 public:
  explicit TestAds(AdsManagerLink& ads) : ads_(ads) {}

  // The text of the reward counter label; `onRewardCounterChanged` lets the label follow it.
  std::string RewardCounter;
  std::function<void(const std::string&)> onRewardCounterChanged;
  int rewardCount = 0;

  void ShowInterstitial();
  void ShowRewarded();
  void ShowAppOpen();
  void BannerShow();
  void BannerHide();
  void BannerDestroy();
  void MrecShow();
  void MrecHide();
  void MrecDestroy();
  void ShowPrivacyPolicy();
  void ReloadScene();
  void ShowReviewPanel();

 private:
  AdsManagerLink& ads_;
};
