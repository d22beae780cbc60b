/*
 * Takes FirebaseManager through simulated launches and checks where a remote value comes from.
 * Until the config is ready, a getter answers from the Remote_ entry in engine::Prefs, or stores
 * and returns the caller's default when there is none; after activation it answers from the
 * backend and overwrites that entry. The tests set the backend and the simulator switches before
 * Initialize, step the world until an awaited sign appears, then read the prefs, the event journal
 * and the plug-in log. ResetForNewLaunch plays a process restart within one test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ads_remote_settings.h"
#include "platform/engine/store/settings_store.h"
#include "services/consent_manager.h"
#include "services/firebase_manager.h"
#include "services_fixture.h"

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class RemoteConfigTest : public ServicesTest {
 protected:
  void Backend(std::map<std::string, std::string> values) {
    sims.remoteConfig->SetBackend(std::move(values));
  }
  // Has to be void, because ASSERT_TRUE returns without a value when it fails. Fill the backend
  // before this call, since Initialize leads straight to the fetch.
  void StartAndWaitForConfig() {
    FirebaseManager::Initialize();
    ASSERT_TRUE(StepUntil([] { return FirebaseManager::ConfigReady(); }));
  }
};

TEST_F(RemoteConfigTest, OfflineGettersServeDefaultsAndTheNextLaunchReadsThemBack) {
  const std::string path = sdk_test::TempDir("remote_cache") + "/settings.db";
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    engine::Prefs::Use(&store);
    EXPECT_EQ(FirebaseManager::GetRemoteValueString("AdTimer", R"({"set":"Default","AdTimer":[]})"),
              R"({"set":"Default","AdTimer":[]})");
    EXPECT_EQ(FirebaseManager::GetRemoteValueInteger("Lives", 3), 3);
    EXPECT_FALSE(FirebaseManager::GetRemoteValueBoolean("Shiny", false));
    EXPECT_EQ(engine::Prefs::GetString("Remote_AdTimer"), R"({"set":"Default","AdTimer":[]})");
    EXPECT_EQ(engine::Prefs::GetInt("Remote_Lives", -1), 3);
    // Booleans are cached as 0 or 1. The -1 default tells a stored 0 from an absent key.
    EXPECT_EQ(engine::Prefs::GetInt("Remote_Shiny", -1), 0);
    // Prefs was handed the store's address, so it lets go before the store closes and leaves
    // scope.
    engine::Prefs::Use(nullptr);
    store.Close();
  }
  // A new process, still offline: other defaults, the stored values win.
  FirebaseManager::ResetForNewLaunch();
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  engine::Prefs::Use(&store);
  EXPECT_EQ(FirebaseManager::GetRemoteValueString("AdTimer", "other"), R"({"set":"Default","AdTimer":[]})");
  EXPECT_EQ(FirebaseManager::GetRemoteValueInteger("Lives", 9), 3);
  EXPECT_FALSE(FirebaseManager::GetRemoteValueBoolean("Shiny", true));
  engine::Prefs::Use(nullptr);
  store.Close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST_F(RemoteConfigTest, AfterActivationGettersReadTheBackendAndRefreshTheCache) {
  // The cached 1 and the default true both contradict the backend's false, so only a backend read
  // can give false, and the entry must then change from 1 to 0.
  engine::Prefs::SetInt("Remote_Shiny", 1);
  // 4294967301 is 4294967296 + 5, so its low 32 bits are 5.
  Backend({{"Shiny", "false"}, {"Lives", "4294967301"}, {"Motto", "go"}});
  StartAndWaitForConfig();

  EXPECT_FALSE(FirebaseManager::GetRemoteValueBoolean("Shiny", true));
  EXPECT_EQ(engine::Prefs::GetInt("Remote_Shiny", -1), 0);
  // A 64-bit value narrows to 32 bits.
  EXPECT_EQ(FirebaseManager::GetRemoteValueInteger("Lives", 0), 5);
  EXPECT_EQ(FirebaseManager::GetRemoteValueString("Motto", "stay"), "go");
  // A key the backend lacks reads (and is cached) as empty.
  EXPECT_EQ(FirebaseManager::GetRemoteValueString("Missing", "fallback"), "");
  EXPECT_TRUE(engine::Prefs::HasKey("Remote_Missing"));
  EXPECT_EQ(engine::Prefs::GetString("Remote_Missing", "x"), "");

  const std::vector<std::string> lines = PluginLines();
  const std::vector<std::string> expected = {"Initializing Firebase...", "Enabling firebase Analytics",
                                             "Enabling firebase RemoteConfig",
                                             "RemoteConfig Fetching remote data..."};
  // Four fixed lines plus the one with the fetch time, which varies and is matched by its start.
  // The assertion stops the test before lines[4] could be read past the end.
  ASSERT_GE(lines.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), expected);
  EXPECT_THAT(lines[4], StartsWith("RemoteConfig data loaded and ready for use. Last fetch time "));
  EXPECT_EQ(Journal("firebase", "set_analytics_collection_enabled").size(), 1u);
}

TEST_F(RemoteConfigTest, RemoteAdSettingsReplaceTheRecordAndAreReported) {
  Backend({{"AdsSettings", R"({"NextInterstitialDelay":30})"}});
  StartAndWaitForConfig();
  EXPECT_EQ(AdsRemoteSettings::Get().NextInterstitialDelay, 30);
  EXPECT_THAT(MetricaEvents("Monetization"), Contains(R"({"RemoteSettings":{"NextInterstitialDelay":30}})"));
}

TEST_F(RemoteConfigTest, TrivialOrMissingAdSettingsAreIgnored) {
  // An empty object, an empty text and a blank must all leave the current record alone. Each round
  // restarts the manager so that Initialize runs again, and clears the journal so that the event
  // check covers this round alone.
  for (const char* text : {"{}", "", " "}) {
    FirebaseManager::ResetForNewLaunch();
    AdsRemoteSettings before;
    before.NextInterstitialDelay = 17;
    AdsRemoteSettings::Set(before);
    env.journal->Clear();
    Backend({{"AdsSettings", text}});
    StartAndWaitForConfig();
    EXPECT_EQ(AdsRemoteSettings::Get(), before) << '"' << text << '"';
    EXPECT_THAT(MetricaEvents("Monetization"), IsEmpty());
  }
}

TEST_F(RemoteConfigTest, AFailedFetchIsLoggedAndGettersKeepServingTheCache) {
  struct Case {
    bool completes;
    sdk::FetchStatus status;
    const char* error;
  };
  // The first case has status Success yet logs that retrieval hasn't finished, so completion is
  // judged before the status.
  const Case cases[] = {
      {false, sdk::FetchStatus::Success, "RemoteConfig Retrieval hasn't finished."},
      {true, sdk::FetchStatus::Failure,
       "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Failure"},
      {true, sdk::FetchStatus::Pending,
       "RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : Pending"},
  };
  for (const Case& c : cases) {
    FirebaseManager::ResetForNewLaunch();
    env.journal->Clear();
    env.control->Update([&](sdk::SimConfig& s) {
      s.fetchCompletes = c.completes;
      s.fetchStatus = c.status;
    });
    // Backend, cache and default hold three different texts, so the result shows which one
    // answered.
    Backend({{"Motto", "remote"}});
    engine::Prefs::SetString("Remote_Motto", "cached");
    FirebaseManager::Initialize();
    ASSERT_TRUE(StepUntil([&] { return Logged(c.error); })) << c.error;
    SettleSimulators();
    EXPECT_FALSE(FirebaseManager::ConfigReady());
    EXPECT_EQ(FirebaseManager::GetRemoteValueString("Motto", "default"), "cached");
  }
}

TEST_F(RemoteConfigTest, ConsentReachesFirebaseOnlyOnceItsDependenciesAreAvailable) {
  ConsentManager::isPersonalized(true);
  // Consent given before the dependency check is not sent yet; it goes out after Initialize
  // without another call from the test.
  FirebaseManager::UpdateConsentStatus();
  EXPECT_THAT(Journal("firebase", "set_consent"), IsEmpty());

  FirebaseManager::Initialize();
  ASSERT_TRUE(StepUntil([&] { return !Journal("firebase", "set_consent").empty(); }));
  const nlohmann::json consent = Journal("firebase", "set_consent").front()["consent"];
  EXPECT_EQ(consent, nlohmann::json({{"AdPersonalization", "Granted"},
                                     {"AdStorage", "Granted"},
                                     {"AdUserData", "Granted"},
                                     {"AnalyticsStorage", "Granted"}}));
  ConsentManager::isPersonalized(false);
  FirebaseManager::UpdateConsentStatus();
  EXPECT_EQ(Journal("firebase", "set_consent").back()["consent"]["AdStorage"], "Denied");
}

TEST_F(RemoteConfigTest, UnavailableDependenciesStopEverythingSilently) {
  env.control->Update([](sdk::SimConfig& c) { c.firebaseAvailable = false; });
  FirebaseManager::Initialize();
  // Waits for the negative answer and then settles, so that the empty journals below are not
  // merely read too early.
  ASSERT_TRUE(StepUntil([&] { return !Journal("firebase", "dependency_status").empty(); }));
  SettleSimulators();
  EXPECT_FALSE(FirebaseManager::hasInitialized);
  EXPECT_THAT(Journal("firebase", "set_consent"), IsEmpty());
  EXPECT_THAT(Journal("remote_config"), IsEmpty());
  EXPECT_EQ(PluginLines(), std::vector<std::string>{"Initializing Firebase..."});
}

TEST_F(RemoteConfigTest, TheAdvertisingLayerReachesTheServicesThroughItsLink) {
  ServicesAdsLink link;
  // Firebase was not started here, so the link returns the default and caches it.
  EXPECT_EQ(link.GetRemoteValueString("AdTimer", "{}"), "{}");
  EXPECT_EQ(engine::Prefs::GetString("Remote_AdTimer", "none"), "{}");
  link.ReportCustomEvent(AnalyticsType::Extras, {"AdTimer_Value", "Default"});
  EXPECT_THAT(MetricaEvents("Extras"), testing::ElementsAre(R"({"AdTimer_Value":"Default"})"));
  EXPECT_TRUE(link.ShowToast("Logs Enabled", false));
  EXPECT_THAT(Toasts(), testing::ElementsAre("Logs Enabled"));
}
