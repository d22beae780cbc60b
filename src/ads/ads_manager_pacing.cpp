// The ads manager's pacing: the three timers that space interstitial, rewarded and app-open ads (the
// interstitial and app-open ones on the game clock, the rewarded one on the real clock), and the game
// clock published for the networks' threads.
#include "ads/ads_manager.h"
#include "platform/engine/core/world.h"

namespace {

// The shortest gap between two rewarded requests, on the real clock.
constexpr float kRewardedPause = 1.5f;

}  // namespace

double AdsManager::GameClock() const {
  return world().time().time();
}

double AdsManager::RealClock() const {
  return world().time().unscaledTime();
}

void AdsManager::PublishClock() {
  gameClock_.store(GameClock(), std::memory_order_relaxed);
}

bool AdsManager::ReadyForNextInterstitial() const {
  return GameClock() > InterstitialTimer;
}

bool AdsManager::ReadyForNextRewarded() const {
  return RealClock() > RewardedTimer;
}

bool AdsManager::ReadyForNextAppOpen() const {
  return GameClock() > AppOpenTimer.load(std::memory_order_relaxed);
}

void AdsManager::ExtendInterstitialTime() {
  // Read each time: a changed delay applies from the next ad on.
  InterstitialTimer = static_cast<float>(GameClock() + RemoteSettings().NextInterstitialDelay);
}

void AdsManager::ResetInterstitialTime() {
  InterstitialTimer = 0;
}

void AdsManager::ExtendRewardedTime() {
  RewardedTimer = static_cast<float>(RealClock() + kRewardedPause);
}

void AdsManager::ExtendAppOpenTime() {
  PublishClock();
  AppOpenTimer.store(static_cast<float>(GameClock() + NextAppOpenDelay), std::memory_order_relaxed);
}

void AdsManager::ExtendAppOpenTimeAnyThread() {
  const double now = gameClock_.load(std::memory_order_relaxed);
  AppOpenTimer.store(static_cast<float>(now + NextAppOpenDelay), std::memory_order_relaxed);
}
