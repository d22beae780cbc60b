// The ads manager's lifetime: the one live instance that survives scene loads, what it sets up when it
// is created and started, and what it leaves behind when destroyed. The manager's other jobs live in
// ads_manager_<job>.cpp beside this file: startup, pacing, fullscreen, banners, consent, config. Also
// the link through which the small ad utilities reach whichever manager is live.
#include "ads/ads_manager.h"

#include "ads/ad_constants.h"
#include "ads/ad_network_applovin.h"
#include "ads/monetization_debugger.h"
#include "ads/thread_dispatcher.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/render/screen.h"

namespace {

// Main thread only; the networks' threads reach the manager through its guard.
AdsManager* gInstance = nullptr;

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
                                            static_cast<float>(engine::Screen::height()), *servicesLink_);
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
}

// ---------------------------------------------------------------- the live manager's link

bool LiveAdsManagerLink::ShowRewarded(std::function<void()> reward, const std::string& placement) {
  AdsManager* m = AdsManager::Instance();
  return m && m->ShowRewarded(std::move(reward), placement);
}

void LiveAdsManagerLink::ShowInterstitial(const std::string& placement, bool staticAd) {
  if (AdsManager* m = AdsManager::Instance()) m->ShowInterstitial(placement, staticAd);
}

void LiveAdsManagerLink::ShowAppOpen() {
  if (AdsManager* m = AdsManager::Instance()) m->ShowAppOpen();
}

void LiveAdsManagerLink::SetAppOpenAutoShow(bool value) {
  if (AdsManager* m = AdsManager::Instance()) m->SetAppOpenAutoShow(value);
}

void LiveAdsManagerLink::ShowBanner() {
  if (AdsManager* m = AdsManager::Instance()) m->ShowBanner();
}

void LiveAdsManagerLink::HideBanner() {
  if (AdsManager* m = AdsManager::Instance()) m->HideBanner();
}

void LiveAdsManagerLink::DestroyBanner() {
  if (AdsManager* m = AdsManager::Instance()) m->DestroyBanner();
}

void LiveAdsManagerLink::ShowMREC() {
  if (AdsManager* m = AdsManager::Instance()) m->ShowMREC();
}

void LiveAdsManagerLink::HideMrec() {
  if (AdsManager* m = AdsManager::Instance(); m && m->Applovin) m->Applovin->HideMrec();
}

void LiveAdsManagerLink::DestroyMrec() {
  if (AdsManager* m = AdsManager::Instance(); m && m->Applovin) m->Applovin->DestroyMrec();
}

void LiveAdsManagerLink::VisitPrivacyPolicy() {
  if (AdsManager* m = AdsManager::Instance()) m->VisitPrivacyPolicy();
}

void LiveAdsManagerLink::ShowFakeReviewPanel() {
  if (AdsManager* m = AdsManager::Instance()) m->GetUserFeedback();
}

bool LiveAdsManagerLink::UseAdmobAppopen() {
  AdsManager* m = AdsManager::Instance();
  return m && m->UseAdmobAppopen;
}
