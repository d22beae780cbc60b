/*
 * Checks that the simulated ad, remote configuration, review and consent services answer
 * asynchronously and with the outcome their configuration asks for. A test sets that outcome
 * through env.control, makes a call, and then drains the worker with WaitIdle or polls a flag with
 * WaitFor before it reads the result. Full-screen ads and expanded banners also need overlay
 * ticks, because their durations run on the times passed to Tick. Callbacks can run on a
 * simulator's thread, so what they write is atomic, guarded by a mutex, or read only once an
 * atomic flag is set.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/sdk/sim/simulated_services.h"
#include "support/sdk_test_env.h"

using namespace std::chrono;
using sdk_test::WaitFor;

namespace {

// Where and when one answer arrived.
struct Arrival {
  std::mutex mutex;
  std::thread::id thread;
  steady_clock::time_point at;
  // Atomic because the test polls it without taking the mutex.
  std::atomic<bool> done{false};
  // The flag is set last and under the lock, so whoever sees it and then takes the mutex finds
  // both the thread and the time filled in.
  void Mark() {
    std::lock_guard lock(mutex);
    thread = std::this_thread::get_id();
    at = steady_clock::now();
    done = true;
  }
};

}  // namespace

TEST(Simulators, EveryAnswerArrivesOnTheSimulatorsThreadAfterTheLatency) {
  constexpr int kLatencyMs = 60;
  auto sims = sdk::SimulatedServices::Create(sdk_test::QuietEnvironment(kLatencyMs));
  // Each entry starts one asynchronous call and marks the given Arrival from its callback, so a
  // single loop can hold them all to the same rule.
  std::vector<std::pair<std::string, std::function<void(Arrival&)>>> calls = {
      {"mediation init",
       [&](Arrival& a) {
         sims.mediation->sdkInitialized.Add([&a](const sdk::MaxSdkConfiguration&) { a.Mark(); });
         sims.mediation->InitializeSdk();
       }},
      {"direct init", [&](Arrival& a) { sims.direct->Initialize([&a] { a.Mark(); }); }},
      {"firebase dependencies",
       [&](Arrival& a) {
         sims.firebase->CheckAndFixDependenciesAsync([&a](sdk::DependencyStatus) { a.Mark(); });
       }},
      {"remote fetch",
       [&](Arrival& a) { sims.remoteConfig->FetchAsync(0, [&a](const sdk::FetchResult&) { a.Mark(); }); }},
      {"review request",
       [&](Arrival& a) { sims.review->RequestReviewFlow([&a](auto, sdk::ReviewErrorCode) { a.Mark(); }); }},
      {"consent form",
       [&](Arrival& a) { sims.mediation->ShowCmpForExistingUser([&a](const auto&) { a.Mark(); }); }},
  };
  for (auto& [name, call] : calls) {
    Arrival arrival;
    // Taken before the call, so that the measured span covers the whole latency and cannot come
    // out too short.
    const auto start = steady_clock::now();
    call(arrival);
    // An answer takes at least 60 ms, so a flag already set at this point means that the callback
    // ran inside the call.
    EXPECT_FALSE(arrival.done.load()) << name << " answered inside the call";
    ASSERT_TRUE(WaitFor([&] { return arrival.done.load(); })) << name;
    // Taking the mutex also waits until Mark has released it, which must happen before this local
    // Arrival is destroyed.
    std::lock_guard lock(arrival.mutex);
    EXPECT_NE(arrival.thread, std::this_thread::get_id()) << name;
    EXPECT_GE(duration_cast<milliseconds>(arrival.at - start).count(), kLatencyMs) << name;
  }
}

class MediationSimTest : public ::testing::Test {
 protected:
  // Mediation is initialized and idle when a test starts. The direct service is not, so the tests
  // that use it initialize it themselves.
  void SetUp() override {
    sims = sdk::SimulatedServices::Create(sdk_test::QuietEnvironment());
    sims.mediation->InitializeSdk();
    sims.mediation->WaitIdle();
  }
  // A failed ASSERT in a helper leaves only the helper: the test is marked as failed but runs on.
  void Set(const std::string& assignment) { ASSERT_EQ(sims.env.control->Apply(assignment), ""); }
  // Lets the overlay's clock run `seconds` (one tick to start it, one to reach the time).
  void RunOverlay(double seconds) {
    // Ticks carry absolute times, so RunOverlay(2.9) ticks at 100 and at 102.9. A second run in
    // the same test would set the clock back to 100. Both workers are drained afterwards so that
    // events caused by the ticks have arrived on return.
    sims.env.overlay->Tick(100);
    sims.env.overlay->Tick(100 + seconds);
    sims.mediation->WaitIdle();
    sims.direct->WaitIdle();
  }
  sdk::SimulatedServices sims;
  std::vector<std::string> seen;
  std::mutex mutex;
  void Record(std::string what) {
    std::lock_guard lock(mutex);
    seen.push_back(std::move(what));
  }
  // Returns a copy made under the lock, so the caller can compare it while callbacks go on
  // recording.
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }
};

TEST_F(MediationSimTest, InterstitialLoadsShowsAsPlaceholderAndClosesAfterItsDuration) {
  const std::string unit = "inter-unit-1";
  auto& e = sims.mediation->interstitial;
  e.loaded.Add([&](const std::string& u, const sdk::MaxAdInfo&) { Record("loaded " + u); });
  e.displayed.Add([&](const std::string&, const sdk::MaxAdInfo&) { Record("displayed"); });
  e.revenuePaid.Add([&](const std::string&, const sdk::MaxAdInfo& info) {
    Record("revenue " + info.networkName + " " + info.adUnitIdentifier);
  });
  e.hidden.Add([&](const std::string&, const sdk::MaxAdInfo&) { Record("hidden"); });

  sims.mediation->LoadInterstitial(unit);
  sims.mediation->WaitIdle();
  EXPECT_TRUE(sims.mediation->IsInterstitialReady(unit));
  sims.mediation->ShowInterstitial(unit, "LevelComplete", "");
  // Showing uses the loaded ad up at once, without waiting for the worker; another show needs
  // another load.
  EXPECT_FALSE(sims.mediation->IsInterstitialReady(unit));
  auto shown = sims.env.overlay->FullScreen();
  ASSERT_TRUE(shown.has_value());
  EXPECT_THAT(shown->Label(), ::testing::HasSubstr("Interstitial"));
  // It says what it does: it closes by itself (headless runs need no tap), and the X closes it sooner.
  EXPECT_THAT(shown->Label(), ::testing::HasSubstr("closes by itself"));
  // The change is made to a copy, so the overlay still closes the real placeholder by itself.
  sdk::FullScreenPlaceholder waiting = *shown;
  waiting.autoClose = false;
  EXPECT_THAT(waiting.Label(), ::testing::EndsWith("tap X to close"));
  EXPECT_EQ(shown->unit.find(unit), std::string::npos) << "the placeholder shows the unit masked";
  RunOverlay(2.9);
  EXPECT_TRUE(sims.env.overlay->FullScreen().has_value()) << "closes only after its duration";
  // The clock started at 100, so this is 3.1 s into the ad. Still open at 2.9 and gone at 3.1, its
  // duration lies between the two.
  sims.env.overlay->Tick(103.1);
  sims.mediation->WaitIdle();
  EXPECT_FALSE(sims.env.overlay->FullScreen().has_value());
  // Callbacks receive the ad unit in full, unlike the placeholder, and revenue is reported after
  // the ad is displayed and before it is hidden.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"loaded " + unit, "displayed", "revenue SimNetwork " + unit,
                                              "hidden"}));
}

TEST_F(MediationSimTest, NoFillAndDisplayFailuresComeFromTheConfig) {
  std::atomic<int> failedLoads{0}, failedShows{0};
  sims.mediation->interstitial.loadFailed.Add([&](const std::string&, const sdk::MaxErrorInfo& e) {
    // Only code 204 counts, so a load that failed for some other reason would leave the counter at
    // 0.
    if (e.code == 204) ++failedLoads;
  });
  sims.mediation->interstitial.displayFailed.Add([&](auto&, auto&, auto&) { ++failedShows; });
  Set("mediation.interstitial.fill=0");
  sims.mediation->LoadInterstitial("u");
  sims.mediation->WaitIdle();
  EXPECT_EQ(failedLoads.load(), 1);
  EXPECT_FALSE(sims.mediation->IsInterstitialReady("u"));

  // The fill goes back to 1 so that the second load succeeds and the failure can come only from
  // showing the ad.
  Set("mediation.interstitial.fill=1");
  Set("mediation.interstitial.displayFail=1");
  sims.mediation->LoadInterstitial("u");
  sims.mediation->WaitIdle();
  sims.mediation->ShowInterstitial("u", "", "");
  sims.mediation->WaitIdle();
  EXPECT_EQ(failedShows.load(), 1);
  EXPECT_FALSE(sims.env.overlay->FullScreen().has_value());
}

TEST_F(MediationSimTest, RewardOnlyWhenTheAdRanLongEnough) {
  Set("fullscreen.rewardSeconds=2");
  std::atomic<int> rewards{0}, hidden{0};
  sims.mediation->rewarded.rewardReceived.Add([&](auto&, auto&, auto&) { ++rewards; });
  sims.mediation->rewarded.hidden.Add([&](auto&, auto&) { ++hidden; });
  double clock = 0;
  // With the reward due after 2 s, the first round is closed after 1 s and earns nothing, while
  // the second runs 3.5 s and earns one. Both end hidden, hence two hidden events and one reward.
  for (double watched : {1.0, 3.5}) {
    sims.mediation->LoadRewardedAd("r");
    sims.mediation->WaitIdle();
    sims.mediation->ShowRewardedAd("r", "X_Reward", "");
    // Tick times must keep rising from round to round: 10 and 11 for the first, 20 and 23.5 for
    // the second.
    clock += 10;
    sims.env.overlay->Tick(clock);
    sims.env.overlay->Tick(clock + watched);
    // An ad that has run its full time may already have closed by itself, so the close button is
    // pressed only if one is still up.
    if (sims.env.overlay->FullScreen()) sims.env.overlay->PressClose();
    sims.mediation->WaitIdle();
  }
  EXPECT_EQ(hidden.load(), 2);
  EXPECT_EQ(rewards.load(), 1);
}

TEST_F(MediationSimTest, ConsentAnswersComeFromTheConfig) {
  Set("consent.geography=gdpr");
  Set("consent.purpose.9=false");
  Set("consent.purpose.10=none");
  // The settings were changed after initialization and still show here, so the answers follow the
  // current configuration.
  EXPECT_EQ(sims.mediation->GetSdkConfiguration().consentFlowUserGeography, sdk::ConsentGeography::Gdpr);
  EXPECT_EQ(sims.mediation->GetTcfPurposeConsent(1), std::optional<bool>(true));
  EXPECT_EQ(sims.mediation->GetTcfPurposeConsent(9), std::optional<bool>(false));
  // A purpose set to none gives no answer at all rather than false, and so does 0, which lies
  // below the first purpose number.
  EXPECT_EQ(sims.mediation->GetTcfPurposeConsent(10), std::nullopt);
  EXPECT_EQ(sims.mediation->GetTcfPurposeConsent(0), std::nullopt);

  Set("consent.formError=CMP unavailable");
  std::optional<sdk::CmpError> error;
  std::atomic<bool> done{false};
  sims.mediation->ShowCmpForExistingUser([&](const std::optional<sdk::CmpError>& e) {
    error = e;
    done = true;
  });
  // The callback stores the error before it sets the flag, so the error may be read without a lock
  // once the flag is seen.
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, "CMP unavailable");
}

TEST_F(MediationSimTest, BannerIsAPlaceholderThatShowsMovesAndGoes) {
  std::atomic<int> loaded{0}, paid{0};
  sims.mediation->banner.loaded.Add([&](auto&, auto&) { ++loaded; });
  sims.mediation->banner.revenuePaid.Add([&](auto&, auto&) { ++paid; });
  sims.mediation->CreateBanner("b", sdk::MaxAdPosition::BottomCenter);
  sims.mediation->WaitIdle();
  auto banners = sims.env.overlay->Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_FALSE(banners[0].visible) << "a created banner stays hidden until shown";
  EXPECT_TRUE(banners[0].loaded);
  EXPECT_EQ(loaded.load(), 1);
  // Loading alone pays nothing while the banner is hidden; the impression counts once the banner
  // is shown.
  EXPECT_EQ(paid.load(), 0);

  sims.mediation->ShowBanner("b");
  sims.mediation->UpdateBannerPosition("b", sdk::MaxAdPosition::TopCenter);
  sims.mediation->WaitIdle();
  // The list is a copy taken earlier, so it has to be fetched again to see the new state.
  banners = sims.env.overlay->Banners();
  EXPECT_TRUE(banners[0].visible);
  EXPECT_EQ(banners[0].position, "TopCenter");
  auto rect = sdk::AdOverlay::Place(banners[0], 1080, 1920, 2.625f);
  // y is measured from the bottom of the screen, so the top edge of the banner is y plus its
  // height, here the full 1920.
  EXPECT_FLOAT_EQ(rect.y + rect.height, 1920) << "a top banner touches the top edge";
  EXPECT_EQ(paid.load(), 1) << "the first impression is paid when it is seen";

  sims.mediation->DestroyBanner("b");
  EXPECT_TRUE(sims.env.overlay->Banners().empty());
}

// A refresh rate from a hostile remote value: multiplied out in an int, 2147484 s wrapped to a negative
// delay and the view reloaded without end (this wait never returned). Saturated, the next load is a
// day away.
TEST_F(MediationSimTest, AHugeRefreshRateWaitsADayInsteadOfReloadingWithoutEnd) {
  std::atomic<int> loaded{0};
  sims.mediation->mrec.loaded.Add([&](auto&, auto&) { ++loaded; });
  sims.mediation->CreateMRec("m", sdk::MaxAdPosition::BottomCenter);
  sims.mediation->WaitIdle();
  // 2147484 is the smallest whole number of seconds whose milliseconds, 2147484000, exceed the int
  // maximum of 2147483647. The other value is that maximum itself.
  for (const char* seconds : {"2147484", "2147483647"}) {
    sims.mediation->SetMRecExtraParameter("m", "ad_refresh_seconds", seconds);
    sims.mediation->StopMRecAutoRefresh("m");
    sims.mediation->StartMRecAutoRefresh("m");
    // The limit of 23 hours is shorter than the day until the next load, so the wait ends without
    // it and the count stays at the one load from CreateMRec.
    sims.mediation->WaitIdle(std::chrono::hours(23));
  }
  EXPECT_EQ(loaded.load(), 1);
}

TEST_F(MediationSimTest, DirectCollapsibleBannerExpandsThenFoldsWithAnEvent) {
  sims.direct->Initialize(nullptr);
  sims.direct->WaitIdle();
  auto view = sims.direct->CreateBannerView("d", sdk::AdSize{411, 61}, sdk::AdmobAdPosition::Bottom);
  std::atomic<int> closed{0};
  view->fullScreenContentClosed.Add([&] { ++closed; });
  sdk::AdRequest request;
  // The collapsible entry is what makes this banner open expanded; the view reports it only after
  // the load has finished.
  request.extras = {{"npa", "1"}, {"collapsible", "bottom"}};
  view->LoadAd(request);
  sims.direct->WaitIdle();
  EXPECT_TRUE(view->IsCollapsible());
  ASSERT_EQ(sims.env.overlay->Banners().size(), 1u);
  EXPECT_TRUE(sims.env.overlay->Banners()[0].expanded);
  RunOverlay(4.5);
  // Folding raises the closed event, but the banner stays in the overlay at its normal size until
  // Destroy.
  EXPECT_FALSE(sims.env.overlay->Banners()[0].expanded);
  EXPECT_EQ(closed.load(), 1);
  view->Destroy();
  EXPECT_TRUE(sims.env.overlay->Banners().empty());
}

TEST_F(MediationSimTest, DirectFullScreenAdIsShownOnce) {
  sims.direct->Initialize(nullptr);
  sims.direct->WaitIdle();
  std::shared_ptr<sdk::InterstitialAd> ad;
  std::mutex m;
  sims.direct->LoadInterstitial("i", {},
                                [&](std::shared_ptr<sdk::InterstitialAd> a, std::optional<sdk::AdError> e) {
                                  std::lock_guard lock(m);
                                  if (!e) ad = a;
                                });
  sims.direct->WaitIdle();
  // Held to the end of the test. That cannot deadlock, because the load callback has already run
  // and the handlers added below do not take this mutex.
  std::lock_guard lock(m);
  ASSERT_TRUE(ad);
  std::atomic<int> opened{0}, closedCount{0}, paid{0};
  ad->fullScreenContentOpened.Add([&] { ++opened; });
  ad->fullScreenContentClosed.Add([&] { ++closedCount; });
  // Sums the amounts instead of counting events, so a second payment would push the total past
  // 300. The unit is millionths: 300 is 0.0003 of the currency.
  ad->paid.Add([&](const sdk::AdValue& v) { paid += static_cast<int>(v.valueMicros); });
  EXPECT_TRUE(ad->CanShowAd());
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd());
  RunOverlay(3.5);
  EXPECT_EQ(opened.load(), 1);
  EXPECT_EQ(closedCount.load(), 1);
  EXPECT_EQ(paid.load(), 300);
}

TEST(RemoteConfigSim, ServesTheFileAfterFetchAndActivateAndReportsFailures) {
  const std::string dir = sdk_test::TempDir("remote");
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/remote.json";
  std::ofstream(file)
      << R"({"AdTimer": {"set": "A", "AdTimer": []}, "Flag": false, "Text": "hello", "Count": 42})";
  auto env = sdk_test::QuietEnvironment();
  ASSERT_EQ(env.control->Apply("remoteConfig.file=" + file), "");
  sdk::RemoteConfigSim remote(env);

  // Turns the asynchronous fetch into a blocking one. The result is stored before the flag is set,
  // and the captured locals must outlive the callback, so the helper waits before it returns.
  auto fetch = [&] {
    std::atomic<bool> done{false};
    sdk::FetchResult result;
    remote.FetchAsync(0, [&](const sdk::FetchResult& r) {
      result = r;
      done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    return result;
  };
  EXPECT_TRUE(fetch().isCompleted);
  EXPECT_EQ(remote.Info().lastFetchStatus, sdk::FetchStatus::Success);
  EXPECT_EQ(remote.GetValue("Text").StringValue(), "") << "fetched values wait for activation";
  std::atomic<bool> activated{false};
  remote.ActivateAsync([&](bool) { activated = true; });
  ASSERT_TRUE(WaitFor([&] { return activated.load(); }));
  // A nested value is written back as compact JSON with its keys sorted, so "AdTimer" comes before
  // "set" although the file has them the other way round.
  EXPECT_EQ(remote.GetValue("AdTimer").StringValue(), R"({"AdTimer":[],"set":"A"})");
  EXPECT_EQ(remote.GetValue("Text").StringValue(), "hello");
  EXPECT_EQ(remote.GetValue("Count").LongValue(), 42);
  EXPECT_FALSE(remote.GetValue("Flag").BooleanValue());
  EXPECT_EQ(remote.GetValue("Missing").StringValue(), "");

  env.control->Apply("remoteConfig.fetchStatus=failure");
  // Completed means only that the fetch came to an end; whether it succeeded is told by
  // lastFetchStatus.
  EXPECT_TRUE(fetch().isCompleted);
  EXPECT_EQ(remote.Info().lastFetchStatus, sdk::FetchStatus::Failure);
  env.control->Apply("remoteConfig.fetchCompletes=false");
  // The callback still arrives in this case, but with a result marked as not completed.
  EXPECT_FALSE(fetch().isCompleted);

  // Both switches go back to success, so the failure that follows can come only from the damaged
  // file.
  env.control->Apply("remoteConfig.fetchCompletes=true");
  env.control->Apply("remoteConfig.fetchStatus=success");
  // The file is read anew on each fetch, so rewriting it is enough to change the next result.
  std::ofstream(file) << "[broken";
  EXPECT_TRUE(fetch().isCompleted);
  EXPECT_EQ(remote.Info().lastFetchStatus, sdk::FetchStatus::Failure)
      << "an unreadable backend is a failed fetch";
  std::filesystem::remove_all(dir);
}

TEST(ReviewSim, ErrorsComeFromTheConfig) {
  auto env = sdk_test::QuietEnvironment();
  sdk::ReviewSim review(env);
  // Applied after the simulator was built: the setting is looked up when the request is made.
  env.control->Apply("review.requestError=PlayStoreNotFound");
  std::atomic<bool> done{false};
  // Starts out holding a value, so finding it empty later proves that the callback cleared it.
  std::optional<sdk::ReviewInfo> info{sdk::ReviewInfo{}};
  sdk::ReviewErrorCode code = sdk::ReviewErrorCode::NoError;
  review.RequestReviewFlow([&](std::optional<sdk::ReviewInfo> i, sdk::ReviewErrorCode c) {
    info = i;
    code = c;
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  EXPECT_FALSE(info.has_value());
  EXPECT_STREQ(sdk::ToString(code), "PlayStoreNotFound");
}
