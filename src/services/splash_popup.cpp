/*
 * Runs the first screen: it starts analytics, asks for the age and policy answer when needed, then
 * starts the ads manager's services while the game scene loads behind a timed bar. OnStart and
 * Accept both end in AgeRatingDone, which starts the load at most once.
 */
#include "services/splash_popup.h"

#include "ads/ad_constants.h"
#include "ads/ads_manager.h"
#include "ads/monetization_logger.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/ui/image.h"
#include "platform/sdk/services.h"
#include "services/services_setup.h"

void SplashPopup::Activate() {
  sdk::AppMetrica* metrica = sdk::Services::Metrica();
  if (!metrica) return;
  sdk::AppMetricaConfig config;
  config.apiKey = ServicesSetup::AppMetricaApiKey();
  config.firstActivationAsUpdate = false;
  // A missing key only warns; activation still goes ahead with the empty key.
  if (config.apiKey.empty())
    MonetizationLogger::LogWarning("AppMetrica API key is missing from the build settings");
  metrica->Activate(config);
}

void SplashPopup::OnStart() {
  Activate();
  // True means no answer is needed, so the policy panel is skipped and the flow continues as after
  // Accept.
  if (AdConstants::SetAgeRating()) {
    AgeRatingDone();
    return;
  }
  if (PolicyPanel) PolicyPanel->SetActive(true);
  if (LoadingPanel) LoadingPanel->SetActive(true);
}

void SplashPopup::Accept() {
  // This is the AdConstants function; the next call is the splash's own method of the same name.
  AdConstants::AgeRatingDone();
  AgeRatingDone();
}

void SplashPopup::VisitWebsite() {
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->VisitPrivacyPolicy();
  } else {
    engine::Log::Error("Flow : Splash Popup : no ads manager to open the privacy policy");
  }
}

void SplashPopup::AgeRatingDone() {
  // The game scene loads once; a second answer (a double tap) only repeats the services start, which
  // the ads manager refuses by itself.
  if (!loading_) {
    loading_ = true;
    StartRoutine(LoadNextLevel());
  }
  if (PolicyPanel) PolicyPanel->SetActive(false);
  if (LoadingPanel) LoadingPanel->SetActive(true);
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->InitializeSDKs();
  } else {
    engine::Log::Error("Flow : Splash Popup : no ads manager, services not started");
  }
}

engine::Routine SplashPopup::LoadNextLevel() {
  engine::World& w = world();
  const engine::SceneInfo scene = w.GetScene(LevelToLoadIndex);
  if (!scene.valid()) {
    engine::Log::Error("Flow : Splash Popup : no scene with build index " + std::to_string(LevelToLoadIndex));
    co_return;
  }
  loadOperation_ = w.LoadSceneAsync(scene.name);
  if (!loadOperation_) co_return;
  // Cleared before the first co_await, so the loaded scene waits for the bar to finish.
  loadOperation_->allowSceneActivation = false;
  float t = 0;
  if (LoadingBar) LoadingBar->SetFillAmount(0);
  for (;;) {
    co_await engine::NextFrame{};
    // Tested before time is added, so the full bar gets a frame before the switch. With
    // LoadingDuration 4 and frames of 0.5 s, t grows by 0.125 and reaches 1 on the eighth frame;
    // the ninth allows activation. The bar follows elapsed time, not the load's real progress.
    if (t >= 1) {
      loadOperation_->allowSceneActivation = true;
      co_return;
    }
    t += w.time().deltaTime() / LoadingDuration;
    if (LoadingBar) LoadingBar->SetFillAmount(t);
  }
}
