// Lets designers put a rewarded ad behind any button: the placement and the listeners of the reward
// are set on the component.
#pragma once

#include <string>

#include "ads/ads_links.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"

class RewardedAdAdapter final : public engine::Component {
 public:
  explicit RewardedAdAdapter(AdsManagerLink& ads) : ads_(ads) {}

  std::string PlacementName;
  engine::Event<> OnRewardComplete;

  void CallRewardedAd();

 private:
  AdsManagerLink& ads_;
};
