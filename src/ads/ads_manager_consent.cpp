// The ads manager's settings and consent: the ad settings in force, the user's consent handed to the
// ad and analytics services, and the small user-facing calls (privacy policy, feedback, internet panel,
// toasts) the game makes through the manager.
#include "ads/ads_manager.h"
#include "ads/ads_services.h"
#include "ads/monetization_logger.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/log/log.h"
#include "platform/sdk/services.h"

// The designer's defaults are registered before the first Get, because that call falls back on
// them and writes them to the store when it finds no usable record. The result refers to the live
// cache: a change made through it is seen at once but is not stored until Set is called.
AdsRemoteSettings& AdsManager::RemoteSettings() {
  if (!AdsRemoteSettings::HasCache())
    if (AdsManager* m = Instance()) AdsRemoteSettings::SetDefaults(m->DefaultAdsSettings);
  return AdsRemoteSettings::Get();
}

void AdsManager::RemoteSettings(const AdsRemoteSettings& value) {
  AdsRemoteSettings::Set(value);
}

// Both advertising answers come from the one personalization choice. A user in the area who
// declined is sent as eea "1", ad_personalization "0" and ad_user_data "0". A service that is null
// at this moment is skipped, and nothing is queued for it here.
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
  // Opening a page takes the user out of the game, and the app-state change can ask for an
  // app-open ad. Moving the timer first holds that ad back for NextAppOpenDelay seconds.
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
  // The helper takes the internet status, the opposite of showing the panel, so a request to show
  // it passes false.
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
