/*
 * Checks the ad settings record on its way from defaults, stored text or cloud text into the
 * cached copy that AdsRemoteSettings::Get returns, and how RemoteInterstitialValue then changes
 * the interstitial delay in that copy by level. It also covers the stored flags, toasts,
 * reachability and test units of AdConstants, and the clean-up of AdPackageIds. The settings
 * store, the cached record, the defaults and several flags are static, so the fixture resets them
 * before and after each test. Tests that install an Android bridge or a store of their own detach
 * it again before they end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ad_constants.h"
#include "ads/ad_package_ids.h"
#include "ads/ads_links.h"
#include "ads/ads_remote_settings.h"
#include "ads/remote_interstitial_value.h"
#include "platform/android/desktop_bridge.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/store/settings_store.h"
#include "support/sdk_test_env.h"

using ::testing::HasSubstr;

namespace {

// The exact text ToJson gives for default settings, including member order and the absence of
// spaces. Adding a member to the record or changing a default means changing this text too.
constexpr const char* kDefaultsJson =
    R"({"ShowInternetPopup":true,"UseInAppReviewSDK":true,"ShowFakeRatingPanel":true,"UseAdmobSDK":true,)"
    R"("UseAdmobAppopen":true,"UseAdmobCollapsible":true,"NextInterstitialDelay":10,"BannerRefreshRate":10,)"
    R"("MRecRefreshRate":10})";

}  // namespace

class AdSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Resets after the test as well, so nothing leaks into other tests of the process, then takes
  // Prefs off whatever store the test had chosen.
  void TearDown() override {
    Reset();
    engine::Prefs::Use(nullptr);
  }
  // Clearing the store alone is not enough: Get would go on answering from the cached record, so
  // the cache is dropped too. SetDefaults then undoes any designer defaults a test has put in.
  static void Reset() {
    engine::Prefs::DeleteAll();
    AdsRemoteSettings::DropCache();
    AdsRemoteSettings::SetDefaults(AdsRemoteSettings{});
    AdConstants::runningInEditor = false;
  }
};

TEST_F(AdSettingsTest, JsonIsCompactInDeclarationOrderAndReadsBack) {
  EXPECT_EQ(AdsRemoteSettings{}.ToJson(), kDefaultsJson);
  AdsRemoteSettings custom;
  custom.UseAdmobSDK = false;
  custom.NextInterstitialDelay = 3;
  // FromJson gives an optional. An empty one never equals a record, so a text that fails to parse
  // fails here as well.
  EXPECT_EQ(AdsRemoteSettings::FromJson(custom.ToJson()), custom);
}

TEST_F(AdSettingsTest, FirstRunStoresTheDesignerDefaults) {
  AdsRemoteSettings designer;
  designer.ShowFakeRatingPanel = false;
  designer.NextInterstitialDelay = 15;
  AdsRemoteSettings::SetDefaults(designer);
  // The capture has to exist before Get, because the first read after a dropped cache is what
  // writes the log line and the stored copy.
  engine::ScopedLogCapture log;
  EXPECT_EQ(AdsRemoteSettings::Get(), designer);
  EXPECT_EQ(engine::Prefs::GetString("Remote_AdSettings"), designer.ToJson());
  EXPECT_TRUE(log.Contains("Local AdSettings : " + designer.ToJson()));
}

TEST_F(AdSettingsTest, ACloudTextReplacesTheWholeRecordMissingMembersTakeTableDefaults) {
  AdsRemoteSettings earlier;
  // These values all differ from the table defaults, so a member that wrongly survived from the
  // earlier record would be noticed. BannerRefreshRate, for example, has to go from 99 back to 10.
  earlier.ShowInternetPopup = earlier.UseAdmobSDK = earlier.UseAdmobCollapsible = false;
  earlier.BannerRefreshRate = earlier.MRecRefreshRate = 99;
  engine::Prefs::SetString("Remote_AdSettings", earlier.ToJson());
  // Also loads the earlier record into the cache, so the cloud text has to replace both the cached
  // and the stored copy.
  ASSERT_EQ(AdsRemoteSettings::Get(), earlier);

  engine::ScopedLogCapture log;
  // The unknown member is skipped and does not spoil the rest of the text.
  ASSERT_TRUE(AdsRemoteSettings::ApplyCloudText(R"({"NextInterstitialDelay":30,"Unknown":1})"));
  AdsRemoteSettings expected;
  expected.NextInterstitialDelay = 30;
  EXPECT_EQ(AdsRemoteSettings::Get(), expected);
  EXPECT_EQ(engine::Prefs::GetString("Remote_AdSettings"), expected.ToJson());
  EXPECT_TRUE(log.Contains("Cloud AdSettings : " + expected.ToJson()));
}

TEST_F(AdSettingsTest, TrivialAndBadCloudTextsChangeNothing) {
  AdsRemoteSettings start;
  // 25 is not the default of 10, so falling back to the defaults would be told apart from leaving
  // the record alone.
  start.NextInterstitialDelay = 25;
  AdsRemoteSettings::Set(start);
  engine::ScopedLogCapture log;
  // In order: nothing at all, two empty containers, broken JSON, a list in place of an object,
  // then wrong member types: text for a number, a number for a boolean, 5000000000, which is
  // beyond the 32-bit limit of 2147483647, and a fraction. One bad member rejects the whole text.
  for (const char* text :
       {"", "{}", "[]", "{not json}", "[1,2,3]", R"({"NextInterstitialDelay":"30"})", R"({"UseAdmobSDK":1})",
        R"({"BannerRefreshRate":5000000000})", R"({"MRecRefreshRate":2.5})"}) {
    EXPECT_FALSE(AdsRemoteSettings::ApplyCloudText(text)) << text;
    EXPECT_EQ(AdsRemoteSettings::Get(), start) << text;
    EXPECT_EQ(engine::Prefs::GetString("Remote_AdSettings"), start.ToJson()) << text;
  }
  EXPECT_TRUE(log.Contains("'NextInterstitialDelay' must be a whole number"));
  EXPECT_TRUE(log.Contains("not a JSON object"));
  // That line belongs to an accepted cloud text, so it must be absent after nothing but
  // rejections.
  EXPECT_FALSE(log.Contains("Cloud AdSettings"));
}

TEST_F(AdSettingsTest, ADamagedStoredCopyFallsBackToTheDefaultsWithAnError) {
  // Text cut off in the middle of a member, as after an incomplete write.
  engine::Prefs::SetString("Remote_AdSettings", "{\"NextInterstitialDelay\":");
  engine::ScopedLogCapture log;
  EXPECT_EQ(AdsRemoteSettings::Get(), AdsRemoteSettings{});
  EXPECT_TRUE(log.Contains("Remote_AdSettings in the settings store is damaged"));
  // The defaults are also written back, so the store holds readable text again.
  EXPECT_EQ(engine::Prefs::GetString("Remote_AdSettings"), kDefaultsJson);
}

TEST_F(AdSettingsTest, TheStoredCopyCarriesTheLastCloudValueAcrossOfflineRuns) {
  const std::string dir = sdk_test::TempDir("adsettings");
  const std::string path = dir + "/settings.db";
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    engine::Prefs::Use(&store);
    EXPECT_EQ(AdsRemoteSettings::Get(), AdsRemoteSettings{});
    ASSERT_TRUE(AdsRemoteSettings::ApplyCloudText(R"({"NextInterstitialDelay":45,"UseAdmobAppopen":false})"));
    engine::Prefs::Save();
    // Dropping the cache plays the end of the process. Without it the next run would be answered
    // from memory and the file would not be tested. Prefs lets go of the store before the block
    // destroys it.
    AdsRemoteSettings::DropCache();
    engine::Prefs::Use(nullptr);
  }
  // Run 2 shows that the value was saved, and run 3 that reading it in run 2 did not overwrite it
  // with defaults.
  for (int run = 2; run <= 3; ++run) {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    engine::Prefs::Use(&store);
    engine::ScopedLogCapture log;
    // A reference into the cached record, so it is used up before DropCache.
    const AdsRemoteSettings& now = AdsRemoteSettings::Get();
    EXPECT_EQ(now.NextInterstitialDelay, 45) << "run " << run;
    EXPECT_FALSE(now.UseAdmobAppopen) << "run " << run;
    EXPECT_TRUE(log.Contains("Local AdSettings : " + now.ToJson()));
    AdsRemoteSettings::DropCache();
    engine::Prefs::Use(nullptr);
  }
  std::filesystem::remove_all(dir);
}

class InterstitialValueTest : public AdSettingsTest {
 protected:
  void SetUp() override {
    AdSettingsTest::SetUp();
    // This static flag limits the analytics report to one per process. Setting it again gives each
    // test a fresh chance to see the report.
    RemoteInterstitialValue::onetime = true;
    value = &world.CreateObject("Remote").AddComponent<RemoteInterstitialValue>(remote);
  }
  // Goes the way the game does: the level is read from the settings store, the table is fetched
  // and walked, and the result lands in the cached settings record.
  int DelayAtLevel(int level) {
    engine::Prefs::SetInt("CurrentLevelIndex", level);
    value->UpdateRemoteInterstitialValue();
    return AdsRemoteSettings::Get().NextInterstitialDelay;
  }

  // The remote value service: answers `remoteText` and notes what it was asked and told.
  struct Remote : NullAdsServicesLink {
    std::string remoteText;
    std::vector<std::string> askedKeys, offeredDefaults, reports;
    // Notes the default it is offered but does not return it, so an empty remoteText reaches the
    // component as an empty answer.
    std::string GetRemoteValueString(const std::string& key, const std::string& def) override {
      askedKeys.push_back(key);
      offeredDefaults.push_back(def);
      return remoteText;
    }
    void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) override {
      reports.push_back(std::string(ToString(type)) + ":" + data.at(0) + "=" + data.at(1));
    }
  } remote;
  std::string& remoteText = remote.remoteText;
  std::vector<std::string>& askedKeys = remote.askedKeys;
  std::vector<std::string>& offeredDefaults = remote.offeredDefaults;
  std::vector<std::string>& reports = remote.reports;
  // Declared after remote, so it is destroyed first: the component inside keeps using remote and
  // must not outlive it.
  engine::World world;
  RemoteInterstitialValue* value = nullptr;
};

TEST_F(InterstitialValueTest, TheWalkStopsAtTheFirstThresholdNotReached) {
  // The entries are out of order on purpose. At level 12 all three thresholds are reached and the
  // last one wins: 20, 40, then 60. At level 7 the walk takes 20 and stops at 10, so the entry for
  // level 5 is not reached.
  remoteText = R"({"set":"Waves","AdTimer":[{"lvl":1,"time":20},{"lvl":10,"time":40},{"lvl":5,"time":60}]})";
  EXPECT_EQ(DelayAtLevel(12), 60);
  EXPECT_EQ(DelayAtLevel(7), 20);
  EXPECT_EQ(askedKeys.front(), "AdTimer");
  // The first request offers an empty table as the default. Later requests offer the table
  // currently held.
  EXPECT_EQ(offeredDefaults.front(), R"({"set":"Default","AdTimer":[]})");
  EXPECT_EQ(offeredDefaults.back(), value->_AdTimerValue.ToJson());
  // Written into the cached record only.
  EXPECT_EQ(AdsRemoteSettings::FromJson(engine::Prefs::GetString("Remote_AdSettings"))->NextInterstitialDelay,
            10);
  EXPECT_EQ(reports, (std::vector<std::string>{"Extras:AdTimer_Value=Waves"})) << "reported once per process";
}

TEST_F(InterstitialValueTest, MissingOrUnreadableTextsKeepThePreviousTable) {
  remoteText = R"({"set":"A","AdTimer":[{"lvl":1,"time":33}]})";
  EXPECT_EQ(DelayAtLevel(3), 33);
  // Puts the cached delay back to 10, so the 33 expected below can only come from the old table
  // being applied again and not from a leftover value.
  AdsRemoteSettings::Get().NextInterstitialDelay = 10;
  engine::ScopedLogCapture log;
  for (const char* text : {"", "nonsense", R"({"AdTimer":[{"lvl":"one"}]})", R"({"set":7})"}) {
    remoteText = text;
    EXPECT_EQ(DelayAtLevel(3), 33) << text;
    EXPECT_EQ(value->_AdTimerValue.set, "A") << text;
    AdsRemoteSettings::Get().NextInterstitialDelay = 10;
  }
  EXPECT_TRUE(log.Contains("AdTimer ignored"));
  // An empty list is a valid table, unlike the texts above. It replaces the old one, name
  // included, but has no entry that could set a delay.
  remoteText = R"({"set":"Empty","AdTimer":[]})";
  EXPECT_EQ(DelayAtLevel(3), 10) << "an empty table changes no delay";
  EXPECT_EQ(value->_AdTimerValue.set, "Empty");
}

TEST_F(InterstitialValueTest, TheFirstCreatedIsTheInstance) {
  auto& second = world.CreateObject("Second").AddComponent<RemoteInterstitialValue>(remote);
  EXPECT_EQ(RemoteInterstitialValue::instance, value);
  EXPECT_EQ(second.key, "AdTimer");
}

TEST_F(AdSettingsTest, PersistedFlagsGoFromZeroToOne) {
  EXPECT_FALSE(AdConstants::PolicyAccepted());
  EXPECT_FALSE(AdConstants::SetAgeRating());
  EXPECT_FALSE(AdConstants::UseLogs());
  AdConstants::AcceptPolicy();
  AdConstants::AgeRatingDone();
  EXPECT_TRUE(AdConstants::PolicyAccepted());
  EXPECT_TRUE(AdConstants::SetAgeRating());
  EXPECT_EQ(engine::Prefs::GetInt("PrivacyPolicy"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("SetAgeRating"), 1);
  AdConstants::runningInEditor = true;
  EXPECT_TRUE(AdConstants::UseLogs()) << "always on inside the editor";
  // The editor overrides the answer without touching the stored flag, which is still 0.
  EXPECT_EQ(engine::Prefs::GetInt("UseLogs"), 0);
}

TEST_F(AdSettingsTest, EnableLogsToastsAndPersists) {
  auto env = sdk_test::QuietEnvironment();
  auto bridge = std::make_shared<android::DesktopBridge>(env);
  android::Bridge::Install(bridge);
  AdConstants::EnableLogs(AdsServicesLink::None());
  EXPECT_TRUE(AdConstants::UseLogs());
  ASSERT_EQ(bridge->Toasts().size(), 1u) << "no toast service: straight to the bridge";
  EXPECT_EQ(bridge->Toasts()[0].text, "Logs Enabled");
  EXPECT_FALSE(bridge->Toasts()[0].isLong);

  struct Toasts : NullAdsServicesLink {
    std::vector<std::string> shown;
    bool ShowToast(const std::string& message, bool) override {
      shown.push_back(message);
      return true;
    }
  } service;
  // The return value of ShowToast decides the route: true means the service has taken the message,
  // so the bridge still counts one toast.
  AdConstants::EnableLogs(service);
  EXPECT_THAT(service.shown, testing::ElementsAre("Logs Enabled"));
  EXPECT_EQ(bridge->Toasts().size(), 1u) << "a connected toast service takes it";
  android::Bridge::Reset();
}

TEST_F(AdSettingsTest, InternetAvailableFollowsThePlatformReachability) {
  EXPECT_FALSE(AdConstants::InternetAvailable()) << "no bridge: nothing is reachable";
  auto env = sdk_test::QuietEnvironment();
  android::Bridge::Install(std::make_shared<android::DesktopBridge>(env));
  for (auto [value, expected] : {std::pair{"wifi", true}, {"carrier", true}, {"none", false}}) {
    env.control->Apply(std::string("network.reachability=") + value);
    EXPECT_EQ(AdConstants::InternetAvailable(), expected) << value;
  }
  android::Bridge::Reset();
}

TEST_F(AdSettingsTest, TestUnitsComeFromTheServiceSettings) {
  // Reads the real configuration and compares against what was loaded, not against literals, so
  // changing a unit there does not break the test.
  auto settings = sdk::ServiceSettings::Load(std::string(WEBFLING_ASSET_DIR) + "/config/services.json");
  ASSERT_TRUE(settings.ok());
  const sdk::DirectTestUnits& u = settings.settings.directTest;
  AdConstants::SetAdmobTestUnits(u);
  bool admobAppOpen = false;
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::Banner, admobAppOpen), u.banner);
  // MREC ads have no test unit of their own and share the banner's.
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::MRec, admobAppOpen), u.banner);
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::Interstitial, admobAppOpen), u.interstitial);
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::Rewarded, admobAppOpen), u.rewarded);
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::NativeAd, admobAppOpen), u.nativeAd);
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::CollapsibleBanner, admobAppOpen), u.collapsibleBanner);
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::AppOpen, admobAppOpen), std::nullopt)
      << "app-open ads on the mediation network";
  admobAppOpen = true;
  EXPECT_EQ(AdConstants::GetAdmobTestID(AdFormat::AppOpen, admobAppOpen), u.appOpen);
  // A value outside the enum gets the same empty answer as a format without a unit.
  EXPECT_EQ(AdConstants::GetAdmobTestID(static_cast<AdFormat>(42), admobAppOpen), std::nullopt);
}

TEST_F(AdSettingsTest, CheckErrorsStripsSpacesAndNamesWhatIsEmpty) {
  AdPackageIds ids;
  // Inner spaces go as well as outer ones. In the list "a b" becomes "ab", while the empty entry
  // stays in place and is reported.
  ids.AppID = " ca-app pub ";
  ids.bannerID = {"a b", ""};
  ids.MaxSdkKey = "key";
  ids.AppMetricaKey = "keep me";
  engine::ScopedLogCapture log;
  ids.CheckErrors();
  EXPECT_EQ(ids.AppID, "ca-apppub");
  EXPECT_EQ(ids.bannerID, (std::vector<std::string>{"ab", ""}));
  // This key is left alone, spaces included, and is not mentioned in the log either.
  EXPECT_EQ(ids.AppMetricaKey, "keep me");
  EXPECT_EQ(log.Count("AppID Fixed"), 1);
  EXPECT_EQ(log.Count("bannerID Fixed"), 1);
  EXPECT_EQ(log.Count("bannerID is empty"), 1);
  EXPECT_EQ(log.Count("MaxBanner is empty"), 1);
  EXPECT_EQ(log.Count("AdjustToken is empty"), 1);
  EXPECT_FALSE(log.Contains("AppMetricaKey"));
  EXPECT_FALSE(log.Contains("key")) << "names only, never values";
}
