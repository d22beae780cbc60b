#include "ads/ads_manager.h"

#include <nlohmann/json.hpp>

#include "ads/ad_constants.h"
#include "ads/ad_network_admob.h"
#include "ads/ad_network_applovin.h"
#include "ads/ads_links.h"
#include "ads/ads_services.h"
#include "ads/monetization_debugger.h"
#include "ads/monetization_logger.h"
#include "ads/thread_dispatcher.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/json/json_text.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/service_settings.h"
#include "platform/sdk/services.h"

namespace {

// Main thread only; the networks' threads reach the manager through its guard.
AdsManager* gInstance = nullptr;

constexpr float kRewardedPause = 1.5f;
constexpr float kStartUpStep = 1.0f;

std::string VersionText() {
  return std::string("Ads v") + AdsManager::Version;
}

}  // namespace

AdsManager* AdsManager::Instance() {
  return gInstance;
}

AdsManager::~AdsManager() {
  guard_.Clear();
  if (gInstance == this) gInstance = nullptr;
}

// ---------------------------------------------------------------- lifecycle

void AdsManager::OnCreate() {
  if (gInstance && gInstance != this) {
    world().Destroy(gameObject());
    return;
  }
  gInstance = this;
  isInstance_ = true;
  world().DontDestroyOnLoad(gameObject());
  engine::Log::SetEnabled(AdConstants::UseLogs());
  AdsRemoteSettings::SetDefaults(DefaultAdsSettings);
  PublishClock();
  LinkSlots();
}

void AdsManager::OnStart() {
  if (!isInstance_) return;
  ThreadDispatcher::Initialize();
  SetAppOpenAutoShow(ShowAppopenOnLoad);
  if (!AdConstants::PolicyAccepted()) {
    AdConstants::AcceptPolicy();
    world()
        .CreateObject(MonetizationDebugger::kObjectName)
        .AddComponent<MonetizationDebugger>(static_cast<float>(engine::Screen::width()),
                                            static_cast<float>(engine::Screen::height()));
  }
}

void AdsManager::OnUpdate() {
  PublishClock();
}

void AdsManager::OnDestroy() {
  if (!isInstance_) return;
  guard_.Clear();
  isInstance_ = false;
  if (gInstance == this) gInstance = nullptr;
  // The next reader of the ad settings reloads them from the store.
  AdsRemoteSettings::DropCache();
  AdsManagerLink::Clear();
}

void AdsManager::LinkSlots() {
  // The small ad utilities reach the manager through these.
  AdsManagerLink::ShowRewarded = [](std::function<void()> reward, const std::string& placement) {
    AdsManager* m = Instance();
    return m && m->ShowRewarded(std::move(reward), placement);
  };
  AdsManagerLink::ShowInterstitial = [](const std::string& placement, bool staticAd) {
    if (AdsManager* m = Instance()) m->ShowInterstitial(placement, staticAd);
  };
  AdsManagerLink::ShowAppOpen = [] {
    if (AdsManager* m = Instance()) m->ShowAppOpen();
  };
  AdsManagerLink::SetAppOpenAutoShow = [](bool value) {
    if (AdsManager* m = Instance()) m->SetAppOpenAutoShow(value);
  };
  AdsManagerLink::ShowBanner = [] {
    if (AdsManager* m = Instance()) m->ShowBanner();
  };
  AdsManagerLink::HideBanner = [] {
    if (AdsManager* m = Instance()) m->HideBanner();
  };
  AdsManagerLink::DestroyBanner = [] {
    if (AdsManager* m = Instance()) m->DestroyBanner();
  };
  AdsManagerLink::ShowMREC = [] {
    if (AdsManager* m = Instance()) m->ShowMREC();
  };
  AdsManagerLink::HideMrec = [] {
    if (AdsManager* m = Instance(); m && m->Applovin) m->Applovin->HideMrec();
  };
  AdsManagerLink::DestroyMrec = [] {
    if (AdsManager* m = Instance(); m && m->Applovin) m->Applovin->DestroyMrec();
  };
  AdsManagerLink::VisitPrivacyPolicy = [] {
    if (AdsManager* m = Instance()) m->VisitPrivacyPolicy();
  };
  AdsManagerLink::ShowFakeReviewPanel = [] {
    if (AdsManager* m = Instance()) m->GetUserFeedback();
  };
  AdsManagerLink::UseAdmobAppopen = [] {
    AdsManager* m = Instance();
    return m && m->UseAdmobAppopen;
  };
}

// ---------------------------------------------------------------- clocks

double AdsManager::GameClock() const {
  return world().time().time();
}

double AdsManager::RealClock() const {
  return world().time().unscaledTime();
}

void AdsManager::PublishClock() {
  gameClock_.store(GameClock(), std::memory_order_relaxed);
}

bool AdsManager::ReadyForNextInterstitial() const {
  return GameClock() > InterstitialTimer;
}

bool AdsManager::ReadyForNextRewarded() const {
  return RealClock() > RewardedTimer;
}

bool AdsManager::ReadyForNextAppOpen() const {
  return GameClock() > AppOpenTimer.load(std::memory_order_relaxed);
}

void AdsManager::ExtendInterstitialTime() {
  // Read each time: a changed delay applies from the next ad on.
  InterstitialTimer = static_cast<float>(GameClock() + RemoteSettings().NextInterstitialDelay);
}

void AdsManager::ResetInterstitialTime() {
  InterstitialTimer = 0;
}

void AdsManager::ExtendRewardedTime() {
  RewardedTimer = static_cast<float>(RealClock() + kRewardedPause);
}

void AdsManager::ExtendAppOpenTime() {
  PublishClock();
  AppOpenTimer.store(static_cast<float>(GameClock() + NextAppOpenDelay), std::memory_order_relaxed);
}

void AdsManager::ExtendAppOpenTimeAnyThread() {
  const double now = gameClock_.load(std::memory_order_relaxed);
  AppOpenTimer.store(static_cast<float>(now + NextAppOpenDelay), std::memory_order_relaxed);
}

// ---------------------------------------------------------------- start-up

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

// ---------------------------------------------------------------- full-screen ads

void AdsManager::ShowInterstitial(const std::string& placementName, bool staticAd) {
  ads_services::SetPlacementName(placementName);
  if (!ReadyForNextInterstitial()) return;
  if (!staticAd && Applovin && Applovin->HasInterstitial(true)) {
    ExtendAppOpenTime();
    ExtendInterstitialTime();
    Applovin->ShowInterstitial();
    return;
  }
  if (Admob && Admob->HasInterstitial(true)) {
    ExtendAppOpenTime();
    ExtendInterstitialTime();
    Admob->ShowInterstitial();
  }
}

bool AdsManager::ShowRewarded(std::function<void()> UserReward, const std::string& placementName) {
  if (!AdConstants::InternetAvailable()) {
    ShowToast("Sorry, No Internet Connection!", true);
    return false;
  }
  if (!ReadyForNextRewarded()) return false;
  OnRewardComplete = std::move(UserReward);
  ExtendRewardedTime();
  ads_services::SetPlacementName(placementName);
  if (Applovin && Applovin->HasRewarded(true)) {
    ExtendAppOpenTime();
    ExtendInterstitialTime();
    Applovin->ShowRewardedAd();
    return true;
  }
  if (Admob && Admob->HasRewarded(true)) {
    ExtendAppOpenTime();
    ExtendInterstitialTime();
    Admob->ShowRewardedAd();
    return true;
  }
  ShowToast("Video Ad not Available!", false);
  return false;
}

void AdsManager::InvokeReward() {
  // Taken out before it runs, so a reward that asks for the next rewarded ad keeps that one's callback.
  std::function<void()> reward = std::move(OnRewardComplete);
  OnRewardComplete = nullptr;
  if (reward) reward();
}

void AdsManager::ShowAppOpen() {
  if (IsForFamily) return;
  if (!ReadyForNextAppOpen()) return;
  ExtendAppOpenTime();
  if (UseAdmobAppopen) {
    if (Admob) Admob->ShowAppOpen();
  } else if (Applovin) {
    Applovin->ShowAppOpen();
  }
}

void AdsManager::OnAppStateChanged(bool state) {
  if (state) return;
  ThreadDispatcher::Enqueue([] {
    if (AdsManager* m = Instance()) m->ShowAppOpen();
  });
}

bool AdsManager::HasInterstitial() {
  if (!ReadyForNextInterstitial()) return false;
  return (Applovin && Applovin->HasInterstitial(false)) || (Admob && Admob->HasInterstitial(false));
}

bool AdsManager::HasRewarded() {
  return (Applovin && Applovin->HasRewarded(false)) || (Admob && Admob->HasRewarded(false));
}

bool AdsManager::IsLoadingCollapsible() {
  return Admob && Admob->IsLoadingCollapsible.load();
}

bool AdsManager::isTablet() {
  return Applovin && Applovin->IsTablet();
}

// ---------------------------------------------------------------- settings and consent

AdsRemoteSettings& AdsManager::RemoteSettings() {
  if (!AdsRemoteSettings::HasCache())
    if (AdsManager* m = Instance()) AdsRemoteSettings::SetDefaults(m->DefaultAdsSettings);
  return AdsRemoteSettings::Get();
}

void AdsManager::RemoteSettings(const AdsRemoteSettings& value) {
  AdsRemoteSettings::Set(value);
}

void AdsManager::ApplyConsentSettings() {
  const bool eea = ads_services::isEurArea();
  const bool personalized = ads_services::isPersonalized();
  sdk::AdjustThirdPartySharing sharing;
  sharing.AddGranularOption("google_dma", "eea", eea ? "1" : "0");
  sharing.AddGranularOption("google_dma", "ad_personalization", personalized ? "1" : "0");
  sharing.AddGranularOption("google_dma", "ad_user_data", personalized ? "1" : "0");
  if (sdk::Adjust* adjust = sdk::Services::AdjustSdk()) adjust->TrackThirdPartySharing(sharing);
  ads_services::FirebaseUpdateConsentStatus();
  if (sdk::MediationAds* max = sdk::Services::Mediation()) max->SetHasUserConsent(personalized);
  MonetizationLogger::Log("Applying Consent Settings...");
}

void AdsManager::VisitPrivacyPolicy() {
  ExtendAppOpenTime();
  if (PrivacyPolicy.empty()) {
    ShowToast("PrivacyPolicy is missing!", false);
    return;
  }
  android::AndroidBridge* bridge = android::Bridge::Current();
  if (!bridge) {
    engine::Log::Error("Privacy policy: no Android bridge to open it with");
    return;
  }
  if (auto result = bridge->OpenUrl(PrivacyPolicy); !result)
    engine::Log::Error("Privacy policy could not be opened: " + result.error);
}

void AdsManager::GetUserFeedback() {
  ads_services::InAppReviewShowFakePanel(InAppReview.get());
}

void AdsManager::ShowInternetPanel(bool value) {
  ads_services::InternetPanelHide(InternetPanel.get(), !value);
}

std::optional<std::string> AdsManager::GetAdvertisingID() {
  android::AndroidBridge* bridge = android::Bridge::Current();
  if (!bridge) return std::nullopt;
  return bridge->GetAdvertisingId();
}

void AdsManager::ShowToast(const std::string& message, bool isLong) {
  ads_services::ShowToast(message, isLong);
}

// ---------------------------------------------------------------- configuration

void AdsManager::ApplyServiceSettings(const sdk::ServiceSettings& settings) {
  AppID = settings.direct.appId;
  BannerID = settings.direct.banner;
  InterstitialID = settings.direct.interstitial;
  RewardedID = settings.direct.rewarded;
  AppOpenID = settings.direct.appOpen;
  MaxSDKKey = settings.mediation.sdkKey;
  MaxBanner = settings.mediation.banner;
  MaxMrec = settings.mediation.mrec;
  MaxInterstitial = settings.mediation.interstitial;
  MaxRewarded = settings.mediation.rewarded;
  MaxAppopen = settings.mediation.appOpen;
  PrivacyPolicy = settings.privacyPolicyUrl;
  AdConstants::SetAdmobTestUnits(settings.directTest);
}

namespace {

std::optional<MaxAdPosition> ParseMaxPosition(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i >= 0 && i <= 8) return static_cast<MaxAdPosition>(i);
    return std::nullopt;
  }
  if (!v.is_string()) return std::nullopt;
  for (int i = 0; i <= 8; ++i)
    if (v.get<std::string>() == sdk::ToString(static_cast<MaxAdPosition>(i)))
      return static_cast<MaxAdPosition>(i);
  return std::nullopt;
}

}  // namespace

std::vector<std::string> AdsManager::ApplyConfigJson(std::string_view text, std::string_view origin) {
  std::vector<std::string> errors;
  const std::string where(origin);
  nlohmann::json root = engine::ParseJsonText(text).value_or(nlohmann::json::value_t::discarded);
  if (root.is_discarded() || !root.is_object()) {
    errors.push_back(where + ": not a JSON object; the ads manager keeps its defaults");
    return errors;
  }
  auto bad = [&](const std::string& key, const std::string& why) {
    errors.push_back(where + ": '" + key + "' " + why + "; kept its default");
  };
  auto readBool = [&](const char* key, bool& out) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (it->is_boolean())
      out = it->get<bool>();
    else
      bad(key, "must be true or false");
  };
  readBool("ShowAppopenOnLoad", ShowAppopenOnLoad);
  readBool("IsForFamily", IsForFamily);
  readBool("TestAds", TestAds);
  for (auto [key, field] : {std::pair{"BannerPos", &BannerPos}, std::pair{"MrecPos", &MrecPos}}) {
    auto it = root.find(key);
    if (it == root.end()) continue;
    if (auto pos = ParseMaxPosition(*it))
      *field = *pos;
    else
      bad(key, "must be a position name (TopLeft ... BottomRight) or 0..8");
  }
  if (auto it = root.find("BannerSize"); it != root.end()) {
    if (*it == "Full")
      BannerSize = BannerWidth::Full;
    else if (*it == "Half")
      BannerSize = BannerWidth::Half;
    else
      bad("BannerSize", "must be \"Full\" or \"Half\"");
  }
  if (auto it = root.find("BannerBgColor"); it != root.end()) {
    bool ok = it->is_array() && it->size() == 4;
    if (ok)
      for (auto& c : *it) ok = ok && c.is_number();
    if (ok)
      BannerBgColor = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                       (*it)[3].get<float>()};
    else
      bad("BannerBgColor", "must be four numbers [r, g, b, a]");
  }
  if (auto it = root.find("NextAppOpenDelay"); it != root.end()) {
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= 3600)
      NextAppOpenDelay = it->get<std::int32_t>();
    else
      bad("NextAppOpenDelay", "must be whole seconds between 0 and 3600");
  }
  if (auto it = root.find("DefaultAdsSettings"); it != root.end()) {
    std::string why;
    if (auto settings = AdsRemoteSettings::FromJson(it->dump(), &why)) {
      DefaultAdsSettings = *settings;
      AdsRemoteSettings::SetDefaults(DefaultAdsSettings);
    } else {
      bad("DefaultAdsSettings", why);
    }
  }
  return errors;
}

// ---------------------------------------------------------------- banner and MREC

AdmobAdPosition AdsManager::ToAdmobPosition(MaxAdPosition pos) {
  switch (pos) {
    case MaxAdPosition::TopLeft:
      return AdmobAdPosition::TopLeft;
    case MaxAdPosition::TopCenter:
      return AdmobAdPosition::Top;
    case MaxAdPosition::TopRight:
      return AdmobAdPosition::TopRight;
    case MaxAdPosition::Centered:
    case MaxAdPosition::CenterLeft:
    case MaxAdPosition::CenterRight:
      return AdmobAdPosition::Center;
    case MaxAdPosition::BottomLeft:
      return AdmobAdPosition::BottomLeft;
    case MaxAdPosition::BottomCenter:
      return AdmobAdPosition::Bottom;
    case MaxAdPosition::BottomRight:
      return AdmobAdPosition::BottomRight;
  }
  return AdmobAdPosition::Center;
}

AdmobAdPosition AdsManager::AdmobBannerPos() const {
  return ToAdmobPosition(BannerPos);
}

AdmobAdPosition AdsManager::AdmobMrecPos() const {
  return ToAdmobPosition(MrecPos);
}

void AdsManager::ShowBanner() {
  engine::Log::Error("Max banner");
  bannerStatus_ = true;
  if (UseAdmobCollapsible && Admob) {
    // The run's one collapsible banner comes from the direct network, alone on screen: a mediation
    // banner put up while the direct network was not ready yet gives way to it.
    if (Admob->initialized()) {
      if (Applovin) Applovin->HideBanner();
      Admob->ShowBanner();
      return;
    }
    // Not ready yet: the direct network only records the wish, and a loaded mediation banner stands in
    // until a later request finds the direct network ready.
    Admob->ShowBanner();
    if (Applovin && Applovin->bannerCreated && Applovin->bannerLoaded) Applovin->ShowBanner();
    return;
  }
  if (Applovin) {
    if (Applovin->bannerCreated && Applovin->bannerLoaded) {
      Applovin->ShowBanner();
      engine::Log::Error("show Max banner");
      return;
    }
    if (!Applovin->bannerCreated && Applovin->initialized()) Applovin->InitializeBannerAds();
  }
  // The direct banner stands in until a mediation banner loads.
  if (Admob) Admob->ShowBanner();
  engine::Log::Error("show Max banner");
}

void AdsManager::MaxBannerLoaded() {
  if (IsLoadingCollapsible()) return;
  if (Admob) Admob->HideBanner();
  if (!Applovin) return;
  if (bannerStatus_)
    Applovin->ShowBanner();
  else
    Applovin->HideBanner();
}

void AdsManager::MaxBannerFailed() {
  if (IsLoadingCollapsible()) return;
  if (Applovin) Applovin->HideBanner();
  if (!Admob) return;
  if (bannerStatus_)
    Admob->ShowBanner();
  else
    Admob->HideBanner();
}

void AdsManager::HideBanner() {
  bannerStatus_ = false;
  if (Applovin) Applovin->HideBanner();
  if (Admob) Admob->HideBanner();
}

void AdsManager::DestroyBanner() {
  bannerStatus_ = false;
  if (Applovin) Applovin->DestroyBanner();
  if (Admob) Admob->DestroyBanner();
}

void AdsManager::RepositionBanner(MaxAdPosition pos) {
  if (pos == BannerPos) return;
  BannerPos = pos;
  if (Applovin) Applovin->UpdateBannerPosition(pos);
  if (Admob) Admob->SetPosition(ToAdmobPosition(pos));
}

void AdsManager::ShowMREC() {
  if (!Applovin) return;
  Applovin->MrecStatus = true;
  if (Applovin->mrecCreated) {
    // Not loaded yet: the adapter shows it when it loads.
    if (Applovin->mrecLoaded) Applovin->ShowMrec();
    return;
  }
  if (Applovin->initialized()) Applovin->InitializeMrecAds();
}

void AdsManager::HideMREC() {
  if (Applovin) Applovin->HideMrec();
}

void AdsManager::DestroyMREC() {
  if (Applovin) Applovin->DestroyMrec();
}

void AdsManager::RepositionMREC(MaxAdPosition pos) {
  if (pos == MrecPos) return;
  MrecPos = pos;
  if (Applovin) Applovin->UpdateMrecPosition(pos);
}

void AdsManager::HideAllBanners() {
  BannerWasActive = bannerStatus_;
  MrecWasActive = Applovin && Applovin->MrecStatus;
  HideBanner();
  HideMREC();
}

void AdsManager::ResumeAllBanners() {
  if (BannerWasActive) ShowBanner();
  if (MrecWasActive) ShowMREC();
}
