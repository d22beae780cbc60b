// The few calls that the ad settings and the small ad utilities make into the ads manager and the
// services (analytics, remote values, toasts, touch input), which live in other classes. Those classes
// fill these slots when they start; until then a call through an empty slot does nothing and returns
// its "nothing happened" value. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_types.h"

struct AdsManagerLink {
  // AdsManager.ShowRewarded(UserReward, placementName) -> shown.
  static inline std::function<bool(std::function<void()> reward, const std::string& placement)> ShowRewarded;
  static inline std::function<void(const std::string& placement, bool staticAd)> ShowInterstitial;
  static inline std::function<void()> ShowAppOpen;
  static inline std::function<void(bool value)> SetAppOpenAutoShow;
  static inline std::function<void()> ShowBanner, HideBanner, DestroyBanner, ShowMREC;
  // The mediation adapter's HideMrec / DestroyMrec.
  static inline std::function<void()> HideMrec, DestroyMrec;
  static inline std::function<void()> VisitPrivacyPolicy;
  // The review prompt's ShowFakePanel.
  static inline std::function<void()> ShowFakeReviewPanel;
  // AdsManager.UseAdmobAppopen: app-open ads come from the direct network.
  static inline std::function<bool()> UseAdmobAppopen;

  static void Clear();
};

struct AdsServicesLink {
  // FirebaseManager.GetRemoteValueString(key, defaultValue).
  static inline std::function<std::string(const std::string& key, const std::string& defaultValue)>
      GetRemoteValueString;
  // AnalyticsManager.ReportCustomEvent(type, data).
  static inline std::function<void(AnalyticsType type, const std::vector<std::string>& data)>
      ReportCustomEvent;
  // MobileToast.Show(message, isLong). Empty: the toast goes straight to the Android bridge.
  static inline std::function<void(const std::string& message, bool isLong)> ShowToast;
  // Fingers on the screen now (the input module).
  static inline std::function<int()> TouchCount;

  static void Clear();
};
