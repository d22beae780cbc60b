// Desktop simulator of the mediation ad network and its consent flow. Every answer and event comes on
// the simulator's own worker thread after the configured latency; fill, display failures, consent
// geography and purpose answers, the consent form's outcome and the tablet check come from the
// simulation config. Banners and MRECs appear as placeholders on the overlay, full-screen ads as the
// overlay's full-screen placeholder; banners refresh themselves while auto-refresh is on.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/sdk/mediation_ads.h"
#include "platform/sdk/sim/sim_environment.h"
#include "platform/sdk/sim_worker.h"

namespace sdk {

// Four public families of ad calls share two private sets of helpers: those taking View handle
// banners and MRECs, those taking Full handle the three full-screen formats. State is kept per ad
// unit in one map for each format, and delayed work goes through worker_. The instance has to be
// owned by a shared_ptr before shared_from_this is used, since that call throws std::bad_weak_ptr
// otherwise.
class MediationSim final : public MediationAds, public std::enable_shared_from_this<MediationSim> {
 public:
  explicit MediationSim(SimEnvironment env);
  ~MediationSim() override;

  void SetVerboseLogging(bool enabled) override;
  void SetTestDeviceAdvertisingIds(const std::vector<std::string>& ids) override;
  void SetHasUserConsent(bool consent) override;
  void InitializeSdk() override;
  bool IsInitialized() const override;
  MaxSdkConfiguration GetSdkConfiguration() const override;
  std::optional<bool> GetTcfPurposeConsent(int purpose) const override;
  void ShowCmpForExistingUser(std::function<void(const std::optional<CmpError>&)> done) override;
  bool IsTablet() const override;

  void CreateBanner(const std::string& unit, MaxAdPosition position) override;
  void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                               const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& unit, Rgba color) override;
  void StartBannerAutoRefresh(const std::string& unit) override;
  void StopBannerAutoRefresh(const std::string& unit) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;
  void UpdateBannerPosition(const std::string& unit, MaxAdPosition position) override;

  void CreateMRec(const std::string& unit, MaxAdPosition position) override;
  void SetMRecExtraParameter(const std::string& unit, const std::string& key,
                             const std::string& value) override;
  void StartMRecAutoRefresh(const std::string& unit) override;
  void StopMRecAutoRefresh(const std::string& unit) override;
  void ShowMRec(const std::string& unit) override;
  void HideMRec(const std::string& unit) override;
  void DestroyMRec(const std::string& unit) override;
  void UpdateMRecPosition(const std::string& unit, MaxAdPosition position) override;

  void LoadInterstitial(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit, const std::string& placement,
                        const std::string& customData) override;
  void LoadRewardedAd(const std::string& unit) override;
  bool IsRewardedAdReady(const std::string& unit) const override;
  void ShowRewardedAd(const std::string& unit, const std::string& placement,
                      const std::string& customData) override;
  void LoadAppOpenAd(const std::string& unit) override;
  bool IsAppOpenAdReady(const std::string& unit) const override;
  void ShowAppOpenAd(const std::string& unit, const std::string& placement) override;

  // ---- for the desktop host and tests ----
  // The window lost or regained focus: raises applicationStateChanged on the worker.
  void SimulateApplicationState(bool paused);
  // Blocks until every answer due within `horizon` has been delivered.
  void WaitIdle(std::chrono::milliseconds horizon = std::chrono::milliseconds(0)) {
    worker_.WaitIdle(horizon);
  }
  // Lets a caller check that a callback really arrived on the worker and not on its own thread.
  std::thread::id workerThread() const { return worker_.threadId(); }

 private:
  // Views, Events and Format test only for Banner, so a third value added here would be handled as
  // MRec until those three are changed.
  enum class View { Banner, MRec };
  enum class Full { Interstitial, Rewarded, AppOpen };
  // State of one banner or MREC unit. FinishViewLoad is handed a generation as well as the unit
  // name, because the name alone cannot tell a view from a later one created under the same unit
  // while a load was pending.
  struct ViewState {
    std::uint64_t overlayId = 0;
    std::uint64_t generation = 0;
    MaxAdPosition position = MaxAdPosition::BottomCenter;
    bool autoRefresh = false;
    bool loading = false;
    bool loaded = false;
    bool visible = false;
    bool impressionDue = false;
    // Whole seconds, not milliseconds. Passed through SecondsAsDelay, 10 becomes 10000 ms and
    // 100000 is capped at 86400000 ms, one day.
    int refreshSeconds = 10;
    TaskId refreshTask = 0;
  };
  // A default-built entry has all three flags false, so a unit first touched through the map's
  // operator[] starts out neither loading, ready nor showing.
  struct FullState {
    bool loading = false;
    bool ready = false;
    bool showing = false;
  };

  // Returns the live map, not a copy, and takes no lock, so the caller has to hold the lock for as
  // long as it uses the reference.
  std::map<std::string, ViewState>& Views(View v) { return v == View::Banner ? banners_ : mrecs_; }
  MaxAdEvents& Events(View v) { return v == View::Banner ? banner : mrec; }
  MaxAdEvents& Events(Full f);
  // The result points into c. Inside a SimControl read, copy the needed fields out instead of
  // keeping the reference after the callback returns.
  const SimAdFormat& Format(const SimConfig& c, View v) const {
    return v == View::Banner ? c.maxBanner : c.maxMrec;
  }
  const SimAdFormat& Format(const SimConfig& c, Full f) const;
  std::map<std::string, FullState>& States(Full f);
  // Const counterpart for queries such as IsReady. A const map has no operator[], so asking about
  // an unknown unit cannot create an entry for it.
  const std::map<std::string, FullState>& States(Full f) const;
  // The placement defaults to empty because banners and MRECs are created and shown without one.
  MaxAdInfo Info(const std::string& unit, const char* format, const std::string& placement = {}) const;
  void Journal(std::string_view event, nlohmann::json fields = nullptr) const;

  void CreateView(View v, const std::string& unit, MaxAdPosition position);
  void SetViewExtra(View v, const std::string& unit, const std::string& key, const std::string& value);
  void SetAutoRefresh(View v, const std::string& unit, bool on);
  void SetViewVisible(View v, const std::string& unit, bool visible);
  void DestroyView(View v, const std::string& unit);
  void MoveView(View v, const std::string& unit, MaxAdPosition position);
  // The delay is a parameter, so a load can be scheduled after a time other than the configured
  // latency.
  void LoadView(View v, const std::string& unit, std::chrono::milliseconds delay);
  void FinishViewLoad(View v, const std::string& unit, std::uint64_t generation);
  void PayView(View v, const std::string& unit);

  void LoadFull(Full f, const std::string& unit);
  bool IsReady(Full f, const std::string& unit) const;
  void ShowFull(Full f, const std::string& unit, const std::string& placement);
  void CloseFull(Full f, const std::string& unit, const std::string& placement, double elapsed);

  // Holds shared pointers, so simulators built from the same environment see the same config,
  // journal and overlay. Declared before dice_, so it is already initialized when dice_ is
  // constructed.
  SimEnvironment env_;
  // Has its own mutex, so a roll does not need mutex_. It has no default constructor and must be
  // given a seed.
  SimDice dice_;
  // Mutable so that const queries can lock it too.
  mutable std::mutex mutex_;
  bool initialized_ = false;
  bool initializing_ = false;
  // Separate maps keep one unit name used for two formats from sharing state. References to map
  // entries survive insertions but not the erasure of their own entry.
  std::map<std::string, ViewState> banners_, mrecs_;
  std::map<std::string, FullState> interstitials_, rewardeds_, appOpens_;
  // Last member: joined first on destruction, while everything its tasks touch is still alive.
  SimWorker worker_{"mediation-sim"};
};

}  // namespace sdk
