// The direct ad network as the game calls it: start-up with a completion, the request configuration
// (under-age tag), ad requests with extra parameters, banner views (incl. collapsible banners) and
// interstitial, rewarded and app-open ad objects. Load answers and ad events come on the network's own
// thread (the game switches the network's own main-thread delivery off): listeners must only set flags
// or hand work to the main-thread dispatcher. Calls return at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/sdk_event.h"

namespace sdk {

// Screen positions of the direct network (values as the game stores them).
enum class AdmobAdPosition { Top = 0, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdmobAdPosition p);

enum class TagForUnderAgeOfConsent { Unspecified, Yes, No };

struct RequestConfiguration {
  TagForUnderAgeOfConsent tagForUnderAgeOfConsent = TagForUnderAgeOfConsent::Unspecified;
};

struct AdRequest {
  std::map<std::string, std::string> extras;  // "npa", "collapsible", ...
};

// Banner size in density-independent units.
struct AdSize {
  int width = 320;
  int height = 50;
};

// A paid event's value as the network reports it.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode = "USD";
  int precision = 0;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The view is dead afterwards; its events stop.
  virtual void Destroy() = 0;
  virtual void SetPosition(AdmobAdPosition position) = 0;
  // Whether the ad now loaded is a collapsible one.
  virtual bool IsCollapsible() const = 0;
  virtual const std::string& adUnitId() const = 0;

  SdkEvent<> loaded;
  SdkEvent<const AdError&> loadFailed;
  SdkEvent<> clicked;
  SdkEvent<const AdValue&> paid;
  SdkEvent<> fullScreenContentOpened;
  SdkEvent<> fullScreenContentClosed;  // the expanded part of a collapsible banner was closed
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  virtual const std::string& adUnitId() const = 0;

  SdkEvent<const AdValue&> paid;
  SdkEvent<> clicked;
  SdkEvent<> fullScreenContentOpened;
  SdkEvent<> fullScreenContentClosed;
  SdkEvent<const AdError&> fullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `earned` runs on the network's thread when the user has earned the reward.
  virtual void Show(std::function<void(const Reward&)> earned) = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class DirectAds {
 public:
  virtual ~DirectAds() = default;

  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // Whether the network itself moves its events to the main thread; the game turns this off.
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  // `done` runs on the network's thread once the network is ready.
  virtual void Initialize(std::function<void()> done) = 0;

  // Screen width in density-independent units, and the anchored adaptive banner size for a width in
  // the current orientation.
  virtual int ScreenWidthDp() const = 0;
  virtual AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int widthDp) const = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                                       AdmobAdPosition position) = 0;

  virtual void LoadInterstitial(const std::string& unit, const AdRequest& request,
                                LoadCallback<InterstitialAd> done) = 0;
  virtual void LoadRewarded(const std::string& unit, const AdRequest& request,
                            LoadCallback<RewardedAd> done) = 0;
  virtual void LoadAppOpen(const std::string& unit, const AdRequest& request,
                           LoadCallback<AppOpenAd> done) = 0;
};

}  // namespace sdk
