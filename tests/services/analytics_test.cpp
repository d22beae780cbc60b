/*
 * Checks what AnalyticsManager sends to Firebase, Adjust and AppMetrica by reading back the
 * journal in which the test environment records service calls. A test sets the static state the
 * manager depends on, makes one report, then filters the records by service and call name. Where
 * several cases run in a loop, the journal is cleared before each, so that the size checks count a
 * single report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sdk/direct_ads.h"
#include "platform/sdk/mediation_ads.h"
#include "services/analytics_manager.h"
#include "services/firebase_manager.h"
#include "services_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Json = nlohmann::json;

class AnalyticsTest : public ServicesTest {};

// One report and its expected result: `name` is the event to look for and `json` its exact payload
// text, so spacing counts as well as content.
struct CustomEventCase {
  AnalyticsType type;
  std::vector<std::string> data;
  const char* name;
  const char* json;
};

// The last entry is the innermost value and each earlier entry wraps it as a key: {"Version",
// "4.1.0", "October 01, 2024"} gives {"Version":{"4.1.0":"October 01, 2024"}}. A single entry has
// nothing to wrap it and stays a bare JSON string.
TEST_F(AnalyticsTest, CustomEventsAreNestedOneKeyObjects) {
  const CustomEventCase cases[] = {
      {AnalyticsType::Monetization, {"InternetPopup", "Show"}, "Monetization", R"({"InternetPopup":"Show"})"},
      {AnalyticsType::Monetization,
       {"Version", "4.1.0", "October 01, 2024"},
       "Monetization",
       R"({"Version":{"4.1.0":"October 01, 2024"}})"},
      {AnalyticsType::GameData, {"LVL_12", "Fail"}, "GameData", R"({"LVL_12":"Fail"})"},
      {AnalyticsType::Extras, {"Single"}, "Extras", R"("Single")"},
      {AnalyticsType::Extras,
       {"LowMemory", "Low", "30FPS", "Pixel 7_4GB"},
       "Extras",
       R"({"LowMemory":{"Low":{"30FPS":"Pixel 7_4GB"}}})"},
  };
  for (const CustomEventCase& c : cases) {
    // Several cases share an event name, so records left from the previous case would break the
    // one-element match.
    env.journal->Clear();
    AnalyticsManager::ReportCustomEvent(c.type, c.data);
    EXPECT_THAT(MetricaEvents(c.name), ElementsAre(c.json)) << c.json;
  }
}

// An empty list must leave no record at all, not an event with an empty object.
TEST_F(AnalyticsTest, AnEmptyListReportsNothing) {
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {});
  EXPECT_THAT(Journal("appmetrica"), IsEmpty());
}

TEST_F(AnalyticsTest, EntriesWithQuotesBackslashesAndControlCharactersStillGiveValidJson) {
  // A device model name, say, may hold any of these; each entry must come back exactly.
  const std::vector<std::string> data = {"LowMemory", "Mid", "Phone \"Pro\" 5G", "C:\\odd\tname\n\x01"};
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Extras, data);
  const std::vector<std::string> events = MetricaEvents("Extras");
  ASSERT_EQ(events.size(), 1u);
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, and the next
  // check can then print the offending text.
  const Json parsed = Json::parse(events[0], nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << events[0];
  // Comparing parsed values rather than text leaves the choice of escape form open, for instance
  // how the tab is written, while still requiring every character to survive.
  EXPECT_EQ(parsed, Json({{"LowMemory", {{"Mid", {{"Phone \"Pro\" 5G", "C:\\odd\tname\n\x01"}}}}}}));
}

// The settings text must be embedded as an object; passed on as an ordinary entry it would arrive
// as a quoted string with escaped quotes.
TEST_F(AnalyticsTest, RemoteSettingsAreReportedInsideOneObject) {
  AnalyticsManager::ReportAdsRemoteConfig(R"({"NextInterstitialDelay":30})");
  EXPECT_THAT(MetricaEvents("Monetization"),
              ElementsAre(R"({"RemoteSettings":{"NextInterstitialDelay":30}})"));
}

TEST_F(AnalyticsTest, DirectNetworkRevenueInEurosReachesThreeServices) {
  // Firebase receives revenue only once this flag is set, as the test without it further down
  // shows.
  FirebaseManager::hasInitialized = true;
  AnalyticsManager::PlacementName = "LevelComplete";
  sdk::AdValue paid;
  paid.valueMicros = 1234567;
  paid.currencyCode = "EUR";
  AnalyticsManager::ReportRevenue_Admob(paid, AdImpressionData("inter-unit", AdFormat::Interstitial));

  // The division is done in float and widened afterwards. Dividing in double gives a slightly
  // different number, and the JSON comparison with the Firebase parameters below allows no
  // tolerance.
  const double value = static_cast<double>(1234567.0f / 1000000.0f);
  const auto firebase = Journal("firebase", "log_event");
  ASSERT_EQ(firebase.size(), 1u);
  EXPECT_EQ(firebase[0]["name"], "ad_impression");
  const Json expected = Json::array({{{"name", "ad_platform"}, {"value", "Admob"}},
                                     {{"name", "ad_source"}, {"value", "Admob_Native"}},
                                     {{"name", "ad_unit_name"}, {"value", "Interstitial_inter-unit"}},
                                     {{"name", "ad_format"}, {"value", "Admob_Interstitial"}},
                                     {{"name", "value"}, {"value", value}},
                                     {{"name", "currency"}, {"value", "EUR"}}});
  // Compared as an array, so the order of the parameters matters as well as their names and
  // values.
  EXPECT_EQ(firebase[0]["parameters"], expected);

  const auto adjust = Journal("adjust", "track_ad_revenue");
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(adjust[0]["source"], "admob_sdk");
  EXPECT_DOUBLE_EQ(adjust[0]["revenue"].get<double>(), value);
  EXPECT_EQ(adjust[0]["currency"], "USD");
  EXPECT_EQ(adjust[0]["adRevenueNetwork"], "Admob_Native");
  EXPECT_EQ(adjust[0]["adRevenueUnit"], "Interstitial_inter-unit");

  const auto metrica = Journal("appmetrica", "report_ad_revenue");
  ASSERT_EQ(metrica.size(), 1u);
  EXPECT_DOUBLE_EQ(metrica[0]["adRevenue"].get<double>(), value);
  EXPECT_EQ(metrica[0]["currency"], "USD");
  EXPECT_EQ(metrica[0]["adType"], sdk::ToString(sdk::AppMetricaAdType::Interstitial));
  EXPECT_EQ(metrica[0]["adUnitId"], "inter-unit");
  EXPECT_EQ(metrica[0]["adNetwork"], "Admob_Native");
  // "LevelComplete" was set above; the placement reaches AppMetrica in lower case.
  EXPECT_EQ(metrica[0]["adPlacementName"], "levelcomplete");
}

// Runs the same ad through each listed format. Rewarded and interstitial ads use the current
// placement name, the two banner kinds have fixed names of their own, and the remaining formats
// report a null placement even though a name is set.
TEST_F(AnalyticsTest, MediationRevenueCarriesTheServingNetworkAndALowerCasePlacement) {
  FirebaseManager::hasInitialized = true;
  struct Case {
    AdFormat format;
    // Held as Json rather than a string so that a case can expect null.
    Json placement;
    sdk::AppMetricaAdType type;
  };
  AnalyticsManager::PlacementName = "UnlockSkin3";
  const Case cases[] = {
      {AdFormat::Rewarded, "unlockskin3", sdk::AppMetricaAdType::Rewarded},
      {AdFormat::Interstitial, "unlockskin3", sdk::AppMetricaAdType::Interstitial},
      {AdFormat::AppOpen, nullptr, sdk::AppMetricaAdType::Other},
      {AdFormat::Banner, "adaptive", sdk::AppMetricaAdType::Banner},
      {AdFormat::CollapsibleBanner, "collapsible", sdk::AppMetricaAdType::Banner},
      {AdFormat::MRec, nullptr, sdk::AppMetricaAdType::Mrec},
      {AdFormat::NativeAd, nullptr, sdk::AppMetricaAdType::Native},
  };
  sdk::MaxAdInfo info;
  info.adUnitIdentifier = "max-unit";
  info.networkName = "Sim Bidder";
  info.revenue = 0.0125;
  for (const Case& c : cases) {
    env.journal->Clear();
    AnalyticsManager::ReportRevenue_Applovin(info, c.format);
    const std::string formatName = ToString(c.format);
    const auto metrica = Journal("appmetrica", "report_ad_revenue");
    ASSERT_EQ(metrica.size(), 1u) << formatName;
    EXPECT_EQ(metrica[0]["adPlacementName"], c.placement) << formatName;
    EXPECT_EQ(metrica[0]["adType"], sdk::ToString(c.type)) << formatName;
    EXPECT_EQ(metrica[0]["adNetwork"], "Sim Bidder");
    EXPECT_DOUBLE_EQ(metrica[0]["adRevenue"].get<double>(), 0.0125);

    const auto firebase = Journal("firebase", "log_event");
    ASSERT_EQ(firebase.size(), 1u);
    // The parameters are read by position, in the order spelled out in the direct network test:
    // platform, source, unit name, format, value, currency.
    const Json& p = firebase[0]["parameters"];
    EXPECT_EQ(p[0]["value"], "AppLovin");
    EXPECT_EQ(p[1]["value"], "Sim Bidder");
    // The format is put before the unit id, so a banner gives "Banner_max-unit" if its format
    // prints as "Banner"; AppMetrica's unit id in the direct network test has no such prefix.
    EXPECT_EQ(p[2]["value"], formatName + "_max-unit");
    EXPECT_EQ(p[3]["value"], "Applovin_" + formatName);
    EXPECT_EQ(p[5]["value"], "USD");

    const auto adjust = Journal("adjust", "track_ad_revenue");
    ASSERT_EQ(adjust.size(), 1u);
    EXPECT_EQ(adjust[0]["source"], "applovin_max_sdk");
    EXPECT_EQ(adjust[0]["adRevenueNetwork"], "Sim Bidder");
    EXPECT_EQ(adjust[0]["adRevenueUnit"], formatName + "_max-unit");
  }
}

TEST_F(AnalyticsTest, BeforeFirebaseIsReadyRevenueStillReachesAdjustAndAppMetrica) {
  // The flag is static, so this guards against a value left by another test, which would make the
  // check for silence below meaningless.
  ASSERT_FALSE(FirebaseManager::hasInitialized);
  sdk::MaxAdInfo info;
  info.adUnitIdentifier = "u";
  info.networkName = "N";
  info.revenue = 0.5;
  AnalyticsManager::ReportRevenue_Applovin(info, AdFormat::Interstitial);
  // Filtered by service alone, so a Firebase call of whatever kind would fail the test.
  EXPECT_THAT(Journal("firebase"), IsEmpty());
  EXPECT_EQ(Journal("adjust", "track_ad_revenue").size(), 1u);
  EXPECT_EQ(Journal("appmetrica", "report_ad_revenue").size(), 1u);
}

TEST_F(AnalyticsTest, MissingAdInformationReportsNothing) {
  // With Firebase ready, the silence can only come from the null ad information, not from the
  // readiness check.
  FirebaseManager::hasInitialized = true;
  AnalyticsManager::ReportRevenue_Applovin(nullptr, AdFormat::Rewarded);
  AnalyticsManager::ReportRevenue_Admob(nullptr, AdImpressionData("u", AdFormat::Rewarded));
  // Looks at the whole journal, so none of the services may receive even a partial record.
  EXPECT_THAT(env.journal->Records(), IsEmpty());
}
