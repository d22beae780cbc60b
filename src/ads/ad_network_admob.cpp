/*
 * Loads, shows and reloads the direct network's banner, interstitial, rewarded and app-open ads.
 * Start-up fetches the SDK, and its completion callback marks the adapter ready and starts the
 * first full-screen loads, while a banner waits for a show call. A request picks a unit, gives up
 * the previous ad, records impression data for revenue reports and hooks up the new ad's events.
 * Those events are mostly queued to the main thread, where a job whose adapter is gone does
 * nothing; the few that act at once go through thread guards. Closing a full-screen ad requests
 * its successor.
 */
#include "ads/ad_network_admob.h"

#include "ads/ad_constants.h"
#include "ads/ads_manager.h"
#include "ads/ads_services.h"
#include "ads/thread_dispatcher.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/services.h"

namespace {

constexpr const char* kHideBannerWithDelay = "HideBannerWithDelay";

// Runs fn(adapter) on the main thread if the adapter still exists then.
template <class F>
void Queue(engine::Ref<AdNetworkAdmob> self, F fn) {
  // The reference is resolved when the job runs, not when it is queued, so an adapter destroyed in
  // between turns the job into a no-op.
  ThreadDispatcher::Enqueue([self, fn = std::move(fn)]() mutable {
    if (AdNetworkAdmob* adapter = self.get()) fn(*adapter);
  });
}

template <class Ad>
void DestroyAd(std::shared_ptr<Ad>& ad) {
  // Resetting after Destroy lets a later null test mean that no ad is held.
  if (!ad) return;
  ad->Destroy();
  ad.reset();
}

}  // namespace

AdNetworkAdmob::~AdNetworkAdmob() {
  // Covers an object that goes away without OnDestroy having run.
  guard_.Clear();
}

void AdNetworkAdmob::OnDestroy() {
  guard_.Clear();
  // The delayed banner hand-over captures this adapter by raw pointer or reference, so it must not
  // outlive the object.
  CancelInvoke();
}

sdk::AdRequest AdNetworkAdmob::NewAdRequest() {
  sdk::AdRequest request;
  // "1" asks for non-personalized ads, the inverse of the consent answer. A new request is built
  // for each load, so changed consent applies from the next load on.
  request.extras["npa"] = ads_services::isPersonalized() ? "0" : "1";
  return request;
}

// An empty result tells the caller to load nothing. It covers a missing manager, a format without
// a test unit, and formats such as MRec that have no unit outside test mode.
std::string AdNetworkAdmob::ChooseUnit(AdFormat format) const {
  AdsManager* manager = AdsManager::Instance();
  if (!manager) return {};
  // Test mode uses the published test units, even for formats whose own unit was cleared at start-up.
  if (manager->TestAds) return AdConstants::GetAdmobTestID(format, manager->UseAdmobAppopen).value_or("");
  switch (format) {
    case AdFormat::Banner:
    // Outside test mode both banner kinds share one unit; what makes the banner collapsible is the
    // extra parameter added in RequestBanner.
    case AdFormat::CollapsibleBanner:
      return manager->BannerID;
    case AdFormat::Interstitial:
      return manager->InterstitialID;
    case AdFormat::Rewarded:
      return manager->RewardedID;
    case AdFormat::AppOpen:
      return manager->AppOpenID;
    default:
      return {};
  }
}

// ---------------------------------------------------------------- start-up

void AdNetworkAdmob::Initialize() {
  AdsManager* manager = AdsManager::Instance();
  sdk_ = sdk::Services::Get().direct;
  // Leaving here keeps isInitialized false, so the Has methods answer false and ShowBanner only
  // records the wish.
  if (!manager || !sdk_) {
    engine::Log::Error(!sdk_ ? "Admob: no direct ad SDK installed" : "Admob: no ads manager");
    return;
  }
  sdk_->SetiOSAppPauseOnBackground(true);
  sdk::RequestConfiguration configuration;
  configuration.tagForUnderAgeOfConsent =
      manager->IsForFamily ? sdk::TagForUnderAgeOfConsent::Yes : sdk::TagForUnderAgeOfConsent::No;
  // Set before Initialize, because the first loads start from its completion callback.
  sdk_->SetRequestConfiguration(configuration);
  // With this off, handlers cannot assume the main thread, which is why they go through Queue or a
  // guard handle.
  sdk_->SetRaiseAdEventsOnMainThread(false);
  engine::Ref<AdNetworkAdmob> self(this);
  sdk_->Initialize([self] {
    Queue(self, [](AdNetworkAdmob& a) {
      // A repeated completion callback must not start the first loads twice.
      if (a.isInitialized) return;
      a.isInitialized = true;
      a.RequestRewardedAd();
      a.RequestInterstitial();
      AdsManager* m = AdsManager::Instance();
      // A missing manager passes this test, but ChooseUnit then returns an empty unit and nothing
      // is loaded.
      if (!m || !m->IsForFamily) a.RequestAppOpenAd();
    });
  });
}

// ---------------------------------------------------------------- banner

void AdNetworkAdmob::ShowBanner() {
  BannerStatus = true;
  // Before the network is ready the wish is only recorded.
  if (!isInitialized) return;
  if (bannerView)
    bannerView->Show();
  else
    RequestBanner();
}

void AdNetworkAdmob::RequestBanner() {
  AdsManager* manager = AdsManager::Instance();
  if (!manager || !sdk_) return;
  // The flag takes over from the manager's setting, which is cleared once the request is prepared.
  // The flag stays true until the collapsible banner has closed, failed or been scheduled for
  // hand-over.
  IsLoadingCollapsible = manager->UseAdmobCollapsible;
  const std::string unit = ChooseUnit(IsLoadingCollapsible ? AdFormat::CollapsibleBanner : AdFormat::Banner);
  if (unit.empty()) {
    // Without a unit there is no collapsible banner to wait for: the mediation banner takes over, as
    // after a failed collapsible load (otherwise every banner request would keep coming back here).
    if (IsLoadingCollapsible.exchange(false)) {
      manager->UseAdmobCollapsible = false;
      engine::Ref<AdsManager> m(manager);
      ThreadDispatcher::Enqueue([m] {
        if (AdsManager* mgr = m.get()) mgr->ShowBanner();
      });
    }
    return;
  }
  // On a screen 411 dp wide, Half gives 320 and the other setting gives 411; the adaptive size
  // call derives the banner's size from that width.
  const int width = manager->BannerSize == BannerWidth::Half ? 320 : sdk_->ScreenWidthDp();
  const sdk::AdSize size = sdk_->CurrentOrientationAnchoredAdaptiveBannerAdSize(width);
  if (bannerView) {
    bannerView->Destroy();
    bannerView.reset();
  }
  // Replaced before the new view exists, so its paid events find the data of the unit they belong
  // to.
  bannerImp = AdImpressionData(unit, AdFormat::Banner);
  const AdmobAdPosition position = manager->AdmobBannerPos();
  bannerView = sdk_->CreateBannerView(unit, size, position);
  if (!bannerView) return;

  engine::Ref<AdNetworkAdmob> self(this);
  auto h = guard_.handle();
  // Events of a view that has since been replaced are dropped.
  const sdk::BannerView* view = bannerView.get();
  bannerView->fullScreenContentClosed.Add([self, h, view] {
    bool wasCollapsible = false;
    // The exchange reads and clears the flag in one step, so if a close and a failure arrive
    // together just one of them starts the hand-over. If the guard does not run the function,
    // wasCollapsible stays false and the event ends here.
    h.With([&](AdNetworkAdmob& a) { wasCollapsible = a.IsLoadingCollapsible.exchange(false); });
    if (!wasCollapsible) return;
    Queue(self, [view](AdNetworkAdmob& a) {
      if (a.bannerView.get() != view) return;
      a.bannerImp.Format = AdFormat::Banner;
      a.Invoke(kHideBannerWithDelay, kHandOverDelay, [&a] { a.HideBannerWithDelay(); });
    });
  });
  bannerView->loadFailed.Add([self, h](const sdk::AdError&) {
    bool wasCollapsible = false;
    // A plain banner that fails finds the flag already false and causes no switch to the mediation
    // network.
    h.With([&](AdNetworkAdmob& a) { wasCollapsible = a.IsLoadingCollapsible.exchange(false); });
    if (!wasCollapsible) return;
    // The collapsible banner failed: the banner goes to the mediation network at once.
    Queue(self, [](AdNetworkAdmob&) {
      if (AdsManager* m = AdsManager::Instance()) m->ShowBanner();
    });
  });
  bannerView->loaded.Add([self, view] {
    Queue(self, [view](AdNetworkAdmob& a) {
      if (a.bannerView.get() == view) a.OnBannerLoaded();
    });
  });
  // Goes through the manager's own guard handle instead of the dispatcher, so the click counts
  // without waiting for the main thread's next turn.
  bannerView->clicked.Add([manager = manager->sdkHandle()] {
    manager.With([](AdsManager& m) { m.ExtendAppOpenTimeAnyThread(); });
  });
  // bannerImp is read when the job runs, so the report carries the format set by then, for example
  // CollapsibleBanner once OnBannerLoaded has switched it.
  bannerView->paid.Add([self](const sdk::AdValue& value) {
    Queue(self, [value](AdNetworkAdmob& a) { ads_services::ReportRevenue_Admob(value, a.bannerImp); });
  });

  sdk::AdRequest request = NewAdRequest();
  if (IsLoadingCollapsible) {
    // Asked for once per run.
    manager->UseAdmobCollapsible = false;
    const std::string name = sdk::ToString(position);
    // A position name containing "Top" gives "top"; any other name gives "bottom".
    request.extras["collapsible"] = name.find("Top") != std::string::npos ? "top" : "bottom";
  }
  // Loading comes last, so the handlers are in place before the first event can arrive.
  bannerView->LoadAd(request);
}

// Runs for each load of the current view; the caller has matched the view, so bannerView is not
// null. On the first collapsible load Format is still Banner and becomes CollapsibleBanner. On the
// view's next load Format already has that value, so the flag is cleared and the hand-over is
// scheduled.
void AdNetworkAdmob::OnBannerLoaded() {
  if (!BannerStatus) {
    // HideBanner may have run while the ad was loading, and the late ad must not appear.
    bannerView->Hide();
    return;
  }
  if (!IsLoadingCollapsible) return;
  if (!bannerView->IsCollapsible() || bannerImp.Format == AdFormat::CollapsibleBanner) {
    // Not collapsible after all, or the view's next ad: the mediation banner takes over shortly.
    IsLoadingCollapsible = false;
    Invoke(kHideBannerWithDelay, kHandOverDelay, [this] { HideBannerWithDelay(); });
  } else {
    bannerImp.Format = AdFormat::CollapsibleBanner;
  }
}

void AdNetworkAdmob::HideBannerWithDelay() {
  AdsManager* manager = AdsManager::Instance();
  if (!manager || !manager->BannerStatus()) return;
  // Cleared before the mediation banner is asked for, so a later load of this view is hidden again
  // by OnBannerLoaded.
  BannerStatus = false;
  if (bannerView) bannerView->Hide();
  manager->ShowBanner();
}

// Keeps the view, so the next ShowBanner can show it without a new load; after DestroyBanner it
// has to request one.
void AdNetworkAdmob::HideBanner() {
  BannerStatus = false;
  if (bannerView) bannerView->Hide();
}

void AdNetworkAdmob::DestroyBanner() {
  BannerStatus = false;
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}

void AdNetworkAdmob::SetPosition(AdmobAdPosition pos) {
  if (bannerView) bannerView->SetPosition(pos);
}

// ---------------------------------------------------------------- interstitial

void AdNetworkAdmob::RequestInterstitial() {
  if (!sdk_) return;
  const std::string unit = ChooseUnit(AdFormat::Interstitial);
  interAdUnitId = unit;
  if (unit.empty()) return;
  // The field keeps the destroyed ad until a new one arrives; it reports that it cannot be shown.
  if (interstitialAd) interstitialAd->Destroy();
  interImp = AdImpressionData(unit, AdFormat::Interstitial);
  engine::Ref<AdNetworkAdmob> self(this);
  sdk_->LoadInterstitial(
      unit, NewAdRequest(),
      [self](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError> error) {
        Queue(self, [ad, error](AdNetworkAdmob& a) {
          // A failed load is not retried here; the next HasInterstitial(true) asks again.
          if (error || !ad) return;
          a.interstitialAd = ad;
          engine::Ref<AdNetworkAdmob> me(&a);
          ad->paid.Add([me](const sdk::AdValue& value) {
            Queue(me, [value](AdNetworkAdmob& x) { ads_services::ReportRevenue_Admob(value, x.interImp); });
          });
          ad->fullScreenContentClosed.Add(
              [me] { Queue(me, [](AdNetworkAdmob& x) { x.RequestInterstitial(); }); });
        });
      });
}

// Answers for this moment: a load started here still returns false, and a later call finds the ad.
bool AdNetworkAdmob::HasInterstitial(bool doRequest) {
  if (!isInitialized) return false;
  if (interstitialAd && interstitialAd->CanShowAd()) return true;
  if (doRequest) RequestInterstitial();
  return false;
}

void AdNetworkAdmob::ShowInterstitial() {
  if (interstitialAd) interstitialAd->Show();
}

// ---------------------------------------------------------------- rewarded

void AdNetworkAdmob::RequestRewardedAd() {
  if (!sdk_) return;
  const std::string unit = ChooseUnit(AdFormat::Rewarded);
  rewardAdUnitId = unit;
  if (unit.empty()) return;
  // The destroyed ad stays in the field until its successor arrives, so HasRewarded has to ask
  // CanShowAd and not just test for null.
  if (rewardedAd) rewardedAd->Destroy();
  rewardedImp = AdImpressionData(unit, AdFormat::Rewarded);
  engine::Ref<AdNetworkAdmob> self(this);
  sdk_->LoadRewarded(
      unit, NewAdRequest(), [self](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError> error) {
        Queue(self, [ad, error](AdNetworkAdmob& a) {
          if (error || !ad) return;
          a.rewardedAd = ad;
          engine::Ref<AdNetworkAdmob> me(&a);
          ad->paid.Add([me](const sdk::AdValue& value) {
            Queue(me,
                  [value](AdNetworkAdmob& x) { ads_services::ReportRevenue_Admob(value, x.rewardedImp); });
          });
          // Closing only fetches the next ad; the reward comes from the callback passed to Show.
          ad->fullScreenContentClosed.Add(
              [me] { Queue(me, [](AdNetworkAdmob& x) { x.RequestRewardedAd(); }); });
        });
      });
}

bool AdNetworkAdmob::HasRewarded(bool doRequest) {
  if (!isInitialized) return false;
  if (rewardedAd && rewardedAd->CanShowAd()) return true;
  if (doRequest) RequestRewardedAd();
  return false;
}

void AdNetworkAdmob::ShowRewardedAd() {
  if (!rewardedAd) return;
  engine::Ref<AdNetworkAdmob> self(this);
  rewardedAd->Show([self](const sdk::Reward&) {
    Queue(self, [](AdNetworkAdmob&) {
      if (AdsManager* m = AdsManager::Instance()) m->InvokeReward();
    });
  });
}

// ---------------------------------------------------------------- app-open

void AdNetworkAdmob::RequestAppOpenAd() {
  if (!sdk_) return;
  // In test mode the test unit exists only while app-open ads come from this network.
  const std::string unit = ChooseUnit(AdFormat::AppOpen);
  if (unit.empty()) return;
  // Stops ShowAppOpen from starting a second load while this one is pending; OnAppOpenLoaded
  // clears it on success and failure alike.
  LoadingAppOpen = true;
  appOpenImp = AdImpressionData(unit, AdFormat::AppOpen);
  // Dropped at once, unlike the other full-screen ads, because ShowAppOpen shows whatever non-null
  // ad it finds without asking CanShowAd.
  DestroyAd(appOpenAd);
  engine::Ref<AdNetworkAdmob> self(this);
  sdk_->LoadAppOpen(unit, NewAdRequest(),
                    [self](std::shared_ptr<sdk::AppOpenAd> ad, std::optional<sdk::AdError> error) {
                      // A null ad without an error also counts as a failure.
                      Queue(self, [ad, error](AdNetworkAdmob& a) { a.OnAppOpenLoaded(ad, error || !ad); });
                    });
}

void AdNetworkAdmob::OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad, bool failed) {
  LoadingAppOpen = false;
  if (failed) {
    m_IsShowingAppOpenAd = false;
    DropAppOpenAd();
    return;
  }
  appOpenAd = ad;
  engine::Ref<AdNetworkAdmob> self(this);
  // Used only for comparison, never dereferenced. Capturing the shared pointer in the ad's own
  // handlers would make the ad keep itself alive.
  const sdk::AppOpenAd* current = ad.get();
  ad->fullScreenContentOpened.Add(
      [self] { Queue(self, [](AdNetworkAdmob& a) { a.m_IsShowingAppOpenAd = true; }); });
  ad->fullScreenContentClosed.Add([self, current] {
    Queue(self, [current](AdNetworkAdmob& a) {
      a.m_IsShowingAppOpenAd = false;
      if (a.appOpenAd.get() == current) a.DropAppOpenAd();
      a.RequestAppOpenAd();
      if (AdsManager* m = AdsManager::Instance()) m->ResumeAllBanners();
    });
  });
  ad->fullScreenContentFailed.Add([self, current](const sdk::AdError&) {
    Queue(self, [current](AdNetworkAdmob& a) {
      a.m_IsShowingAppOpenAd = false;
      if (a.appOpenAd.get() == current) a.DropAppOpenAd();
      // The banners hidden for the ad come back; the next show request loads a new one.
      if (AdsManager* m = AdsManager::Instance()) m->ResumeAllBanners();
    });
  });
  ad->paid.Add([self](const sdk::AdValue& value) {
    Queue(self, [value](AdNetworkAdmob& a) { ads_services::ReportRevenue_Admob(value, a.appOpenImp); });
  });
  if (ShowAppOpenOnLoad) {
    // Cleared before the collapsible test, so an ad held back by a collapsible banner does not pop
    // up on some later load.
    ShowAppOpenOnLoad = false;
    if (!IsLoadingCollapsible) ShowAppOpen();
  }
}

void AdNetworkAdmob::DropAppOpenAd() {
  DestroyAd(appOpenAd);
}

// Ignored while an ad is on screen. With no ad held it starts a load unless one is pending, and
// that ad waits for another call or for ShowAppOpenOnLoad.
void AdNetworkAdmob::ShowAppOpen() {
  if (!isInitialized || m_IsShowingAppOpenAd) return;
  if (appOpenAd) {
    // Undone by ResumeAllBanners in the closed and failed handlers.
    if (AdsManager* m = AdsManager::Instance()) m->HideAllBanners();
    appOpenAd->Show();
  } else if (!LoadingAppOpen) {
    RequestAppOpenAd();
  }
}
