/*
 * Fills the ServicesLink entries with lambdas that forward to the live services. The ads manager
 * and the bridge are looked up inside each call, not captured, so either may appear or go after
 * wiring. updateRemoteInterstitialValue is not set here, which leaves the link to its fallback,
 * RemoteInterstitialValue::instance.
 */
#include "game/services_wiring.h"

#include <utility>

#include "ads/ads_manager.h"
#include "game/services_link.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/log/log.h"
#include "services/analytics_manager.h"
#include "services/in_app_review_manager.h"

void WireServicesLink(const std::string& packageIdentifier) {
  ServicesLink& link = ServicesLink::Get();
  link.adsManagerLive = [] { return AdsManager::Instance() != nullptr; };
  link.showBanner = [] {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
  };
  link.showInterstitial = [](const std::string& placementName, bool staticAd) {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(placementName, staticAd);
  };
  link.showRewarded = [](std::function<void()> userReward, const std::string& placementName) {
    AdsManager* ads = AdsManager::Instance();
    // Without a manager the && stops short: the reward is not handed over and the caller gets
    // false.
    return ads && ads->ShowRewarded(std::move(userReward), placementName);
  };
  link.showRatingPrompt = [] {
    AdsManager* ads = AdsManager::Instance();
    // The review prompt is reached through the manager, and either pointer may be null.
    if (ads && ads->InAppReview) ads->InAppReview->ShowFakePanel();
  };
  link.reportGameData = [](const std::vector<std::string>& data) {
    AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, data);
  };
  link.openUrl = [](const std::string& url) {
    android::AndroidBridge* bridge = android::Bridge::Current();
    if (!bridge) {
      engine::Log::Warning("Flow : Game Manager : no platform bridge to open a link");
      return;
    }
    // A failed open ends in the log, because openUrl returns nothing to its caller.
    if (android::BridgeResult r = bridge->OpenUrl(url); !r)
      engine::Log::Warning("Flow : Game Manager : the link did not open: " + r.error);
  };
  // Captured by copy, because the string behind the reference parameter may be gone when the entry
  // is called.
  link.packageIdentifier = [packageIdentifier] { return packageIdentifier; };
}
