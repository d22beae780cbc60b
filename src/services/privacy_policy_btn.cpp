/*
 * Forwards the button press to the ads manager, or logs an error when there is none.
 */
#include "services/privacy_policy_btn.h"

#include "ads/ads_manager.h"
#include "platform/engine/log/log.h"

void PrivacyPolicyBtn::VisitWebsite() {
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->VisitPrivacyPolicy();
  } else {
    engine::Log::Error("Flow : Privacy Policy Btn : no ads manager to open the privacy policy");
  }
}
