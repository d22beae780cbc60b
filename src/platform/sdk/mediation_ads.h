// The mediation ad network with its consent flow, as the game calls it: start-up, consent geography and
// purpose answers, the consent form for an existing user, banner / MREC / interstitial / rewarded /
// app-open units (load, readiness, show, hide, move, destroy) and their events. Events are raised on
// the network's own thread: listeners must only set flags or hand work to the main-thread dispatcher.
// Operations may be called on the main thread at any time and return at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/sdk_event.h"
#include "platform/sdk/sim_config.h"

namespace sdk {

// Screen positions of the mediation network (values as the game stores them).
enum class MaxAdPosition {
  TopLeft = 0,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};
const char* ToString(MaxAdPosition p);

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// What an event says about the ad; the game reads it for revenue reports.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string format;  // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
  std::string networkName;
  std::string placement;
  double revenue = 0;  // US dollars; -1 when unknown
};

struct MaxErrorInfo {
  int code = 0;
  std::string message;
};

struct MaxReward {
  std::string label;
  int amount = 0;
};

struct MaxSdkConfiguration {
  ConsentGeography consentFlowUserGeography = ConsentGeography::Unknown;
  bool isSuccessfullyInitialized = false;
};

// The consent platform's answer when showing its form failed.
struct CmpError {
  int code = 0;
  std::string message;
  std::string cmpMessage;
};

// Events of one ad format; each carries the ad-unit identifier. Not every format raises every event:
// banners and MRECs raise loaded, loadFailed, clicked and revenuePaid; rewardReceived is rewarded only.
struct MaxAdEvents {
  SdkEvent<const std::string&, const MaxAdInfo&> loaded;
  SdkEvent<const std::string&, const MaxErrorInfo&> loadFailed;
  SdkEvent<const std::string&, const MaxAdInfo&> displayed;
  SdkEvent<const std::string&, const MaxErrorInfo&, const MaxAdInfo&> displayFailed;
  SdkEvent<const std::string&, const MaxAdInfo&> hidden;
  SdkEvent<const std::string&, const MaxAdInfo&> clicked;
  SdkEvent<const std::string&, const MaxAdInfo&> revenuePaid;
  SdkEvent<const std::string&, const MaxReward&, const MaxAdInfo&> rewardReceived;
};

class MediationAds {
 public:
  virtual ~MediationAds() = default;

  // ---- start-up and consent ----
  virtual void SetVerboseLogging(bool enabled) = 0;
  virtual void SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  // Runs the consent flow and starts the SDK; `sdkInitialized` follows on the SDK thread.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual MaxSdkConfiguration GetSdkConfiguration() const = 0;
  // Consent-platform answer for a TCF purpose (1-based); no value when the user gave none.
  virtual std::optional<bool> GetTcfPurposeConsent(int purpose) const = 0;
  // Shows the consent form again; `done` gets no error on success. Called on the SDK thread.
  virtual void ShowCmpForExistingUser(std::function<void(const std::optional<CmpError>&)> done) = 0;
  virtual bool IsTablet() const = 0;

  // ---- banner (one view per unit; created hidden) ----
  virtual void CreateBanner(const std::string& unit, MaxAdPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, Rgba color) = 0;
  virtual void StartBannerAutoRefresh(const std::string& unit) = 0;
  virtual void StopBannerAutoRefresh(const std::string& unit) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;
  virtual void UpdateBannerPosition(const std::string& unit, MaxAdPosition position) = 0;

  // ---- MREC ----
  virtual void CreateMRec(const std::string& unit, MaxAdPosition position) = 0;
  virtual void SetMRecExtraParameter(const std::string& unit, const std::string& key,
                                     const std::string& value) = 0;
  virtual void StartMRecAutoRefresh(const std::string& unit) = 0;
  virtual void StopMRecAutoRefresh(const std::string& unit) = 0;
  virtual void ShowMRec(const std::string& unit) = 0;
  virtual void HideMRec(const std::string& unit) = 0;
  virtual void DestroyMRec(const std::string& unit) = 0;
  virtual void UpdateMRecPosition(const std::string& unit, MaxAdPosition position) = 0;

  // ---- full-screen formats; readiness is true only for a loaded, unshown ad ----
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit, const std::string& placement = {},
                                const std::string& customData = {}) = 0;
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit, const std::string& placement = {},
                              const std::string& customData = {}) = 0;
  virtual void LoadAppOpenAd(const std::string& unit) = 0;
  virtual bool IsAppOpenAdReady(const std::string& unit) const = 0;
  virtual void ShowAppOpenAd(const std::string& unit, const std::string& placement = {}) = 0;

  // ---- events ----
  SdkEvent<const MaxSdkConfiguration&> sdkInitialized;
  // True when the application goes to the background, false when it returns.
  SdkEvent<bool> applicationStateChanged;
  MaxAdEvents banner, mrec, interstitial, rewarded, appOpen;
};

}  // namespace sdk
