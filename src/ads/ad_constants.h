// The advertising layer's persisted flags ("PrivacyPolicy", "SetAgeRating", "UseLogs"), internet
// reachability as the platform reports it, and the direct network's published test ad units (read
// from assets/config/services.json at start-up). Main thread.
#pragma once

#include <optional>
#include <string>

#include "ads/ad_types.h"
#include "ads/ads_links.h"
#include "platform/sdk/service_settings.h"

class AdConstants {
 public:
  static constexpr const char* kPrivacyPolicy = "PrivacyPolicy";
  static constexpr const char* kSetAgeRating = "SetAgeRating";
  static constexpr const char* kUseLogs = "UseLogs";

  // True when the platform reports the internet reachable, by carrier data or by local network.
  static bool InternetAvailable();
  static bool PolicyAccepted();
  static void AcceptPolicy();
  static bool SetAgeRating();
  static void AgeRatingDone();
  // Always true in a development-editor run; otherwise "UseLogs" equals 1.
  static bool UseLogs();
  // Short toast "Logs Enabled" (through `services`, else the Android bridge), stores "UseLogs" = 1 and
  // saves.
  static void EnableLogs(AdsServicesLink& services);

  // The published test unit for a format; no value for formats without one, and for AppOpen unless
  // app-open ads come from the direct network (the manager's UseAdmobAppopen).
  static std::optional<std::string> GetAdmobTestID(AdFormat format, bool admobAppOpen);
  static void SetAdmobTestUnits(const sdk::DirectTestUnits& units);

  // The game runs inside the development editor (a development build's own switch).
  static inline bool runningInEditor = false;
};
