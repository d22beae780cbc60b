/*
 * Holds one process-wide set of callbacks, created empty on first use. Each is tested before it is
 * called, since invoking an empty std::function throws. Ad calls and the rating prompt also need
 * AdsLive(); analytics, links and the package identifier need only their own entry.
 */
#include "game/services_link.h"

#include <utility>

#include "ads/remote_interstitial_value.h"

ServicesLink& ServicesLink::Get() {
  static ServicesLink link;
  return link;
}

bool ServicesLink::AdsLive() {
  auto& l = Get();
  return l.adsManagerLive && l.adsManagerLive();
}

void ServicesLink::ShowBanner() {
  if (AdsLive() && Get().showBanner) Get().showBanner();
}

void ServicesLink::ShowInterstitial(const std::string& placementName, bool staticAd) {
  if (AdsLive() && Get().showInterstitial) Get().showInterstitial(placementName, staticAd);
}

bool ServicesLink::ShowRewarded(std::function<void()> userReward, const std::string& placementName) {
  // Returning false here drops userReward without running it, so the caller must not wait for a
  // reward.
  if (!AdsLive() || !Get().showRewarded) return false;
  return Get().showRewarded(std::move(userReward), placementName);
}

void ServicesLink::ShowRatingPrompt() {
  if (AdsLive() && Get().showRatingPrompt) Get().showRatingPrompt();
}

void ServicesLink::UpdateRemoteInterstitialValue() {
  // An installed entry wins; the shared instance is used only when there is none, and with neither
  // the call does nothing.
  if (Get().updateRemoteInterstitialValue)
    Get().updateRemoteInterstitialValue();
  else if (RemoteInterstitialValue::instance)
    RemoteInterstitialValue::instance->UpdateRemoteInterstitialValue();
}

void ServicesLink::ReportGameData(std::vector<std::string> data) {
  if (Get().reportGameData) Get().reportGameData(data);
}

void ServicesLink::OpenUrl(const std::string& url) {
  if (Get().openUrl) Get().openUrl(url);
}

std::string ServicesLink::PackageIdentifier() {
  return Get().packageIdentifier ? Get().packageIdentifier() : std::string();
}
