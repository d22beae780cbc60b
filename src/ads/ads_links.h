// The few calls that the ad settings and the small ad utilities make into the ads manager and the
// services (analytics, remote values, toasts, touch input), which live in other classes. Whoever builds
// one of those objects hands it the links it needs, so its dependencies show where it is made. The
// Null links stand for "nothing connected": every call does nothing and returns its "nothing happened"
// value. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_types.h"

class AdsManagerLink {
 public:
  virtual ~AdsManagerLink() = default;

  // AdsManager.ShowRewarded(UserReward, placementName) -> shown.
  virtual bool ShowRewarded(std::function<void()> reward, const std::string& placement) = 0;
  virtual void ShowInterstitial(const std::string& placement, bool staticAd) = 0;
  virtual void ShowAppOpen() = 0;
  virtual void SetAppOpenAutoShow(bool value) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void ShowMREC() = 0;
  // The mediation adapter's HideMrec / DestroyMrec.
  virtual void HideMrec() = 0;
  virtual void DestroyMrec() = 0;
  virtual void VisitPrivacyPolicy() = 0;
  // The review prompt's ShowFakePanel.
  virtual void ShowFakeReviewPanel() = 0;
  // AdsManager.UseAdmobAppopen: app-open ads come from the direct network.
  virtual bool UseAdmobAppopen() = 0;

  // The shared link to no manager.
  static AdsManagerLink& None();
};

// No manager: nothing is shown, ShowRewarded and UseAdmobAppopen say false. Tests derive their fakes
// from it and override only what they watch.
class NullAdsManagerLink : public AdsManagerLink {
 public:
  bool ShowRewarded(std::function<void()>, const std::string&) override { return false; }
  void ShowInterstitial(const std::string&, bool) override {}
  void ShowAppOpen() override {}
  void SetAppOpenAutoShow(bool) override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void DestroyBanner() override {}
  void ShowMREC() override {}
  void HideMrec() override {}
  void DestroyMrec() override {}
  void VisitPrivacyPolicy() override {}
  void ShowFakeReviewPanel() override {}
  bool UseAdmobAppopen() override { return false; }
};

class AdsServicesLink {
 public:
  virtual ~AdsServicesLink() = default;

  // FirebaseManager.GetRemoteValueString(key, defaultValue).
  virtual std::string GetRemoteValueString(const std::string& key, const std::string& defaultValue) = 0;
  // AnalyticsManager.ReportCustomEvent(type, data).
  virtual void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) = 0;
  // MobileToast.Show(message, isLong) -> shown. False: no toast service, the caller sends the toast
  // straight to the Android bridge.
  virtual bool ShowToast(const std::string& message, bool isLong) = 0;
  // Fingers on the screen now (the input module).
  virtual int TouchCount() = 0;

  // The shared link to no services.
  static AdsServicesLink& None();
};

// No services: remote values are their defaults, nothing is reported or shown, no finger is down.
class NullAdsServicesLink : public AdsServicesLink {
 public:
  std::string GetRemoteValueString(const std::string&, const std::string& defaultValue) override {
    return defaultValue;
  }
  void ReportCustomEvent(AnalyticsType, const std::vector<std::string>&) override {}
  bool ShowToast(const std::string&, bool) override { return false; }
  int TouchCount() override { return 0; }
};

// The two links as a scene's builder hands them on.
struct AdsLinks {
  AdsManagerLink* manager = &AdsManagerLink::None();
  AdsServicesLink* services = &AdsServicesLink::None();
};
