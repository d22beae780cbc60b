// Desktop simulator of the direct ad network: start-up, banner views (collapsible ones expand on their
// first load and fold after a while or at the close button), interstitial, rewarded and app-open ads.
// Load answers and every event come on the simulator's worker thread after the configured latency.
#pragma once

#include <memory>

#include "platform/sdk/direct_ads.h"
#include "platform/sdk/sim/sim_environment.h"
#include "platform/sdk/sim_worker.h"

namespace sdk {

class DirectSim final : public DirectAds {
 public:
  explicit DirectSim(SimEnvironment env);
  ~DirectSim() override;

  void SetiOSAppPauseOnBackground(bool pause) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
  void Initialize(std::function<void()> done) override;
  int ScreenWidthDp() const override;
  AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int widthDp) const override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size,
                                               AdmobAdPosition position) override;
  void LoadInterstitial(const std::string& unit, const AdRequest& request,
                        LoadCallback<InterstitialAd> done) override;
  void LoadRewarded(const std::string& unit, const AdRequest& request,
                    LoadCallback<RewardedAd> done) override;
  void LoadAppOpen(const std::string& unit, const AdRequest& request, LoadCallback<AppOpenAd> done) override;

  bool isInitialized() const;
  RequestConfiguration requestConfiguration() const;
  void WaitIdle(std::chrono::milliseconds horizon = std::chrono::milliseconds(0));
  std::thread::id workerThread() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace sdk
