// The ads manager's lifetime: the one live instance that survives scene loads, what it sets up when it
// is created and started, and what it leaves behind when destroyed. The manager's other jobs live in
// ads_manager_<job>.cpp beside this file: startup, pacing, fullscreen, banners, consent, config.
#include "ads/ads_manager.h"

#include "ads/ad_constants.h"
#include "ads/ad_network_applovin.h"
#include "ads/ads_links.h"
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
