// The ads manager's start-up: the one-time initialisation of the services layer (analytics, the two ad
// networks, the review prompt), a step apart and only once the device is online, and the first-launch
// and version bookkeeping that goes with it.
#include "ads/ad_constants.h"
#include "ads/ad_network_admob.h"
#include "ads/ad_network_applovin.h"
#include "ads/ads_manager.h"
#include "ads/ads_services.h"
#include "ads/monetization_logger.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"

namespace {

constexpr float kStartUpStep = 1.0f;

std::string VersionText() {
  return std::string("Ads v") + AdsManager::Version;
}

}  // namespace

bool AdsManager::isFirstLaunch() {
  if (engine::Prefs::HasKey(kFirstLaunchKey)) return false;
  engine::Prefs::SetInt(kFirstLaunchKey, 1);
  return true;
}

void AdsManager::SetAppOpenAutoShow(bool value) {
  // On the very first start the adapters keep their default: no app-open ad on load.
  if (isFirstLaunch()) return;
  if (Applovin) Applovin->ShowAppOpenOnLoad = value;
  if (Admob) Admob->ShowAppOpenOnLoad = value;
}

void AdsManager::InitializeSDKs() {
  if (Initialized) {
    MonetizationLogger::LogError(VersionText() + " already Initialized");
    return;
  }
  Initialized = true;
  ads_services::InternetPanelInitialize(InternetPanel.get());
  StartRoutine(Initialize_Routine());
  MonetizationLogger::Log("Initializing " + VersionText());
}

engine::Routine AdsManager::WaitForInternet() {
  do {
    co_await engine::WaitRealSeconds{kStartUpStep};
  } while (!AdConstants::InternetAvailable());
}

engine::Routine AdsManager::Initialize_Routine() {
  if (!AdConstants::InternetAvailable()) co_await WaitForInternet();
  co_await engine::WaitRealSeconds{kStartUpStep};
  ads_services::FirebaseInitialize();
  co_await engine::WaitRealSeconds{kStartUpStep};
  InitializeAdmob();
  co_await engine::WaitRealSeconds{kStartUpStep};
  InitializeMax();
  co_await engine::WaitRealSeconds{kStartUpStep};
  ads_services::InAppReviewInitialize(InAppReview.get());
  co_await engine::WaitRealSeconds{kStartUpStep};
  ReportAnalytics();
}

void AdsManager::InitializeAdmob() {
  const AdsRemoteSettings& settings = RemoteSettings();
  // Copied once: later changes of the ad settings apply from the next run on.
  UseAdmobCollapsible = settings.UseAdmobCollapsible;
  UseAdmobAppopen = settings.UseAdmobAppopen;
  UseAdmobSDK = settings.UseAdmobSDK;
  // Exactly one network ever holds an app-open unit.
  if (UseAdmobAppopen)
    MaxAppopen.clear();
  else
    AppOpenID.clear();
  if (!UseAdmobSDK) {
    InterstitialID.clear();
    RewardedID.clear();
    if (!UseAdmobCollapsible) {
      BannerID.clear();
      if (!UseAdmobAppopen) return;
    }
  }
  if (Admob) Admob->Initialize();
}

void AdsManager::InitializeMax() {
  engine::Ref<AdsManager> self(this);
  onMaxBannerLoaded_ = [self] {
    if (AdsManager* m = self.get()) m->MaxBannerLoaded();
  };
  onMaxBannerFailed_ = [self] {
    if (AdsManager* m = self.get()) m->MaxBannerFailed();
  };
  if (Applovin) Applovin->Initialize();
}

void AdsManager::ReportAnalytics() {
  if (engine::Prefs::GetString(kAppVersionKey, "") == ApplicationVersion) return;
  engine::Prefs::SetString(kAppVersionKey, ApplicationVersion);
  ads_services::ReportCustomEvent(AnalyticsType::Monetization, {"Version", Version, Release_Date});
}
