// The ads manager's pacing and routing: the interstitial gate on the game clock, the rewarded gate on
// the real clock, the toasts of rewarded requests, reward callbacks, the mediation -> direct order of
// interstitials and the app-open rules.
#include <gmock/gmock.h>

#include "support/ads_world.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace ads_test {
namespace {

class AdsPacingTest : public AdsWorldTest {
 protected:
  // A returning player with both networks started and their first ads loaded.
  void StartReady(const std::function<void(AdsManager&)>& configure = nullptr) {
    ReturningPlayer();
    Start(configure);
    StartNetworks();
    Advance(5.2f);  // the first mediation rewarded ad is asked for 5 s after the network is ready
  }
  std::size_t Shown(std::string_view service, std::string_view format) const {
    return Count(service, std::string("show_") + std::string(format));
  }
  // Lets a shown full-screen ad close by itself (3 s) and its answers arrive.
  void WatchToTheEnd() {
    Advance(3.2f);
    Settle();
  }
};

TEST_F(AdsPacingTest, InterstitialGateRunsOnTheGameClockAndStaysShutWhilePaused) {
  StartReady();
  ads->ShowInterstitial("LevelComplete", false);
  EXPECT_EQ(Shown("mediation", "interstitial"), 1u);
  EXPECT_NEAR(ads->InterstitialTimer, ads->GameClock() + 10, 1e-3);
  EXPECT_NEAR(ads->AppOpenTimer.load(), ads->GameClock() + 5, 1e-3);
  WatchToTheEnd();

  // Paused: however much real time passes, the gate stays shut; the placement still follows the request.
  world->time().SetTimeScale(0);
  Advance(30);
  const float timer = ads->InterstitialTimer;
  ads->ShowInterstitial("LevelFailed", false);
  EXPECT_EQ(Shown("mediation", "interstitial"), 1u);
  EXPECT_EQ(AnalyticsManager::PlacementName, "LevelFailed");
  EXPECT_EQ(ads->InterstitialTimer, timer);
  EXPECT_FALSE(ads->HasInterstitial());

  world->time().SetTimeScale(1);
  Advance(6.5f);  // 3.2 + 6.5 game seconds: still within the 10 s delay
  ads->ShowInterstitial("LevelRestart", false);
  EXPECT_EQ(Shown("mediation", "interstitial"), 1u);
  Advance(0.5f);
  EXPECT_TRUE(ads->HasInterstitial());
  ads->ShowInterstitial("LevelRestart", false);
  EXPECT_EQ(Shown("mediation", "interstitial"), 2u);
}

TEST_F(AdsPacingTest, ARewardedAdAlsoClosesTheInterstitialGateWithTheCurrentDelay) {
  StartReady();
  AdsManager::RemoteSettings().NextInterstitialDelay = 30;
  EXPECT_TRUE(ads->ShowRewarded([] {}, "X_Reward"));
  WatchToTheEnd();
  Advance(20);
  ads->ShowInterstitial("LevelComplete", false);
  EXPECT_EQ(Shown("mediation", "interstitial"), 0u);
  Advance(7.5f);
  ads->ShowInterstitial("LevelComplete", false);
  EXPECT_EQ(Shown("mediation", "interstitial"), 1u);
}

TEST_F(AdsPacingTest, InterstitialsComeFromMediationThenDirectAndStaticAdsSkipMediation) {
  struct Case {
    const char* name;
    double maxFill, admobFill;
    bool staticAd;
    std::size_t mediation, direct;
  };
  for (const Case& c : {Case{"mediation first", 1, 1, false, 1, 0}, Case{"direct second", 0, 1, false, 0, 1},
                        Case{"static ad", 1, 1, true, 0, 1}, Case{"none", 0, 0, false, 0, 0}}) {
    SCOPED_TRACE(c.name);
    Sim([&](sdk::SimConfig& s) {
      s.maxInterstitial.fill = c.maxFill;
      s.admobInterstitial.fill = c.admobFill;
    });
    StartReady();
    const std::size_t maxLoads = Count("mediation", "load_interstitial");
    const std::size_t admobLoads = Count("direct", "load_interstitial");
    ads->ShowInterstitial("LevelComplete", c.staticAd);
    EXPECT_EQ(Shown("mediation", "interstitial"), c.mediation);
    EXPECT_EQ(Shown("direct", "interstitial"), c.direct);
    if (c.mediation + c.direct == 0) {
      EXPECT_EQ(ads->InterstitialTimer, 0) << "nothing shown, no timer changes";
      EXPECT_EQ(ads->AppOpenTimer.load(), 0);
      // Both networks were asked to load a new one.
      EXPECT_EQ(Count("mediation", "load_interstitial"), maxLoads + 1);
      EXPECT_EQ(Count("direct", "load_interstitial"), admobLoads + 1);
    }
    if (c.staticAd) {
      EXPECT_EQ(Count("mediation", "load_interstitial"), maxLoads) << "the mediation network is not asked";
    }
    world.reset();
    env.journal->Clear();
  }
}

TEST_F(AdsPacingTest, RewardedRequestsToastOfflineAndWithoutAnAdButNotWithinTheirPause) {
  Sim([](sdk::SimConfig& s) { s.maxRewarded.fill = s.admobRewarded.fill = 0; });
  StartReady();
  int rewards = 0;
  auto reward = [&] { ++rewards; };

  Sim([](sdk::SimConfig& s) { s.reachability = sdk::Reachability::NotReachable; });
  EXPECT_FALSE(ads->ShowRewarded(reward, "SkipLevelReward"));
  EXPECT_EQ(ads->RewardedTimer, 0) << "offline changes no timer";
  Sim([](sdk::SimConfig& s) { s.reachability = sdk::Reachability::ViaLocalAreaNetwork; });

  EXPECT_FALSE(ads->ShowRewarded(reward, "SkipLevelReward"));
  EXPECT_EQ(AnalyticsManager::PlacementName, "SkipLevelReward");
  Advance(1.4f);
  EXPECT_FALSE(ads->ShowRewarded(reward, "PowerUp")) << "within 1.5 s: silent";
  EXPECT_EQ(AnalyticsManager::PlacementName, "SkipLevelReward");

  // The pause runs on the real clock: it ends while the game is paused.
  world->time().SetTimeScale(0);
  Advance(0.2f);
  EXPECT_FALSE(ads->ShowRewarded(reward, "PowerUp"));
  EXPECT_THAT(Toasts(), ElementsAre("Sorry, No Internet Connection! (long)",
                                    "Video Ad not Available! (short)", "Video Ad not Available! (short)"));
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsPacingTest, RewardRunsOnceWhenEarnedOrWhenMediationCannotDisplayButNotWhenClosedEarly) {
  struct Case {
    const char* name;
    double maxFill, maxDisplayFail;
    double rewardSeconds;  // closed by the player before this: no reward
    bool closeAtOnce;
    int rewards;
    const char* network;
  };
  for (const Case& c : {Case{"earned on mediation", 1, 0, 0, false, 1, "mediation"},
                        Case{"display failed on mediation", 1, 1, 0, false, 1, "mediation"},
                        Case{"closed early on mediation", 1, 0, 10, true, 0, "mediation"},
                        Case{"earned on direct", 0, 0, 0, false, 1, "direct"},
                        Case{"closed early on direct", 0, 0, 10, true, 0, "direct"}}) {
    SCOPED_TRACE(c.name);
    Sim([&](sdk::SimConfig& s) {
      s.maxRewarded.fill = c.maxFill;
      s.maxRewarded.displayFail = c.maxDisplayFail;
      s.rewardSeconds = c.rewardSeconds;
    });
    StartReady();
    int rewards = 0;
    EXPECT_TRUE(ads->ShowRewarded([&] { ++rewards; }, "UnlockSkin3"));
    EXPECT_EQ(Shown(c.network, "rewarded"), 1u);
    Frames(2);
    if (c.closeAtOnce) {
      EXPECT_TRUE(env.overlay->PressClose());
    }
    WatchToTheEnd();
    Advance(2);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(static_cast<bool>(ads->OnRewardComplete), c.rewards == 0)
        << "an ad closed without reward leaves its callback for the next request to replace";
    world.reset();
    env.journal->Clear();
  }
}

TEST_F(AdsPacingTest, AppOpenIsRefusedWithinFiveGameSecondsOfAFullScreenAd) {
  StartReady([](AdsManager& m) { m.ShowAppopenOnLoad = false; });
  ASSERT_TRUE(ads->UseAdmobAppopen);
  Advance(5.5f);
  ads->ShowInterstitial("LevelComplete", false);
  WatchToTheEnd();

  // Back in the foreground 3.5 game seconds after the interstitial: no app-open ad.
  sims.mediation->SimulateApplicationState(true);
  sims.mediation->SimulateApplicationState(false);
  Settle();
  EXPECT_EQ(Shown("direct", "app_open"), 0u);
  Advance(2);
  sims.mediation->SimulateApplicationState(false);
  Settle();
  EXPECT_EQ(Shown("direct", "app_open"), 1u);
  WatchToTheEnd();

  // The app-open ad closes its own gate.
  sims.mediation->SimulateApplicationState(false);
  Settle();
  EXPECT_EQ(Shown("direct", "app_open"), 1u);
}

TEST_F(AdsPacingTest, FamilyModeNeverShowsOrLoadsAppOpenAds) {
  StartReady([](AdsManager& m) { m.IsForFamily = true; });
  for (int i = 0; i < 2; ++i) {
    ads->ShowAppOpen();
    sims.mediation->SimulateApplicationState(false);
    Advance(6);
  }
  EXPECT_EQ(Count("direct", "load_app_open"), 0u);
  EXPECT_EQ(Count("mediation", "load_app_open"), 0u);
  EXPECT_EQ(Shown("direct", "app_open") + Shown("mediation", "app_open"), 0u);
  auto config = Journal("direct", "set_request_configuration");
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config[0]["tagForUnderAgeOfConsent"], "yes");
}

TEST_F(AdsPacingTest, ShowOnLoadWaitsForTheSecondRunAndForTheMediationNetworkWhenItServesAppOpen) {
  struct Case {
    const char* name;
    bool returning, useAdmobAppopen;
    std::size_t direct, mediation;
  };
  for (const Case& c : {Case{"first run", false, true, 0, 0}, Case{"second run, direct", true, true, 1, 0},
                        Case{"second run, mediation", true, false, 0, 1}}) {
    SCOPED_TRACE(c.name);
    if (c.returning) ReturningPlayer();
    engine::Prefs::SetInt("HasRated", 1);
    AdsRemoteSettings settings;
    settings.UseAdmobAppopen = c.useAdmobAppopen;
    // No collapsible banner: it would hold the show-on-load ad back.
    settings.UseAdmobCollapsible = false;
    Start([&](AdsManager& m) { m.DefaultAdsSettings = settings; });
    StartNetworks();
    Settle();
    EXPECT_EQ(Shown("direct", "app_open"), c.direct);
    EXPECT_EQ(Shown("mediation", "app_open"), c.mediation);
    // The very first start also accepts the policy and brings the hidden log switch.
    EXPECT_EQ(world->Find("MonetizationDebugger") != nullptr, !c.returning);
    EXPECT_EQ(engine::Prefs::GetInt("PrivacyPolicy"), 1);
    world.reset();
    env.journal->Clear();
    engine::Prefs::DeleteAll();
  }
}

TEST_F(AdsPacingTest, PrivacyPolicyVisitClosesTheAppOpenGateAndAMissingAddressToasts) {
  StartReady([](AdsManager& m) { m.ShowAppopenOnLoad = false; });
  Advance(5.5f);
  ads->VisitPrivacyPolicy();
  EXPECT_EQ(Count("android", "open_url"), 1u);
  EXPECT_FALSE(ads->ReadyForNextAppOpen());
  ads->PrivacyPolicy.clear();
  ads->VisitPrivacyPolicy();
  EXPECT_THAT(Toasts(), ElementsAre("PrivacyPolicy is missing! (short)"));
}

}  // namespace
}  // namespace ads_test
