// The ads manager's full-screen ads: interstitial, rewarded and app-open requests, each passed through
// its pacing gate and then routed to the mediation network first and the direct network second.
#include "ads/ad_constants.h"
#include "ads/ad_network_admob.h"
#include "ads/ad_network_applovin.h"
#include "ads/ads_manager.h"
#include "ads/ads_services.h"
#include "ads/thread_dispatcher.h"

// The placement name is recorded before the pacing gate, so a refused request changes it too. With
// staticAd the mediation network is passed over. When neither network has an ad, the timers stay
// untouched and the next request may try again at once.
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

// True means that an ad was handed to a network, not that the reward was earned: the callback
// waits in OnRewardComplete until InvokeReward runs it.
bool AdsManager::ShowRewarded(std::function<void()> UserReward, const std::string& placementName) {
  if (!AdConstants::InternetAvailable()) {
    ShowToast("Sorry, No Internet Connection!", true);
    return false;
  }
  if (!ReadyForNextRewarded()) return false;
  // Stored after both gates, so a second tap inside the pause cannot replace the callback of the
  // ad already on its way.
  OnRewardComplete = std::move(UserReward);
  // Set before an ad is looked for, so a request that finds none also starts the 1.5 second pause.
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
  // A moved-from std::function has no specified content, so it is emptied explicitly; a repeated
  // call then gives no second reward.
  OnRewardComplete = nullptr;
  if (reward) reward();
}

// The timer moves before the network is asked, so an attempt that shows nothing uses up the delay
// as well. There is no fallback to the other network, since InitializeAdmob leaves just one of
// them with an app-open unit.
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
  // The manager is looked up when the queued task runs, not captured here, so one destroyed in
  // between is skipped.
  ThreadDispatcher::Enqueue([] {
    if (AdsManager* m = Instance()) m->ShowAppOpen();
  });
}

bool AdsManager::HasInterstitial() {
  if (!ReadyForNextInterstitial()) return false;
  return (Applovin && Applovin->HasInterstitial(false)) || (Admob && Admob->HasInterstitial(false));
}

// Unlike HasInterstitial, this leaves out the pacing gate: it can be true while ShowRewarded still
// refuses during its pause.
bool AdsManager::HasRewarded() {
  return (Applovin && Applovin->HasRewarded(false)) || (Admob && Admob->HasRewarded(false));
}

bool AdsManager::IsLoadingCollapsible() {
  return Admob && Admob->IsLoadingCollapsible.load();
}

bool AdsManager::isTablet() {
  return Applovin && Applovin->IsTablet();
}
