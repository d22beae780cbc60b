// The single entry point of the advertising layer. It lives on a scene object of the first scene that
// survives scene loads and is reached through Instance(). It paces interstitial, rewarded and app-open
// requests with three timers (interstitial and app-open on the game clock, rewarded on the real clock),
// routes each request to the mediation network first and the direct network second, keeps one banner
// on screen from either network (plus the mediation MREC), runs the start-up of the services layer and
// hands consent to the ad and analytics services. Its definitions are split by job: ads_manager.cpp
// (lifetime), ads_manager_startup.cpp, ads_manager_pacing.cpp, ads_manager_fullscreen.cpp,
// ads_manager_banners.cpp, ads_manager_consent.cpp and ads_manager_config.cpp.
//
// Everything runs on the main thread, except the few members named "any thread" below, which the
// networks' listeners use directly from their own threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_types.h"
#include "ads/ads_links.h"
#include "ads/ads_remote_settings.h"
#include "ads/sdk_thread_guard.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

class AdNetworkAdmob;
class AdNetworkAppLovin;
class InternetPanelManager;
class InAppReviewManager;

namespace sdk {
struct ServiceSettings;
}

class AdsManager final : public engine::Component {
 public:
  static constexpr const char* Version = "4.1.0";
  static constexpr const char* Release_Date = "October 01, 2024";
  static constexpr const char* kFirstLaunchKey = "FirstLaunch";
  static constexpr const char* kAppVersionKey = "AppVersion";

  // The live manager, or null.
  static AdsManager* Instance();

  // ---- designer-set, unless marked as state ----
  bool ShowAppopenOnLoad = true;
  bool IsForFamily = false;
  bool TestAds = false;
  // State: InitializeSDKs has run.
  bool Initialized = false;
  engine::Ref<AdNetworkAdmob> Admob;
  engine::Ref<AdNetworkAppLovin> Applovin;
  engine::Ref<InternetPanelManager> InternetPanel;
  engine::Ref<InAppReviewManager> InAppReview;
  std::string AppID;
  std::string BannerID, InterstitialID, RewardedID, AppOpenID;
  std::string MaxSDKKey;
  std::string MaxBanner, MaxMrec, MaxInterstitial, MaxRewarded, MaxAppopen;
  engine::Color BannerBgColor{0, 0, 0, 1};
  BannerWidth BannerSize = BannerWidth::Full;
  MaxAdPosition BannerPos = MaxAdPosition::BottomCenter;
  MaxAdPosition MrecPos = MaxAdPosition::BottomCenter;
  std::string PrivacyPolicy;
  AdsRemoteSettings DefaultAdsSettings;

  // ---- state ----
  bool BannerWasActive = false;
  bool MrecWasActive = false;
  bool UseAdmobCollapsible = false;
  bool UseAdmobAppopen = false;
  bool UseAdmobSDK = false;
  // The reward callback of the rewarded ad now being shown.
  std::function<void()> OnRewardComplete;
  // No interstitial before this moment (game clock).
  float InterstitialTimer = 0;
  // No rewarded request before this moment (real clock).
  float RewardedTimer = 0;
  // No app-open ad from ShowAppOpen before this moment (game clock). Any thread (banner clicks).
  std::atomic<float> AppOpenTimer{0};
  std::int32_t NextAppOpenDelay = 5;

  // The application's version string, compared with the stored "AppVersion" (set by the application).
  static inline std::string ApplicationVersion;

  // A banner is wanted on screen.
  bool BannerStatus() const { return bannerStatus_; }
  // What the mediation adapter runs on the main thread when its banner loads or fails to load.
  const std::function<void()>& OnMaxBannerLoaded() const { return onMaxBannerLoaded_; }
  const std::function<void()>& OnMaxBannerFailed() const { return onMaxBannerFailed_; }

  // Fills the ad-unit identifiers, keys and the privacy-policy address from the build's settings.
  void ApplyServiceSettings(const sdk::ServiceSettings& settings);
  // Reads the designer-set flags, positions, colours and default ad settings from a JSON text
  // (assets/config/ads.json); each bad member is one error naming it, the rest still applies.
  std::vector<std::string> ApplyConfigJson(std::string_view text, std::string_view origin);

  // ---- start-up ----
  void InitializeSDKs();

  // ---- full-screen ads ----
  void ShowInterstitial(const std::string& placementName, bool staticAd);
  bool ShowRewarded(std::function<void()> UserReward, const std::string& placementName);
  void InvokeReward();
  void ShowAppOpen();
  // The mediation SDK's application-state event; false means back in the foreground. Any thread.
  void OnAppStateChanged(bool state);
  void SetAppOpenAutoShow(bool value);
  void ExtendInterstitialTime();
  void ResetInterstitialTime();
  void ExtendRewardedTime();
  void ExtendAppOpenTime();
  bool HasInterstitial();
  bool HasRewarded();
  bool IsLoadingCollapsible();
  bool isTablet();

  // ---- settings and consent ----
  static AdsRemoteSettings& RemoteSettings();
  static void RemoteSettings(const AdsRemoteSettings& value);
  static void ApplyConsentSettings();
  void VisitPrivacyPolicy();
  void GetUserFeedback();
  void ShowInternetPanel(bool value);
  static std::optional<std::string> GetAdvertisingID();

  // ---- banner and MREC ----
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void RepositionBanner(MaxAdPosition pos);
  void ShowMREC();
  void HideMREC();
  void DestroyMREC();
  void RepositionMREC(MaxAdPosition pos);
  void HideAllBanners();
  void ResumeAllBanners();
  AdmobAdPosition AdmobBannerPos() const;
  AdmobAdPosition AdmobMrecPos() const;
  static AdmobAdPosition ToAdmobPosition(MaxAdPosition pos);

  // ---- clocks and gates ----
  // The engine's scaled and unscaled time since start.
  double GameClock() const;
  double RealClock() const;
  bool ReadyForNextInterstitial() const;
  bool ReadyForNextRewarded() const;
  bool ReadyForNextAppOpen() const;
  // AppOpenTimer = game clock + NextAppOpenDelay, from any thread (the networks' click listeners). The
  // game clock read off the main thread is the one of the last frame.
  void ExtendAppOpenTimeAnyThread();

  // The services the manager's own helpers reach (the first start's hidden log switch); set before the
  // manager wakes. None by default.
  void SetServicesLink(AdsServicesLink& services) { servicesLink_ = &services; }

  using SdkHandle = SdkThreadGuard<AdsManager>::Handle;
  SdkHandle sdkHandle() const { return guard_.handle(); }

  ~AdsManager() override;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine Initialize_Routine();
  engine::Routine WaitForInternet();
  void InitializeAdmob();
  void InitializeMax();
  void ReportAnalytics();
  bool isFirstLaunch();
  void MaxBannerLoaded();
  void MaxBannerFailed();
  void ShowToast(const std::string& message, bool isLong);
  void PublishClock();

  bool bannerStatus_ = false;
  bool isInstance_ = false;
  std::function<void()> onMaxBannerLoaded_;
  std::function<void()> onMaxBannerFailed_;
  std::atomic<double> gameClock_{0};
  AdsServicesLink* servicesLink_ = &AdsServicesLink::None();
  SdkThreadGuard<AdsManager> guard_{this};
};

// The link to whichever ads manager is live at the time of a call (AdsManager::Instance()); while none
// is, it acts as the Null link.
class LiveAdsManagerLink final : public AdsManagerLink {
 public:
  bool ShowRewarded(std::function<void()> reward, const std::string& placement) override;
  void ShowInterstitial(const std::string& placement, bool staticAd) override;
  void ShowAppOpen() override;
  void SetAppOpenAutoShow(bool value) override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void ShowMREC() override;
  void HideMrec() override;
  void DestroyMrec() override;
  void VisitPrivacyPolicy() override;
  void ShowFakeReviewPanel() override;
  bool UseAdmobAppopen() override;
};
