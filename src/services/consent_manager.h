// Turns the mediation SDK's consent outcome into two persisted facts: whether the user is in the GDPR
// area ("Consent_isEurArea") and whether advertising may be personalised ("Consent_isPersonalized").
// Both are read from and written to the store on every access. Static; main thread.
#pragma once

#include <string>

class ConsentManager {
 public:
  static constexpr const char* kEurAreaKey = "Consent_isEurArea";
  static constexpr const char* kPersonalizedKey = "Consent_isPersonalized";
  // The consent-framework purposes examined, in order; personalisation needs all of them.
  static constexpr int kPurposes[] = {1, 2, 3, 4, 7, 9, 10};
  static constexpr const char* kAllPurposes = "1111111";

  static bool isEurArea();
  static void isEurArea(bool value);
  static bool isPersonalized();
  static void isPersonalized(bool value);

  // Reads the outcome from the mediation SDK: once it reports itself initialised, and after the
  // consent form was reopened.
  static void GatherConsent();

 private:
  // "1" or "0" per examined purpose; a purpose without an answer counts as refused.
  static std::string AquiredPurposes();
};
