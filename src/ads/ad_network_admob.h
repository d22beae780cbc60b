// The direct network adapter. Four roles: the one collapsible banner of a run (asked for at the first
// banner request), the stand-in banner while no mediation banner has loaded, interstitial and rewarded
// ads as a second source after the mediation network, and, when the ad settings say so, all app-open
// ads. Its SDK's events arrive on the SDK's own thread and are moved to the main thread through the
// dispatcher. Lives on the ads manager's object.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ads/ad_network_base.h"
#include "ads/ad_types.h"
#include "ads/sdk_thread_guard.h"
#include "platform/sdk/direct_ads.h"

class AdNetworkAdmob final : public AdNetworkBase {
 public:
  // After the collapsible banner is done, the banner goes to the mediation network this much later.
  static constexpr float kHandOverDelay = 3;

  std::shared_ptr<sdk::BannerView> bannerView;
  std::shared_ptr<sdk::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::RewardedAd> rewardedAd;
  std::shared_ptr<sdk::AppOpenAd> appOpenAd;
  bool m_IsShowingAppOpenAd = false;
  // This adapter's banner is wanted visible.
  bool BannerStatus = false;
  bool LoadingAppOpen = false;
  bool ShowAppOpenOnLoad = false;
  // The current banner is the collapsible request and its handling is still active. Cleared on the
  // SDK's thread; read from the mediation SDK's thread too.
  std::atomic<bool> IsLoadingCollapsible{false};
  AdImpressionData bannerImp, mrecImp, interImp, rewardedImp, appOpenImp;
  std::string interAdUnitId, rewardAdUnitId;

  void Initialize() override;

  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void SetPosition(AdmobAdPosition pos);

  bool HasInterstitial(bool doRequest) override;
  void ShowInterstitial();
  bool HasRewarded(bool doRequest) override;
  void ShowRewardedAd();
  void RequestRewardedAd();
  void RequestAppOpenAd();
  void ShowAppOpen();

  // The extra parameters of every request: "npa" from the stored consent.
  static sdk::AdRequest NewAdRequest();

  using SdkHandle = SdkThreadGuard<AdNetworkAdmob>::Handle;
  SdkHandle sdkHandle() const { return guard_.handle(); }

  ~AdNetworkAdmob() override;

 protected:
  void OnDestroy() override;

 private:
  void RequestBanner();
  void RequestInterstitial();
  void HideBannerWithDelay();
  void OnBannerLoaded();
  void OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad, bool failed);
  void DropAppOpenAd();
  // The unit for a format: the ads manager's, or its published test unit in test mode; empty: none.
  std::string ChooseUnit(AdFormat format) const;

  std::shared_ptr<sdk::DirectAds> sdk_;
  SdkThreadGuard<AdNetworkAdmob> guard_{this};
};
