// The mediation network adapter: starts the mediation SDK, hands consent over once it is ready, owns
// the mediation ad units of all five formats, loads and reloads them, shows them on request, and turns
// the SDK's callbacks (on the SDK's own thread) into main-thread work through the dispatcher. Every
// paid impression goes to the analytics layer. Lives on the ads manager's object.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_network_base.h"
#include "ads/ad_types.h"
#include "ads/sdk_thread_guard.h"
#include "platform/sdk/mediation_ads.h"

class AdNetworkAdmob;
class AdsManager;

class AdNetworkAppLovin final : public AdNetworkBase {
 public:
  // Delays of the automatic loads, in seconds on the game clock (delayed calls by name).
  static constexpr float kRetryDelay = 2;
  static constexpr float kFirstRewardedDelay = 5;

  std::string BannerID, MrecID, InterstitialID, RewardedID, AppopenID;
  // An automatic retry after a failed load is still allowed. Written on the SDK's thread.
  std::atomic<bool> reqInterstitialOnFail{true};
  std::atomic<bool> reqRewardedOnFail{true};
  bool bannerCreated = false, bannerLoaded = false;
  bool mrecCreated = false, mrecLoaded = false;
  // The game wants the MREC visible.
  bool MrecStatus = false;
  // Show the first app-open ad as soon as it loads. Read and cleared on the SDK's thread.
  std::atomic<bool> ShowAppOpenOnLoad{false};
  std::atomic<bool> m_IsShowingAppOpenAd{false};
  // -1 not yet asked, 0 no, 1 yes.
  std::int32_t isTablet = -1;

  void Initialize() override;

  void InitializeBannerAds();
  bool HasBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void UpdateBannerPosition(MaxAdPosition pos);

  void InitializeMrecAds();
  bool HasMrec();
  void ShowMrec();
  void HideMrec();
  void DestroyMrec();
  void UpdateMrecPosition(MaxAdPosition pos);

  bool HasInterstitial(bool doRequest) override;
  void ShowInterstitial();
  bool HasRewarded(bool doRequest) override;
  void ShowRewardedAd();
  void ShowAppOpen();
  bool IsTablet();

  ~AdNetworkAppLovin() override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSdkInitialized();
  void InitializeRewardedAds();
  void InitializeInterstitialAds();
  void InitializeAppOpenAds();
  void RequestInterstitial();
  void RequestRewardedAd();
  void RunReward();
  static void Unsubscribe(std::vector<std::function<void()>>& subscriptions);
  void UnsubscribeAll();

  // The SDK as it was installed when this adapter started; kept alive while listeners are subscribed.
  std::shared_ptr<sdk::MediationAds> sdk_;
  // Each entry removes one listener.
  std::vector<std::function<void()>> bannerSubs_, mrecSubs_, fullScreenSubs_, lifecycleSubs_;
  std::atomic<sdk::SubscriptionId> appOpenLoadedId_{0};
  // The ads manager (app-open timer, application state) and the direct adapter (its collapsible
  // flag), as the SDK's thread reaches them.
  std::optional<SdkThreadGuard<AdsManager>::Handle> manager_;
  std::optional<SdkThreadGuard<AdNetworkAdmob>::Handle> admob_;
  SdkThreadGuard<AdNetworkAppLovin> guard_{this};
};
