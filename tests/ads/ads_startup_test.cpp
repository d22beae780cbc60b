// The ads manager's start-up: the routine's order with one real second between steps, its wait while
// offline, the once-per-process guard and the version report.
#include <gmock/gmock.h>

#include "platform/engine/core/resources.h"
#include "support/ads_world.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace ads_test {
namespace {

// Start-up is observed from outside: the tests step frames and read the journal of network calls
// and the plugin log, so a step counts once its trace appears there.
class AdsStartupTest : public AdsWorldTest {
 protected:
  // When (real seconds after InitializeSDKs) each start-up step was first seen.
  struct Seen {
    // -1 marks a step never seen, which fails the checks against its expected second.
    double firebase = -1, admob = -1, max = -1, review = -1, version = -1;
  };
  // Zero is the moment of this call, so call it right after the event being timed. Journal counts
  // are cumulative: a step already recorded before the call is marked in the first frame.
  Seen Watch(float seconds) {
    Seen s;
    const double start = world->time().unscaledTime();
    // Keeps the first sighting only; the clock is the unscaled one, so the times hold at time
    // scale 0. A time is read after the frame ran, hence the tolerance of 0.05 in the tests.
    auto mark = [&](double& when, bool now) {
      if (when < 0 && now) when = world->time().unscaledTime() - start;
    };
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      Frames(1);
      const auto lines = PluginLines();
      mark(s.firebase, Count("firebase", "check_dependencies") > 0);
      mark(s.admob, Count("direct", "initialize") > 0);
      mark(s.max, Count("mediation", "initialize") > 0);
      // The review step is recognised by this exact log line, so it stays at -1 if the player is
      // not taken as having rated.
      mark(s.review, std::find(lines.begin(), lines.end(), "InAppReviewManager user has already rated!") !=
                         lines.end());
      mark(s.version, VersionReports() > 0);
    }
    return s;
  }
  // Counts exact matches of name and JSON, so a report with another version or date text is not
  // counted. The version in it is that of the ads code, not of the application.
  std::size_t VersionReports() const {
    std::size_t n = 0;
    for (auto& r : Journal("appmetrica", "report_event"))
      if (r["name"] == "Monetization" && r["json"] == R"({"Version":{"4.1.0":"October 01, 2024"}})") ++n;
    return n;
  }
};

TEST_F(AdsStartupTest, StepsFollowOneRealSecondApartEvenWithTheGamePaused) {
  ReturningPlayer();
  Start();
  // Paused before the routine begins, so a wait on game time would never end and the later steps
  // would stay at -1.
  world->time().SetTimeScale(0);
  ads->InitializeSDKs();
  EXPECT_THAT(PluginLines("logMessage"), Contains("Initializing Ads v4.1.0"));
  const Seen s = Watch(5.5f);
  // Each step lands in the frame after its second has passed.
  EXPECT_NEAR(s.firebase, 1.0, 0.05);
  EXPECT_NEAR(s.admob, 2.0, 0.05);
  EXPECT_NEAR(s.max, 3.0, 0.05);
  EXPECT_NEAR(s.review, 4.0, 0.05);
  EXPECT_NEAR(s.version, 5.0, 0.05);
  EXPECT_TRUE(ads->Initialized);
}

TEST_F(AdsStartupTest, WaitsWhileOfflineAndStartsNothingMeanwhile) {
  ReturningPlayer();
  Sim([](sdk::SimConfig& c) { c.reachability = sdk::Reachability::NotReachable; });
  Start();
  ads->InitializeSDKs();
  // Longer than the five seconds the whole routine takes online, so a routine that ignored
  // reachability would have started all three by now.
  Advance(6);
  EXPECT_EQ(Count("firebase", "check_dependencies"), 0u);
  EXPECT_EQ(Count("direct", "initialize"), 0u);
  EXPECT_EQ(Count("mediation", "initialize"), 0u);

  Sim([](sdk::SimConfig& c) { c.reachability = sdk::Reachability::ViaCarrierDataNetwork; });
  // Reachability is tested once a second; the first step follows one second after it is seen.
  const Seen s = Watch(6);
  // The test for reachability falls 0 to 1 s after the change and the first step 1 s later, giving
  // 1 to 2 s plus frame tolerance. The following steps are therefore compared with each other, not
  // with zero.
  EXPECT_GT(s.firebase, 1.0);
  EXPECT_LE(s.firebase, 2.05);
  EXPECT_NEAR(s.admob - s.firebase, 1.0, 0.05);
  EXPECT_NEAR(s.max - s.admob, 1.0, 0.05);
}

TEST_F(AdsStartupTest, SecondCallOnlyLogsTheAlreadyInitializedError) {
  ReturningPlayer();
  Start();
  ads->InitializeSDKs();
  // No frame runs between the two calls, so the guard must already hold when the first call
  // returns, not only when its routine ends.
  ads->InitializeSDKs();
  EXPECT_THAT(PluginLines("logError"), ElementsAre("Ads v4.1.0 already Initialized"));
  // Long enough for a second routine to have left its duplicate calls in the journal.
  Advance(5.5f);
  EXPECT_EQ(Count("firebase", "check_dependencies"), 1u);
  EXPECT_EQ(Count("mediation", "initialize"), 1u);
  EXPECT_EQ(Count("direct", "initialize"), 1u);
}

TEST_F(AdsStartupTest, VersionIsReportedOncePerApplicationVersion) {
  ReturningPlayer();
  Start();
  StartNetworks();
  EXPECT_EQ(VersionReports(), 1u);
  EXPECT_EQ(engine::Prefs::GetString(AdsManager::kAppVersionKey), "1.0.0");

  // The next run of the same version reports nothing; an update reports again.
  for (const char* version : {"1.0.0", "1.1.0"}) {
    // Ends the run but keeps the stored preferences and the journal, so the next start compares
    // against the version saved by the previous one.
    world.reset();
    FirebaseManager::ResetForNewLaunch();
    AdsManager::ApplicationVersion = version;
    Start();
    StartNetworks();
  }
  // The total over three runs: 1 for the first, 0 for the repeated 1.0.0 and 1 for 1.1.0.
  EXPECT_EQ(VersionReports(), 2u);
  EXPECT_EQ(engine::Prefs::GetString(AdsManager::kAppVersionKey), "1.1.0");
}

TEST_F(AdsStartupTest, WithoutAnyDirectNetworkRoleTheDirectNetworkNeverStarts) {
  ReturningPlayer();
  AdsRemoteSettings settings;
  // All three flags are cleared together; the expectations below tie this to no initialize call
  // and empty direct ad IDs.
  settings.UseAdmobSDK = settings.UseAdmobAppopen = settings.UseAdmobCollapsible = false;
  Start([&](AdsManager& m) { m.DefaultAdsSettings = settings; });
  StartNetworks();
  Advance(5.5f);  // the first mediation rewarded load comes 5 s after the network is ready
  EXPECT_EQ(Count("direct", "initialize"), 0u);
  EXPECT_TRUE(ads->BannerID.empty());
  EXPECT_TRUE(ads->InterstitialID.empty());
  EXPECT_TRUE(ads->AppOpenID.empty());
  EXPECT_EQ(max().AppopenID, "max-appopen");

  // Every format comes from the mediation network.
  int rewards = 0;
  EXPECT_TRUE(ads->ShowRewarded([&] { ++rewards; }, "PowerUp"));
  EXPECT_EQ(Count("mediation", "show_rewarded"), 1u);
  // A shown ad closes by itself after 3 s; the rest lets the reward callback arrive.
  Advance(3.5f);
  EXPECT_EQ(rewards, 1);
  ads->ShowBanner();
  Settle();
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
  EXPECT_THAT(VisibleBanners(), Not(Contains("Direct Banner")));
}

TEST_F(AdsStartupTest, ASecondManagerRemovesItselfAndTheCachedSettingsGoWithTheManager) {
  ReturningPlayer();
  Start();
  AdsManager* first = ads;
  engine::GameObject& duplicate = world->CreateObject("AdsManager (2)");
  // The object is expected to be gone after the next frame, so its end is checked through this
  // reference and `duplicate` must not be touched again.
  engine::Ref<engine::GameObject> ref(duplicate);
  duplicate.AddComponent<AdsManager>();
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(AdsManager::Instance(), first);

  // Fills the cache first, otherwise its absence after the reset would prove nothing.
  AdsManager::RemoteSettings();
  EXPECT_TRUE(AdsRemoteSettings::HasCache());
  // Destroys the manager, leaving `ads` and `first` dangling; only static members are used from
  // here on.
  world.reset();
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  EXPECT_FALSE(AdsRemoteSettings::HasCache());
}

TEST_F(AdsStartupTest, DesignerValuesComeFromTheConfigurationWithOneErrorPerBadMember) {
  ReturningPlayer();
  Start();
  // Good and bad members are mixed on purpose: each bad one keeps its default and adds an error,
  // while the others still apply.
  const auto errors = ads->ApplyConfigJson(R"({"IsForFamily": true, "BannerPos": "TopCenter", "MrecPos": 12,
      "BannerSize": "Wide", "BannerBgColor": [1, 0, 0, 0.5], "NextAppOpenDelay": "soon",
      "DefaultAdsSettings": {"NextInterstitialDelay": 30}})",
                                           "ads.json");
  EXPECT_THAT(errors,
              ElementsAre("ads.json: 'MrecPos' must be a position name (TopLeft ... BottomRight) or 0..8; "
                          "kept its default",
                          "ads.json: 'BannerSize' must be \"Full\" or \"Half\"; kept its default",
                          "ads.json: 'NextAppOpenDelay' must be whole seconds between 0 and 3600; kept its "
                          "default"));
  EXPECT_TRUE(ads->IsForFamily);
  EXPECT_EQ(ads->BannerPos, MaxAdPosition::TopCenter);
  EXPECT_EQ(ads->MrecPos, MaxAdPosition::BottomCenter);
  EXPECT_EQ(ads->BannerBgColor, (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(ads->NextAppOpenDelay, 5);
  EXPECT_EQ(ads->DefaultAdsSettings.NextInterstitialDelay, 30);
  // Absent from the JSON, so it keeps its default: the nested object is merged member by member,
  // not replaced whole.
  EXPECT_TRUE(ads->DefaultAdsSettings.UseAdmobSDK);
  EXPECT_THAT(ads->ApplyConfigJson("not json", "ads.json"),
              ElementsAre("ads.json: not a JSON object; the ads manager keeps its defaults"));

  // The shipped file is clean; a missing one is one error.
  const std::filesystem::path root = engine::Resources::Root();
  // The root is shared static state, so it is put back after the two reads for the tests that
  // follow.
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  std::vector<std::string> fileErrors;
  // Both reads append to the same list, so the single error expected below also shows that this
  // one succeeded.
  const std::string text = AdsSetup::ReadConfigFile(AdsSetup::kConfigPath, &fileErrors);
  AdsSetup::ReadConfigFile("config/no_such_ads.json", &fileErrors);
  engine::Resources::SetRoot(root);
  EXPECT_THAT(fileErrors,
              ElementsAre("config/no_such_ads.json: cannot be read; the ads manager keeps its defaults"));
  // Reading does not check the members; applying the text does, and it must yield no errors
  // either.
  EXPECT_THAT(ads->ApplyConfigJson(text, AdsSetup::kConfigPath), testing::IsEmpty());
}

}  // namespace
}  // namespace ads_test
