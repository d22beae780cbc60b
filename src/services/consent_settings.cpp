/*
 * Shows the settings button by the stored area flag and, when pressed, reopens the consent form.
 * The answer is moved to the main thread, stored, and then applied to the ads.
 */
#include "services/consent_settings.h"

#include <optional>

#include "ads/ads_manager.h"
#include "ads/monetization_logger.h"
#include "ads/thread_dispatcher.h"
#include "platform/engine/core/game_object.h"
#include "platform/sdk/services.h"
#include "services/consent_manager.h"
#include "services/mobile_toast.h"

void ConsentSettings::OnStart() {
  if (SettingsBtn) SettingsBtn->SetActive(ConsentManager::isEurArea());
}

void ConsentSettings::OpenSettings() {
  // Further presses are ignored until the pending answer has been handled.
  if (isLoading) return;
  sdk::MediationAds* mediation = sdk::Services::Mediation();
  if (!mediation) {
    MonetizationLogger::LogError("Failed to show consent privacy settings: no mediation SDK");
    return;
  }
  isLoading = true;
  MobileToast::Show("Loading Consent!", false);
  engine::Ref<ConsentSettings> self(this);
  mediation->ShowCmpForExistingUser([self](const std::optional<sdk::CmpError>& error) {
    // The answer may come on the SDK's thread; nothing is touched before the main thread has it.
    ThreadDispatcher::Enqueue([self, error] {
      // Released before the error check, so a failed form can be opened again. If the component is
      // gone by now, this is skipped but the new consent is still applied.
      if (self) self->isLoading = false;
      if (error) {
        MonetizationLogger::LogError("Failed to show consent privacy settings with error.Message : " +
                                     error->message + " and error.CmpMessage : " + error->cmpMessage);
        return;
      }
      // Must come before the next call, so that the ads are set from the new answers and not the
      // stored old ones.
      ConsentManager::GatherConsent();
      AdsManager::ApplyConsentSettings();
      MonetizationLogger::Log("Consent Successfully updated for existing user!");
    });
  });
}
