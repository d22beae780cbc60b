/*
 * Runs the mediation SDK's banner, MREC, interstitial, rewarded and app-open ads. Start-up copies
 * the unit ids, subscribes to the SDK and starts it; the ready event then handles consent before
 * setting up each format. Events belong to a format, not to a single ad, so handlers are added
 * once and kept as lists of removers, grouped so that a banner or MREC can take its own handlers
 * down. Most handlers queue their work to the main thread; those that must decide at once use
 * guard handles and flags. Closed full-screen ads load their successors.
 */
#include "ads/ad_network_applovin.h"

#include "ads/ad_constants.h"
#include "ads/ad_network_admob.h"
#include "ads/ads_manager.h"
#include "ads/ads_services.h"
#include "ads/monetization_logger.h"
#include "ads/thread_dispatcher.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/services.h"

namespace {

// Names for the delayed loads; the rewarded one serves both the first load and the retry after a
// failure.
constexpr const char* kRequestInterstitial = "RequestInterstitial";
constexpr const char* kRequestRewardedAd = "RequestRewardedAd";

// Subscribes `fn` to `event` of `sdk` and records how to remove it again. The recorded remover keeps the
// SDK object alive, so the event it refers to is still there when it runs.
template <class Event, class Fn>
void Subscribe(std::vector<std::function<void()>>& list, const std::shared_ptr<sdk::MediationAds>& sdk,
               Event& event, Fn fn) {
  // The handler is moved into the event, so this id is what remains for removing it.
  const sdk::SubscriptionId id = event.Add(std::move(fn));
  list.push_back([sdk, &event, id] { event.Remove(id); });
}

// Runs fn(adapter) on the main thread if the adapter still exists then.
template <class F>
void Queue(engine::Ref<AdNetworkAppLovin> self, F fn) {
  // The adapter is looked up when the job runs, so an event that arrived shortly before its
  // destruction has no effect.
  ThreadDispatcher::Enqueue([self, fn = std::move(fn)]() mutable {
    if (AdNetworkAppLovin* adapter = self.get()) fn(*adapter);
  });
}

}  // namespace

AdNetworkAppLovin::~AdNetworkAppLovin() {
  // The guard goes first, so handlers that use a handle are cut off before the subscriptions are
  // taken apart. If OnDestroy has already run, the lists are empty and the app-open id is 0, so
  // nothing is removed twice.
  guard_.Clear();
  UnsubscribeAll();
}

// Drops just the SDK-ready and application-state handlers; the ad handlers stay. Before the SDK is
// ready nothing is removed, since the ready event is still needed to finish start-up.
void AdNetworkAppLovin::OnDisable() {
  if (!isInitialized) return;
  Unsubscribe(lifecycleSubs_);
}

void AdNetworkAppLovin::OnDestroy() {
  guard_.Clear();
  UnsubscribeAll();
}

void AdNetworkAppLovin::Unsubscribe(std::vector<std::function<void()>>& subscriptions) {
  for (auto& remove : subscriptions) remove();
  // Besides making a second call do nothing, this releases the SDK pointers held by the removers.
  subscriptions.clear();
}

void AdNetworkAppLovin::UnsubscribeAll() {
  Unsubscribe(bannerSubs_);
  Unsubscribe(mrecSubs_);
  Unsubscribe(fullScreenSubs_);
  Unsubscribe(lifecycleSubs_);
  // This id is kept outside the lists because its handler can also remove itself on the SDK's
  // thread. The exchange gives the id to just one of the two sides, and 0 means there is nothing
  // to remove.
  if (sdk_)
    if (const sdk::SubscriptionId id = appOpenLoadedId_.exchange(0)) sdk_->appOpen.loaded.Remove(id);
}

// ---------------------------------------------------------------- start-up

void AdNetworkAppLovin::Initialize() {
  MonetizationLogger::Log("Initializing Applovin...");
  engine::Log::Error("Max initialize");
  AdsManager* manager = AdsManager::Instance();
  sdk_ = sdk::Services::Get().mediation;
  // Leaving here keeps isInitialized false, and with it the Has methods answer false.
  if (!manager || !sdk_) {
    engine::Log::Error(!sdk_ ? "Applovin: no mediation SDK installed" : "Applovin: no ads manager");
    return;
  }
  // Must be set before the subscriptions, because the state and click handlers copy *manager_.
  manager_ = manager->sdkHandle();
  // Lets the app-open loaded handler read the collapsible flag from the SDK's thread. Without a
  // direct adapter it stays empty, which counts as no collapsible banner.
  if (manager->Admob) admob_ = manager->Admob->sdkHandle();

  // In test mode this device is registered as a test device before the SDK starts; without an
  // advertising id the step is skipped.
  if (manager->TestAds)
    if (std::optional<std::string> id = AdsManager::GetAdvertisingID())
      sdk_->SetTestDeviceAdvertisingIds({*id});

  engine::Ref<AdNetworkAppLovin> self(this);
  // Subscribed before InitializeSdk, so the ready event cannot be missed.
  Subscribe(lifecycleSubs_, sdk_, sdk_->sdkInitialized, [self](const sdk::MaxSdkConfiguration&) {
    Queue(self, [](AdNetworkAppLovin& a) { a.OnSdkInitialized(); });
  });
  // Passed on directly through the manager's handle, so a state change does not wait for the
  // dispatcher.
  Subscribe(lifecycleSubs_, sdk_, sdk_->applicationStateChanged, [m = *manager_](bool state) {
    m.With([state](AdsManager& mgr) { mgr.OnAppStateChanged(state); });
  });

  // Copied before the SDK starts, because the setup that follows the ready event reads them. An
  // empty id switches its format off.
  RewardedID = manager->MaxRewarded;
  InterstitialID = manager->MaxInterstitial;
  AppopenID = manager->MaxAppopen;
  BannerID = manager->MaxBanner;
  MrecID = manager->MaxMrec;

  sdk_->SetVerboseLogging(AdConstants::UseLogs());
  sdk_->InitializeSdk();
}

void AdNetworkAppLovin::OnSdkInitialized() {
  // A second ready event would subscribe the full-screen handlers again, and each reward would
  // then be granted twice.
  if (isInitialized) return;
  isInitialized = true;
  // Consent comes before the format setup, because the first ad loads start from there.
  ads_services::GatherConsent();
  AdsManager::ApplyConsentSettings();
  InitializeRewardedAds();
  InitializeInterstitialAds();
  InitializeBannerAds();
  InitializeMrecAds();
  AdsManager* manager = AdsManager::Instance();
  // Family apps get no app-open handlers and no first load.
  if (!manager || !manager->IsForFamily) InitializeAppOpenAds();
  ads_services::ReportCustomEvent(AnalyticsType::Monetization,
                                  {"PersonalizedAds", ads_services::isPersonalized() ? "True" : "False"});
}

// ---------------------------------------------------------------- banner

void AdNetworkAppLovin::InitializeBannerAds() {
  AdsManager* manager = AdsManager::Instance();
  // The bannerCreated test prevents double subscription, since HasBanner calls this again whenever
  // no banner exists, for instance after DestroyBanner.
  if (!sdk_ || !manager || BannerID.empty() || bannerCreated) return;
  engine::Ref<AdNetworkAppLovin> self(this);
  // Listeners first: with a fast network the first load can answer before the next line runs.
  Subscribe(bannerSubs_, sdk_, sdk_->banner.loaded, [self](const std::string&, const sdk::MaxAdInfo&) {
    Queue(self, [](AdNetworkAppLovin& a) {
      // Set before the manager's callback runs, so that HasBanner already answers true inside it.
      a.bannerLoaded = true;
      // The getter returns a callable that may be empty, hence the test before the second pair of
      // parentheses.
      if (AdsManager* m = AdsManager::Instance(); m && m->OnMaxBannerLoaded()) m->OnMaxBannerLoaded()();
    });
  });
  Subscribe(bannerSubs_, sdk_, sdk_->banner.loadFailed, [self](const std::string&, const sdk::MaxErrorInfo&) {
    Queue(self, [](AdNetworkAppLovin& a) {
      // A failed refresh counts too: HasBanner answers false until the next successful load.
      a.bannerLoaded = false;
      if (AdsManager* m = AdsManager::Instance(); m && m->OnMaxBannerFailed()) m->OnMaxBannerFailed()();
    });
  });
  Subscribe(
      bannerSubs_, sdk_, sdk_->banner.revenuePaid, [self](const std::string&, const sdk::MaxAdInfo& info) {
        // The ad info is copied into the job, because the job runs after the SDK's callback has
        // returned.
        Queue(self,
              [info](AdNetworkAppLovin&) { ads_services::ReportRevenue_Applovin(info, AdFormat::Banner); });
      });
  Subscribe(bannerSubs_, sdk_, sdk_->banner.clicked,
            [m = *manager_](const std::string&, const sdk::MaxAdInfo&) {
              m.With([](AdsManager& mgr) { mgr.ExtendAppOpenTimeAnyThread(); });
            });

  sdk_->CreateBanner(BannerID, manager->BannerPos);
  sdk_->StartBannerAutoRefresh(BannerID);
  sdk_->SetBannerExtraParameter(BannerID, "adaptive_banner", "true");
  // The refresh rate is read here once per created banner, so a changed remote setting applies
  // when the banner is next created.
  sdk_->SetBannerExtraParameter(BannerID, "ad_refresh_seconds",
                                std::to_string(AdsManager::RemoteSettings().BannerRefreshRate));
  const engine::Color c = manager->BannerBgColor;
  sdk_->SetBannerBackgroundColor(BannerID, {c.r, c.g, c.b, c.a});
  bannerCreated = true;
}

// Creates the banner on demand: the call that starts it answers false, and later calls answer true
// once the loaded event has been handled.
bool AdNetworkAppLovin::HasBanner() {
  if (bannerCreated) return bannerLoaded;
  if (isInitialized) InitializeBannerAds();
  return false;
}

void AdNetworkAppLovin::ShowBanner() {
  if (sdk_ && !BannerID.empty()) sdk_->ShowBanner(BannerID);
}

void AdNetworkAppLovin::HideBanner() {
  if (isInitialized && bannerCreated) sdk_->HideBanner(BannerID);
}

void AdNetworkAppLovin::DestroyBanner() {
  if (!isInitialized) return;
  bannerLoaded = false;
  if (!bannerCreated) return;
  bannerCreated = false;
  // Handlers go before the banner itself, so events raised while it is being destroyed do not
  // reach the manager. With bannerCreated cleared, the next HasBanner builds and subscribes anew.
  Unsubscribe(bannerSubs_);
  sdk_->DestroyBanner(BannerID);
}

void AdNetworkAppLovin::UpdateBannerPosition(MaxAdPosition pos) {
  if (isInitialized && bannerCreated) sdk_->UpdateBannerPosition(BannerID, pos);
}

// ---------------------------------------------------------------- MREC

void AdNetworkAppLovin::InitializeMrecAds() {
  AdsManager* manager = AdsManager::Instance();
  // Same rule as for the banner: one set of handlers per created MREC, and none without a unit id.
  if (!sdk_ || !manager || MrecID.empty() || mrecCreated) return;
  engine::Ref<AdNetworkAppLovin> self(this);
  Subscribe(mrecSubs_, sdk_, sdk_->mrec.loaded, [self](const std::string&, const sdk::MaxAdInfo&) {
    Queue(self, [](AdNetworkAppLovin& a) {
      a.mrecLoaded = true;
      // A job queued before DestroyMrec can run after it, and must not show or hide a unit that is
      // gone.
      if (!a.mrecCreated) return;
      // MrecStatus holds the wish at this moment, not at the time of the request: an ad that was
      // hidden while loading stays hidden when it arrives.
      if (a.MrecStatus)
        a.sdk_->ShowMRec(a.MrecID);
      else
        a.sdk_->HideMRec(a.MrecID);
    });
  });
  Subscribe(mrecSubs_, sdk_, sdk_->mrec.loadFailed, [self](const std::string&, const sdk::MaxErrorInfo&) {
    Queue(self, [](AdNetworkAppLovin& a) {
      // A failed MREC stays hidden, even after a later load, until it is asked for again.
      a.HideMrec();
      a.mrecLoaded = false;
    });
  });
  Subscribe(mrecSubs_, sdk_, sdk_->mrec.revenuePaid, [self](const std::string&, const sdk::MaxAdInfo& info) {
    Queue(self, [info](AdNetworkAppLovin&) { ads_services::ReportRevenue_Applovin(info, AdFormat::MRec); });
  });
  Subscribe(mrecSubs_, sdk_, sdk_->mrec.clicked, [m = *manager_](const std::string&, const sdk::MaxAdInfo&) {
    m.With([](AdsManager& mgr) { mgr.ExtendAppOpenTimeAnyThread(); });
  });

  sdk_->CreateMRec(MrecID, manager->MrecPos);
  sdk_->StartMRecAutoRefresh(MrecID);
  sdk_->SetMRecExtraParameter(MrecID, "ad_refresh_seconds",
                              std::to_string(AdsManager::RemoteSettings().MRecRefreshRate));
  mrecCreated = true;
}

// Asking counts as wanting. The wish is recorded first, so an MREC that is still loading appears
// by itself when its loaded event is handled, even though this call answered false.
bool AdNetworkAppLovin::HasMrec() {
  MrecStatus = true;
  if (mrecCreated) return mrecLoaded;
  if (isInitialized) InitializeMrecAds();
  return false;
}

void AdNetworkAppLovin::ShowMrec() {
  if (sdk_ && !MrecID.empty()) sdk_->ShowMRec(MrecID);
}

void AdNetworkAppLovin::HideMrec() {
  // Recorded even before the MREC exists, so that a load still under way ends hidden.
  MrecStatus = false;
  if (isInitialized && mrecCreated) sdk_->HideMRec(MrecID);
}

void AdNetworkAppLovin::DestroyMrec() {
  // The wish is dropped even before the SDK is ready; the rest applies only afterwards.
  MrecStatus = false;
  if (!isInitialized) return;
  mrecLoaded = false;
  if (!mrecCreated) return;
  mrecCreated = false;
  Unsubscribe(mrecSubs_);
  sdk_->DestroyMRec(MrecID);
}

void AdNetworkAppLovin::UpdateMrecPosition(MaxAdPosition pos) {
  if (isInitialized && mrecCreated) sdk_->UpdateMRecPosition(MrecID, pos);
}

// ---------------------------------------------------------------- interstitial

void AdNetworkAppLovin::InitializeInterstitialAds() {
  if (InterstitialID.empty()) return;
  engine::Ref<AdNetworkAppLovin> self(this);
  auto h = guard_.handle();
  // Each closed interstitial fetches the next one, so the caller need not ask.
  Subscribe(fullScreenSubs_, sdk_, sdk_->interstitial.hidden,
            [self](const std::string&, const sdk::MaxAdInfo&) {
              Queue(self, [](AdNetworkAppLovin& a) { a.RequestInterstitial(); });
            });
  Subscribe(fullScreenSubs_, sdk_, sdk_->interstitial.loadFailed,
            [self, h](const std::string&, const sdk::MaxErrorInfo&) {
              h.With([&](AdNetworkAppLovin& a) {
                bool allowed = true;
                // Allows one automatic retry. The first failure turns the flag from true to false
                // and schedules a reload; if that fails too, the exchange finds false and stops.
                // HasInterstitial sets the flag again once an ad is ready. A failed exchange
                // overwrites its expected value, so allowed is a new local for each event.
                if (!a.reqInterstitialOnFail.compare_exchange_strong(allowed, false)) return;
                Queue(self, [](AdNetworkAppLovin& adapter) {
                  // Scheduled from a queued job, so the delayed call is set up on the main thread
                  // and only if the adapter still exists.
                  adapter.Invoke(kRequestInterstitial, kRetryDelay,
                                 [&adapter] { adapter.RequestInterstitial(); });
                });
              });
            });
  Subscribe(fullScreenSubs_, sdk_, sdk_->interstitial.revenuePaid,
            [self](const std::string&, const sdk::MaxAdInfo& info) {
              Queue(self, [info](AdNetworkAppLovin&) {
                ads_services::ReportRevenue_Applovin(info, AdFormat::Interstitial);
              });
            });
  // The first load starts after the handlers are in place, so even a quick failure gets its retry.
  RequestInterstitial();
}

void AdNetworkAppLovin::RequestInterstitial() {
  if (sdk_ && !InterstitialID.empty()) sdk_->LoadInterstitial(InterstitialID);
}

bool AdNetworkAppLovin::HasInterstitial(bool doRequest) {
  if (!isInitialized || InterstitialID.empty()) return false;
  if (sdk_->IsInterstitialReady(InterstitialID)) {
    // A ready ad ends the run of failures and permits the next automatic retry.
    reqInterstitialOnFail = true;
    return true;
  }
  // A load started here does not change the answer; the caller has to ask again later.
  if (doRequest) RequestInterstitial();
  return false;
}

void AdNetworkAppLovin::ShowInterstitial() {
  if (sdk_ && !InterstitialID.empty()) sdk_->ShowInterstitial(InterstitialID);
}

// ---------------------------------------------------------------- rewarded

void AdNetworkAppLovin::InitializeRewardedAds() {
  if (RewardedID.empty()) return;
  engine::Ref<AdNetworkAppLovin> self(this);
  auto h = guard_.handle();
  // Closing only loads the next ad; the reward is granted by its own event further down.
  Subscribe(fullScreenSubs_, sdk_, sdk_->rewarded.hidden, [self](const std::string&, const sdk::MaxAdInfo&) {
    Queue(self, [](AdNetworkAppLovin& a) { a.RequestRewardedAd(); });
  });
  Subscribe(fullScreenSubs_, sdk_, sdk_->rewarded.loadFailed,
            [self, h](const std::string&, const sdk::MaxErrorInfo&) {
              h.With([&](AdNetworkAppLovin& a) {
                bool allowed = true;
                // Works like the interstitial retry but with its own flag, so a failure of one
                // format does not use up the other's retry.
                if (!a.reqRewardedOnFail.compare_exchange_strong(allowed, false)) return;
                Queue(self, [](AdNetworkAppLovin& adapter) {
                  adapter.Invoke(kRequestRewardedAd, kRetryDelay,
                                 [&adapter] { adapter.RequestRewardedAd(); });
                });
              });
            });
  Subscribe(fullScreenSubs_, sdk_, sdk_->rewarded.revenuePaid,
            [self](const std::string&, const sdk::MaxAdInfo& info) {
              Queue(self, [info](AdNetworkAppLovin&) {
                ads_services::ReportRevenue_Applovin(info, AdFormat::Rewarded);
              });
            });
  Subscribe(fullScreenSubs_, sdk_, sdk_->rewarded.rewardReceived,
            [self](const std::string&, const sdk::MaxReward&, const sdk::MaxAdInfo&) {
              Queue(self, [](AdNetworkAppLovin& a) { a.RunReward(); });
            });
  // An ad that cannot be displayed still grants its reward.
  Subscribe(fullScreenSubs_, sdk_, sdk_->rewarded.displayFailed,
            [self](const std::string&, const sdk::MaxErrorInfo&, const sdk::MaxAdInfo&) {
              Queue(self, [](AdNetworkAppLovin& a) { a.RunReward(); });
            });
  // Unlike the interstitial, the first rewarded load waits for kFirstRewardedDelay. A
  // HasRewarded(true) call in the meantime can start one earlier.
  Invoke(kRequestRewardedAd, kFirstRewardedDelay, [this] { RequestRewardedAd(); });
}

void AdNetworkAppLovin::RequestRewardedAd() {
  if (sdk_ && !RewardedID.empty()) sdk_->LoadRewardedAd(RewardedID);
}

bool AdNetworkAppLovin::HasRewarded(bool doRequest) {
  if (!isInitialized || RewardedID.empty()) return false;
  if (sdk_->IsRewardedAdReady(RewardedID)) {
    // Permits one more automatic retry, as HasInterstitial does for its format.
    reqRewardedOnFail = true;
    return true;
  }
  if (doRequest) RequestRewardedAd();
  return false;
}

void AdNetworkAppLovin::ShowRewardedAd() {
  if (sdk_ && !RewardedID.empty()) sdk_->ShowRewardedAd(RewardedID);
}

// Shared by the reward and display-failure events, so both grant through the manager in the same
// way.
void AdNetworkAppLovin::RunReward() {
  if (AdsManager* manager = AdsManager::Instance()) manager->InvokeReward();
}

// ---------------------------------------------------------------- app-open

void AdNetworkAppLovin::InitializeAppOpenAds() {
  if (AppopenID.empty()) return;
  engine::Ref<AdNetworkAppLovin> self(this);
  auto h = guard_.handle();
  // Added without Subscribe, because this handler removes itself once it has been used and needs
  // its id for that.
  appOpenLoadedId_ = sdk_->appOpen.loaded.Add([self, h](const std::string&, const sdk::MaxAdInfo&) {
    h.With([&](AdNetworkAppLovin& a) {
      bool showOnLoad = true;
      // While the flag is false a load passes by and the handler stays subscribed. The first load
      // that finds it true clears it, so one load at most leads to an automatic show.
      if (!a.ShowAppOpenOnLoad.compare_exchange_strong(showOnLoad, false)) return;
      // The chance is used up: later loads wait for a show request.
      if (const sdk::SubscriptionId id = a.appOpenLoadedId_.exchange(0)) a.sdk_->appOpen.loaded.Remove(id);
      // Read directly on the SDK's thread, which the atomic flag permits. When a collapsible
      // banner is active the ad is not shown, and the automatic show is used up all the same.
      bool collapsing = false;
      if (a.admob_)
        a.admob_->With([&](AdNetworkAdmob& admob) { collapsing = admob.IsLoadingCollapsible.load(); });
      if (!collapsing) Queue(self, [](AdNetworkAppLovin& adapter) { adapter.ShowAppOpen(); });
    });
  });
  Subscribe(fullScreenSubs_, sdk_, sdk_->appOpen.hidden, [self](const std::string&, const sdk::MaxAdInfo&) {
    Queue(self, [](AdNetworkAppLovin& a) {
      // The next ad is requested as soon as this one closes, so a later ShowAppOpen can find it
      // ready.
      a.sdk_->LoadAppOpenAd(a.AppopenID);
      a.m_IsShowingAppOpenAd = false;
      if (AdsManager* m = AdsManager::Instance()) m->ResumeAllBanners();
    });
  });
  // An app-open ad that cannot be displayed hid the banners for nothing: they come back at once, as
  // on the direct network; the next show request loads a new ad.
  Subscribe(fullScreenSubs_, sdk_, sdk_->appOpen.displayFailed,
            [self](const std::string&, const sdk::MaxErrorInfo&, const sdk::MaxAdInfo&) {
              Queue(self, [](AdNetworkAppLovin& a) {
                a.m_IsShowingAppOpenAd = false;
                if (AdsManager* m = AdsManager::Instance()) m->ResumeAllBanners();
              });
            });
  Subscribe(fullScreenSubs_, sdk_, sdk_->appOpen.displayed, [h](const std::string&, const sdk::MaxAdInfo&) {
    // Set straight from the event and not queued, so a ShowAppOpen that runs before the
    // dispatcher's next turn already sees the ad as showing.
    h.With([](AdNetworkAppLovin& a) { a.m_IsShowingAppOpenAd = true; });
  });
  Subscribe(fullScreenSubs_, sdk_, sdk_->appOpen.revenuePaid,
            [self](const std::string&, const sdk::MaxAdInfo& info) {
              Queue(self, [info](AdNetworkAppLovin&) {
                ads_services::ReportRevenue_Applovin(info, AdFormat::AppOpen);
              });
            });
  // Last step, after all the handlers: an ad that loads quickly can still be shown by the loaded
  // handler.
  sdk_->LoadAppOpenAd(AppopenID);
}

void AdNetworkAppLovin::ShowAppOpen() {
  if (!isInitialized || AppopenID.empty() || m_IsShowingAppOpenAd) return;
  // An ad that is not ready only starts a load, and the banners stay untouched. Nothing appears
  // until a later call, or until the loaded handler uses its one automatic show.
  if (!sdk_->IsAppOpenAdReady(AppopenID)) {
    sdk_->LoadAppOpenAd(AppopenID);
    return;
  }
  // The hidden and displayFailed handlers bring the banners back.
  if (AdsManager* manager = AdsManager::Instance()) manager->HideAllBanners();
  sdk_->ShowAppOpenAd(AppopenID);
}

// ---------------------------------------------------------------- device

bool AdNetworkAppLovin::IsTablet() {
  // The value -1 means not asked yet; 0 and 1 are the stored answer. Before Initialize has set
  // sdk_, the registered mediation service is asked instead. With neither, the answer is false but
  // is not stored, so a later call asks again.
  if (isTablet == -1) {
    sdk::MediationAds* sdk = sdk_ ? sdk_.get() : sdk::Services::Mediation();
    if (!sdk) return false;
    isTablet = sdk->IsTablet() ? 1 : 0;
  }
  return isTablet == 1;
}
