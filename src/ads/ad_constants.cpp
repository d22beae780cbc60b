/*
 * Keeps three flags in the engine's preferences and maps ad formats to test unit ids. Setting a
 * flag stores 1 and saves at once, and reading it back compares with exactly 1, so a missing key
 * counts as not set. The test units live in one process-wide object that is replaced as a whole.
 */
#include "ads/ad_constants.h"

#include "platform/android/android_bridge.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"

namespace {

// Built on first use, so it does not depend on the order in which globals are initialized.
sdk::DirectTestUnits& TestUnits() {
  static sdk::DirectTestUnits units;
  return units;
}

std::optional<std::string> Unit(const std::string& unit) {
  if (unit.empty()) return std::nullopt;
  return unit;
}

}  // namespace

bool AdConstants::InternetAvailable() {
  android::AndroidBridge* bridge = android::Bridge::Current();
  // With no bridge the answer is offline.
  return bridge && bridge->InternetReachability() != android::Reachability::NotReachable;
}

bool AdConstants::PolicyAccepted() {
  return engine::Prefs::GetInt(kPrivacyPolicy, 0) == 1;
}

void AdConstants::AcceptPolicy() {
  engine::Prefs::SetInt(kPrivacyPolicy, 1);
  engine::Prefs::Save();
}

bool AdConstants::SetAgeRating() {
  return engine::Prefs::GetInt(kSetAgeRating, 0) == 1;
}

void AdConstants::AgeRatingDone() {
  engine::Prefs::SetInt(kSetAgeRating, 1);
  engine::Prefs::Save();
}

bool AdConstants::UseLogs() {
  return runningInEditor || engine::Prefs::GetInt(kUseLogs, 0) == 1;
}

void AdConstants::EnableLogs(AdsServicesLink& services) {
  // With no toast service connected the toast goes straight to the Android bridge.
  if (!services.ShowToast("Logs Enabled", false)) {
    if (android::AndroidBridge* bridge = android::Bridge::Current())
      if (auto result = bridge->ShowToast("Logs Enabled", false); !result)
        engine::Log::Error("Toast failed: " + result.error);
  }
  // Reached whether or not a toast appeared: a failed toast is logged but does not stop the flag
  // from being stored.
  engine::Prefs::SetInt(kUseLogs, 1);
  engine::Prefs::Save();
}

std::optional<std::string> AdConstants::GetAdmobTestID(AdFormat format, bool admobAppOpen) {
  const sdk::DirectTestUnits& u = TestUnits();
  switch (format) {
    case AdFormat::Banner:
    case AdFormat::MRec:
      return Unit(u.banner);
    case AdFormat::Interstitial:
      return Unit(u.interstitial);
    case AdFormat::Rewarded:
      return Unit(u.rewarded);
    case AdFormat::AppOpen:
      // With admobAppOpen false the configured unit is withheld, so in test mode the direct
      // adapter's RequestAppOpenAd gets an empty unit and loads nothing.
      if (admobAppOpen) return Unit(u.appOpen);
      return std::nullopt;
    case AdFormat::NativeAd:
      return Unit(u.nativeAd);
    case AdFormat::CollapsibleBanner:
      return Unit(u.collapsibleBanner);
  }
  return std::nullopt;
}

void AdConstants::SetAdmobTestUnits(const sdk::DirectTestUnits& units) {
  TestUnits() = units;
}
