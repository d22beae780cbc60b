/*
 * Ties the side effects of being offline to the panel's lifetime: OnStart pauses the game and
 * hides the banners, and OnDestroy undoes both. The retry button checks the connection again and
 * either removes the panel or tells the player that there is still none.
 */
#include "services/no_internet_panel.h"

#include "ads/ad_constants.h"
#include "ads/ads_manager.h"
#include "ads/monetization_logger.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "services/analytics_manager.h"
#include "services/internet_panel_manager.h"
#include "services/mobile_toast.h"

namespace {
constexpr const char* kNoInternet = "No Internet Connection!";
}

void NoInternetPanel::OnStart() {
  PauseBackground(true);
  if (AdsManager* ads = AdsManager::Instance()) ads->HideAllBanners();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Show"});
}

void NoInternetPanel::OnDestroy() {
  PauseBackground(false);
  if (AdsManager* ads = AdsManager::Instance()) ads->ResumeAllBanners();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Hide"});
}

void NoInternetPanel::PauseBackground(bool value) {
  // Leaving sets the scale to 1, not to the value found on entry, so a slowed or paused game
  // resumes at normal speed.
  if (PauseTimeScale) world().time().SetTimeScale(value ? 0.0f : 1.0f);
  if (MuteAudioListner) engine::AudioListener::SetPause(value);
}

void NoInternetPanel::Panel_RetryBtn() {
  if (!AdConstants::InternetAvailable()) {
    RetryMessage();
    return;
  }
  InternetPanelManager* manager = InternetPanelManager::Current();
  engine::GameObject& root = transform().root()->gameObject();
  // The manager removes its own panel so that its Panel reference is cleared along with the
  // object.
  if (manager && manager->Panel == &root) {
    manager->Hide(true);
  } else {
    // A panel that nobody manages (placed in a scene by hand) removes itself.
    world().Destroy(root);
  }
}

void NoInternetPanel::RetryMessage() {
  android::AndroidBridge* bridge = android::Bridge::Current();
  // English devices, and those without a bridge, get the fixed English message; other languages
  // get the system's Wi-Fi picker, with the message as fallback.
  if (!bridge || bridge->SystemLanguage() == "English") {
    MobileToast::Show(kNoInternet, false);
    return;
  }
  if (android::BridgeResult result = bridge->OpenWifiPicker(); !result) {
    MonetizationLogger::LogError("Wi-Fi picker failed: " + result.error);
    MobileToast::Show(kNoInternet, false);
  }
}
