/*
 * Reads the consent outcome from the mediation SDK and stores it as two flags for other code to
 * query. Outside the GDPR area personalisation is simply allowed; inside it, the answers per
 * purpose are joined into a text that must match the all-granted one.
 */
#include "services/consent_manager.h"

#include "ads/monetization_logger.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/services.h"

namespace {
const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}
}  // namespace

bool ConsentManager::isEurArea() {
  // An install that has not gathered consent yet reads as outside the area, and likewise as not
  // personalised.
  return engine::Prefs::GetInt(kEurAreaKey, 0) == 1;
}

void ConsentManager::isEurArea(bool value) {
  engine::Prefs::SetInt(kEurAreaKey, value ? 1 : 0);
}

bool ConsentManager::isPersonalized() {
  return engine::Prefs::GetInt(kPersonalizedKey, 0) == 1;
}

void ConsentManager::isPersonalized(bool value) {
  engine::Prefs::SetInt(kPersonalizedKey, value ? 1 : 0);
}

void ConsentManager::GatherConsent() {
  sdk::MediationAds* mediation = sdk::Services::Mediation();
  if (!mediation) {
    // Without the SDK there is no outcome to read; the stored flags stay as they are.
    MonetizationLogger::LogError("ConsentManager : no mediation SDK, consent not gathered");
    return;
  }
  // Stored first, because the branch below reads the flag back from the store.
  isEurArea(mediation->GetSdkConfiguration().consentFlowUserGeography == sdk::ConsentGeography::Gdpr);
  if (isEurArea()) {
    const std::string purposes = AquiredPurposes();
    MonetizationLogger::Log("Consent AquiredPurpose : " + purposes);
    // A single refusal is enough to deny: refusing purpose 4 alone gives "1110111". The expected
    // text must hold one digit per entry in kPurposes, or this could not match.
    isPersonalized(purposes == kAllPurposes);
  } else {
    isPersonalized(true);
  }
  MonetizationLogger::Log(std::string("isPersonalized = ") + TrueFalse(isPersonalized()) +
                          ", isEurArea = " + TrueFalse(isEurArea()));
}

std::string ConsentManager::AquiredPurposes() {
  sdk::MediationAds* mediation = sdk::Services::Mediation();
  std::string result;
  for (int purpose : kPurposes) {
    const std::optional<bool> answer = mediation ? mediation->GetTcfPurposeConsent(purpose) : std::nullopt;
    result += answer.value_or(false) ? '1' : '0';
  }
  return result;
}
