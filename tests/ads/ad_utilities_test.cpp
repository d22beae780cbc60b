/*
 * Exercises the small helpers around the ads manager: the logger that writes to both the engine
 * log and the Android plug-in, the hidden log switch, the component that cancels the automatic
 * app-open ad, and the two components that request ads. Components live in a local World that the
 * test steps by hand, so their timers follow the steps and not the clock. The manager and the
 * services are replaced by small fakes built on the null links, which note what they are asked.
 * Prefs, the redactor, the installed bridge and the log switch are shared by the whole process, so
 * the fixture resets them around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ads/ad_constants.h"
#include "ads/ads_links.h"
#include "ads/avoid_app_open.h"
#include "ads/monetization_debugger.h"
#include "ads/monetization_logger.h"
#include "ads/rewarded_ad_adapter.h"
#include "ads/test_ads.h"
#include "platform/android/desktop_bridge.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/sdk/redactor.h"
#include "support/sdk_test_env.h"

using ::testing::ElementsAre;

class AdUtilitiesTest : public ::testing::Test {
 protected:
  // The bridge is built on the environment, so the environment comes first. PluginLines later
  // reads that same environment's journal.
  void SetUp() override {
    engine::Prefs::DeleteAll();
    sdk::Redactor::Clear();
    env = sdk_test::QuietEnvironment();
    bridge = std::make_shared<android::DesktopBridge>(env);
    android::Bridge::Install(bridge);
  }
  // Switches the engine log back on too, in case a test stopped while it was off.
  void TearDown() override {
    android::Bridge::Reset();
    sdk::Redactor::Clear();
    engine::Prefs::DeleteAll();
    engine::Log::SetEnabled(true);
  }
  // Gives "event message" for each plug-in entry. Advertising identifier queries land under the
  // same journal source but are not log lines, so they are left out.
  std::vector<std::string> PluginLines() {
    std::vector<std::string> out;
    for (auto& r : env.journal->Find("plugin"))
      if (r["event"] != "getAdvertisingId")
        out.push_back(r["event"].get<std::string>() + " " + r["message"].get<std::string>());
    return out;
  }
  sdk::SimEnvironment env;
  std::shared_ptr<android::DesktopBridge> bridge;
};

TEST_F(AdUtilitiesTest, LoggerWritesEveryLineToTheEngineLogAndUnfilteredToThePlugin) {
  engine::ScopedLogCapture log;
  // Masking applies to texts registered beforehand, so the secret is added before the first line
  // is logged.
  sdk::Redactor::AddSecret("secret-sdk-key-123456");
  MonetizationLogger::Log("Initializing Ads v4.1.0");
  MonetizationLogger::LogWarning("careful");
  MonetizationLogger::LogError("key secret-sdk-key-123456 rejected");
  // Four calls make five plug-in lines: LogException sends the caller's text first and the
  // exception's type and message as a second line.
  MonetizationLogger::LogException("Dispatcher : Message = bad", std::logic_error("bad"));
  EXPECT_THAT(PluginLines(),
              ElementsAre("logMessage Initializing Ads v4.1.0", "logWarning careful",
                          "logError key " + sdk::Redactor::Mask("secret-sdk-key-123456") + " rejected",
                          "logError Dispatcher : Message = bad", "logError std::logic_error: bad"));
  EXPECT_TRUE(log.Contains("Initializing Ads v4.1.0"));
  EXPECT_FALSE(log.Contains("secret-sdk-key-123456"));

  // The engine log's switch does not filter the plug-in.
  engine::Log::SetEnabled(false);
  MonetizationLogger::Log("while logs are off");
  engine::Log::SetEnabled(true);
  EXPECT_FALSE(log.Contains("while logs are off"));
  EXPECT_EQ(PluginLines().back(), "logMessage while logs are off");
}

TEST_F(AdUtilitiesTest, NestedExceptionsAppearInTheTraceLine) {
  try {
    try {
      throw std::runtime_error("socket closed");
    } catch (...) {
      // Thrown inside the handler, so the runtime_error being handled is attached as the cause.
      // The thrown type is the standard library's own wrapper around invalid_argument, which is
      // why that name appears in the expected text.
      std::throw_with_nested(std::invalid_argument("fetch failed"));
    }
  } catch (...) {
    EXPECT_EQ(MonetizationLogger::Describe(std::current_exception()),
              "std::_Nested_exception<std::invalid_argument>: fetch failed\n  caused by std::runtime_error: "
              "socket closed");
  }
}

TEST_F(AdUtilitiesTest, DebuggerUnlocksLogsAtExactlyTheUnlockCountAndLeavesAfterTenSeconds) {
  engine::World world;
  auto& debugger = world.CreateObject(MonetizationDebugger::kObjectName)
                       .AddComponent<MonetizationDebugger>(1000.0f, 2000.0f, AdsServicesLink::None());
  // The button fills the bottom right corner: a fifth of the width and a quarter of the height.
  // For 1000 x 2000 that is 200 x 500, starting at 1000 - 200 = 800 and 2000 - 500 = 1500.
  EXPECT_FLOAT_EQ(debugger.bottomRight.x, 800);
  EXPECT_FLOAT_EQ(debugger.bottomRight.y, 1500);
  EXPECT_FLOAT_EQ(debugger.bottomRight.width, 200);
  EXPECT_FLOAT_EQ(debugger.bottomRight.height, 500);
  engine::Ref<MonetizationDebugger> ref(debugger);
  int presses = 0;
  // Stands in for the real button and reports a press for as many calls as presses says: with 3 it
  // answers true three times, then false. The tint has zero alpha, so the button cannot be seen.
  MonetizationDebugger::drawButton = [&](const MonetizationDebugger::Rect&, std::string_view label,
                                         engine::Color tint) {
    EXPECT_EQ(label, "Use Logs");
    EXPECT_EQ(tint.a, 0.0f);
    return presses-- > 0;
  };
  world.Step(0.1f);
  engine::Log::SetEnabled(false);
  // One press short of the unlock, followed by one call without a press. That last call must not
  // count.
  presses = MonetizationDebugger::kUnlockCount - 1;
  for (int i = 0; i < MonetizationDebugger::kUnlockCount; ++i) debugger.OnImmediateGui();
  EXPECT_FALSE(AdConstants::UseLogs()) << "one press short does nothing";
  // The first of these presses reaches the unlock count. The other two go beyond it and must not
  // show a second toast.
  presses = 3;
  for (int i = 0; i < 3; ++i) debugger.OnImmediateGui();
  EXPECT_TRUE(AdConstants::UseLogs());
  EXPECT_TRUE(engine::Log::Enabled());
  EXPECT_EQ(bridge->Toasts().size(), 1u) << "further presses change nothing";
  // With the first step of 0.1 s this makes 9.9 s, still inside the 10 s limit. The next 0.5 s
  // takes it to 10.4 s.
  world.StepSeconds(9.8f, 0.1f);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.5f, 0.1f);
  EXPECT_FALSE(ref) << "gone 10 seconds after its first frame";
  // The static callback captures locals of this test by reference, so it must be cleared before
  // they go.
  MonetizationDebugger::drawButton = nullptr;
}

TEST_F(AdUtilitiesTest, AvoidAppOpenCancelsOnTheFirstTouchAfterOneSecondOncePerProcess) {
  AvoidAppOpen::flag = true;
  struct Fingers : NullAdsServicesLink {
    int touches = 0;
    int TouchCount() override { return touches; }
  } fingers;
  struct Manager : NullAdsManagerLink {
    std::vector<bool> autoShow;
    void SetAppOpenAutoShow(bool v) override { autoShow.push_back(v); }
  } manager;
  int& touches = fingers.touches;
  const std::vector<bool>& autoShow = manager.autoShow;
  const AdsLinks links{&manager, &fingers};
  engine::World world;
  auto& first = world.CreateObject("Avoid").AddComponent<AvoidAppOpen>(links);
  // The finger is down from the start. It is ignored at 0.9 s and takes effect once 0.3 s more
  // bring the time to 1.2 s.
  touches = 1;
  world.StepSeconds(0.9f, 0.1f);
  EXPECT_TRUE(AvoidAppOpen::flag) << "a touch in the first second does not cancel";
  EXPECT_TRUE(first.gameObject().activeSelf());
  world.StepSeconds(0.3f, 0.1f);
  EXPECT_FALSE(AvoidAppOpen::flag);
  EXPECT_FALSE(first.gameObject().activeSelf());
  EXPECT_THAT(autoShow, ElementsAre(false));

  auto& later = world.CreateObject("Avoid in a later scene").AddComponent<AvoidAppOpen>(links);
  // The finger is still down, but the cleared flag makes the object leave without another call to
  // the manager.
  world.Step(0.1f);
  EXPECT_FALSE(later.gameObject().activeSelf()) << "switches itself off once the flag was cleared";
  EXPECT_EQ(autoShow.size(), 1u);
  // The flag is static, so it is set back for whatever runs after this test.
  AvoidAppOpen::flag = true;
}

TEST_F(AdUtilitiesTest, RewardedAdapterAndTestScreenGoThroughTheAdsManager) {
  struct Manager : NullAdsManagerLink {
    std::vector<std::string> placements;
    // Rewards are kept and not run at once, so the test decides when each one arrives, even after
    // its requester is gone.
    std::vector<std::function<void()>> rewards;
    std::vector<std::string> interstitials;
    bool ShowRewarded(std::function<void()> reward, const std::string& placement) override {
      placements.push_back(placement);
      rewards.push_back(std::move(reward));
      return true;
    }
    void ShowInterstitial(const std::string& p, bool staticAd) override {
      interstitials.push_back(p + (staticAd ? " static" : ""));
    }
  } manager;
  const std::vector<std::string>& placements = manager.placements;
  std::vector<std::function<void()>>& rewards = manager.rewards;
  const std::vector<std::string>& interstitials = manager.interstitials;
  engine::World world;
  auto& adapter = world.CreateObject("Button").AddComponent<RewardedAdAdapter>(manager);
  adapter.PlacementName = "DoubleCoins";
  int granted = 0;
  adapter.OnRewardComplete.Add([&] { ++granted; });
  adapter.CallRewardedAd();

  auto& screen = world.CreateObject("Test screen").AddComponent<TestAds>(manager);
  std::string label;
  screen.onRewardCounterChanged = [&](const std::string& text) { label = text; };
  screen.ShowRewarded();
  screen.ShowRewarded();
  screen.ShowInterstitial();
  screen.MrecHide();  // not overridden in this test: nothing happens

  EXPECT_THAT(placements, ElementsAre("DoubleCoins", "TestAds_Count", "TestAds_Count"));
  EXPECT_THAT(interstitials, ElementsAre("test_ads"));
  // The first reward belongs to the adapter and the other two to the test screen, hence 1 and 2
  // below.
  for (auto& r : rewards) r();
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(screen.rewardCount, 2);
  EXPECT_EQ(label, "Reward Count : 2");
  EXPECT_EQ(screen.RewardCounter, "Reward Count : 2");

  // A reward that arrives after its button is gone is dropped.
  adapter.CallRewardedAd();
  world.Destroy(adapter.gameObject());
  // Lets the world carry out the removal before the late reward is delivered. The callback must
  // notice that its component is gone, so granted stays at 1.
  world.Step(0.1f);
  rewards.back()();
  EXPECT_EQ(granted, 1);
}
