// What the two network adapters do on their own: loads and retries of the mediation network, the
// direct network's requests, the show-on-load app-open ad, and the revenue of every paid impression as
// the three analytics services receive it.
#include <gmock/gmock.h>

#include "ads/ad_constants.h"
#include "support/ads_world.h"

using ::testing::ElementsAre;

namespace ads_test {
namespace {

class AdNetworksTest : public AdsWorldTest {
 protected:
  // Runs the usual start: a returning player, the manager, then both networks. ShowAppopenOnLoad
  // goes off before configure runs, so a test could still switch it back on there.
  void StartReady(const std::function<void(AdsManager&)>& configure = nullptr) {
    ReturningPlayer();
    Start([&](AdsManager& m) {
      m.ShowAppopenOnLoad = false;
      if (configure) configure(m);
    });
    StartNetworks();
  }
  double Seconds() const { return world->time().time(); }
  // Walks the event's list of name/value entries. A missing name gives a JSON null, which fails a
  // comparison with text, while get<double>() on it throws.
  nlohmann::json Parameter(const nlohmann::json& event, const char* name) const {
    for (auto& p : event["parameters"])
      if (p["name"] == name) return p["value"];
    return nullptr;
  }
};

TEST_F(AdNetworksTest, MediationRetriesAFailedInterstitialLoadOnceAfterTwoSeconds) {
  // The fill has to be zero before StartReady, because the first load already happens during
  // start-up.
  Sim([](sdk::SimConfig& s) { s.maxInterstitial.fill = 0; });
  StartReady();
  // The first load failed at start-up; one retry followed it after 2 s and failed too.
  Advance(5);
  // The start-up load and its single retry make 2. The 5 s wait leaves room for a second retry 2 s
  // after the first, so a repeating retry would show up here.
  EXPECT_EQ(Count("mediation", "load_interstitial"), 2u);
  EXPECT_FALSE(max().reqInterstitialOnFail);
  // Further loads only on demand, each without a retry...
  EXPECT_FALSE(max().HasInterstitial(true));
  Advance(5);
  EXPECT_EQ(Count("mediation", "load_interstitial"), 3u);
  // ...until an interstitial is found ready again.
  Sim([](sdk::SimConfig& s) { s.maxInterstitial.fill = 1; });
  // Still false although loads now succeed: this call merely starts the load, and Settle lets it
  // arrive. Finding the ad ready in the next query is what arms reqInterstitialOnFail again.
  EXPECT_FALSE(max().HasInterstitial(true));
  Settle();
  EXPECT_TRUE(max().HasInterstitial(false));
  EXPECT_TRUE(max().reqInterstitialOnFail);
}

TEST_F(AdNetworksTest, MediationAsksForRewardedAdsFiveSecondsAfterItIsReadyAndAnEmptyUnitDisablesAFormat) {
  StartReady([](AdsManager& m) { m.MaxInterstitial.clear(); });
  // StartNetworks ends about 2.2 s after the mediation network is ready.
  EXPECT_EQ(Count("mediation", "load_rewarded"), 0u);
  // About 2.2 s have passed since the network became ready. Adding 2.6 s gives 4.8 s, just short
  // of the 5 s delay, and the following 0.4 s takes it to 5.2 s.
  Advance(2.6f);
  EXPECT_EQ(Count("mediation", "load_rewarded"), 0u);
  Advance(0.4f);
  EXPECT_EQ(Count("mediation", "load_rewarded"), 1u);
  EXPECT_EQ(Count("mediation", "load_interstitial"), 0u);
  // With a unit configured this call would request a load. The empty unit turns it into a plain
  // "no", so the count stays at 0.
  EXPECT_FALSE(max().HasInterstitial(true));
  EXPECT_EQ(Count("mediation", "load_interstitial"), 0u);
}

TEST_F(AdNetworksTest, ConsentIsGatheredAndAppliedWhenMediationIsReady) {
  Sim([](sdk::SimConfig& s) {
    s.consentGeography = sdk::ConsentGeography::Gdpr;
    s.purposes[8] = sdk::PurposeAnswer::No;  // purpose 9
  });
  StartReady();
  auto sharing = Journal("adjust", "track_third_party_sharing");
  ASSERT_EQ(sharing.size(), 1u);
  // The sharing record leaves the overall on/off value null and carries the answers as granular
  // options instead.
  EXPECT_TRUE(sharing[0]["isEnabled"].is_null());
  std::vector<std::string> options;
  // Flattens each option to "partner key=value", so that one matcher checks content and order
  // together. The refused purpose shows up as ad_personalization=0 and ad_user_data=0, while eea=1
  // marks the region.
  for (auto& o : sharing[0]["granularOptions"])
    options.push_back(o["partner"].get<std::string>() + " " + o["key"].get<std::string>() + "=" +
                      o["value"].get<std::string>());
  EXPECT_THAT(options, ElementsAre("google_dma eea=1", "google_dma ad_personalization=0",
                                   "google_dma ad_user_data=0"));
  auto consent = Journal("mediation", "set_has_user_consent");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_FALSE(consent[0]["consent"].get<bool>());
  EXPECT_THAT(PluginLines("logMessage"), testing::Contains("Applying Consent Settings..."));
  bool reported = false;
  // Other events may share the journal, so the loop looks for one match. The JSON is compared as
  // text, which makes the spelling "False" and its quotes part of the expectation.
  for (auto& r : Journal("appmetrica", "report_event"))
    reported = reported || (r["name"] == "Monetization" && r["json"] == R"({"PersonalizedAds":"False"})");
  EXPECT_TRUE(reported);
  // Later direct requests carry the refusal.
  ads->ShowInterstitial("LevelComplete", true);
  Settle();
  // back() picks the newest request, the one made after consent was applied.
  EXPECT_EQ(Journal("direct", "load_interstitial").back()["extras"]["npa"], "1");
}

TEST_F(AdNetworksTest, ShowOnLoadAppOpenIsHeldBackWhileTheCollapsibleBannerLoadsAndNotOfferedAgain) {
  ReturningPlayer();
  AdsRemoteSettings settings;
  settings.UseAdmobAppopen = false;  // app-open ads from mediation
  // StartReady would switch ShowAppopenOnLoad off, so this test starts the manager itself and
  // brings the networks up in stages. The banner can then be requested after the direct network is
  // up but before mediation loads its app-open ad.
  Start([&](AdsManager& m) { m.DefaultAdsSettings = settings; });
  ads->InitializeSDKs();
  Advance(2.5f);  // the direct network is up
  ads->ShowBanner();
  Settle();
  ASSERT_TRUE(admob().IsLoadingCollapsible);
  Advance(3);  // the mediation network starts, its first app-open ad loads
  // The ad did arrive, so the missing show is a decision and not a failed load. The cleared flag
  // means that a later load will not put it on screen either.
  EXPECT_EQ(Count("mediation", "app_open_loaded"), 1u);
  EXPECT_EQ(Count("mediation", "show_app_open"), 0u);
  EXPECT_FALSE(max().ShowAppOpenOnLoad);
}

TEST_F(AdNetworksTest, TestModeUsesPublishedUnitsAndRegistersTheDeviceWhenItsIdentifierIsKnown) {
  struct Case {
    const char* name;
    std::string advertisingId;
    bool useAdmobAppopen;
  };
  // Between them the two cases cover both outcomes of the identifier check and both sources of
  // app-open ads.
  for (const Case& c : {Case{"identifier known, app-open direct", "device-ad-id-1", true},
                        Case{"no identifier, app-open on mediation", "", false}}) {
    SCOPED_TRACE(c.name);
    Sim([&](sdk::SimConfig& s) { s.advertisingId = c.advertisingId; });
    sdk::DirectTestUnits units;
    units.interstitial = "test-inter";
    units.rewarded = "test-rewarded";
    units.appOpen = "test-appopen";
    // The test units are static state, so they are set before the manager starts and put back to
    // empty at the end of each pass.
    AdConstants::SetAdmobTestUnits(units);
    StartReady([&](AdsManager& m) {
      m.TestAds = true;
      m.DefaultAdsSettings.UseAdmobAppopen = c.useAdmobAppopen;
    });
    auto devices = Journal("mediation", "set_test_device_advertising_ids");
    ASSERT_EQ(devices.size(), c.advertisingId.empty() ? 0u : 1u);
    if (!devices.empty()) {
      // The journal holds the masked form of the identifier, so the expected value is masked in
      // the same way.
      EXPECT_EQ(devices[0]["ids"][0], sdk::Redactor::Mask(c.advertisingId)) << "never in the clear";
    }
    EXPECT_EQ(Journal("direct", "load_interstitial").at(0)["unit"], "test-inter");
    EXPECT_EQ(Journal("direct", "load_rewarded").at(0)["unit"], "test-rewarded");
    // The app-open test unit exists only while app-open ads come from the direct network.
    EXPECT_EQ(Count("direct", "load_app_open"), c.useAdmobAppopen ? 1u : 0u);
    // The world goes first and the journal is cleared after it, so entries written while it shuts
    // down cannot count towards the next case.
    world.reset();
    env.journal->Clear();
    engine::Prefs::DeleteAll();  // the next case starts from its own default ad settings
    AdConstants::SetAdmobTestUnits({});
  }
}

TEST_F(AdNetworksTest, BannerClicksOnEitherNetworkCloseTheAppOpenGate) {
  for (bool collapsible : {true, false}) {
    SCOPED_TRACE(collapsible ? "direct banner" : "mediation banner");
    StartReady([&](AdsManager& m) { m.DefaultAdsSettings.UseAdmobCollapsible = collapsible; });
    ads->ShowBanner();
    Settle();
    ASSERT_EQ(VisibleBanners().size(), 1u);
    // The gate must be open before the click, otherwise finding it closed afterwards would prove
    // nothing. Six seconds are enough for that.
    Advance(6);
    ASSERT_TRUE(ads->ReadyForNextAppOpen());
    for (auto& b : env.overlay->Banners())
      if (b.visible) env.overlay->ClickBanner(b.id);
    Frames(2);
    EXPECT_FALSE(ads->ReadyForNextAppOpen());
    // A click moves the timer to 5 s past the current game clock. The 0.1 tolerance covers the
    // frames stepped since the click.
    EXPECT_NEAR(ads->AppOpenTimer.load(), ads->GameClock() + 5, 0.1);
    world.reset();
    env.journal->Clear();
  }
}

TEST_F(AdNetworksTest, TabletCheckIsAskedOncePerRun) {
  StartReady();
  ads->isTablet();
  ads->isTablet();
  EXPECT_EQ(Count("mediation", "is_tablet"), 1u);
}

TEST_F(AdNetworksTest, DirectRevenueInEurosReachesThreeServicesWithThePlacementInLowerCase) {
  Sim([](sdk::SimConfig& s) {
    // With no rewarded fill on mediation the request falls through to the direct network. Revenue
    // is given in millionths, so 2500000 is reported as 2.5.
    s.maxRewarded.fill = 0;
    s.directCurrency = "EUR";
    s.directRevenueMicros = 2500000;
  });
  StartReady();
  ASSERT_TRUE(ads->ShowRewarded([] {}, "UnlockSkin3"));
  Advance(3.5f);
  auto firebase = Journal("firebase", "log_event");
  ASSERT_EQ(firebase.size(), 1u);
  EXPECT_EQ(firebase[0]["name"], "ad_impression");
  EXPECT_EQ(Parameter(firebase[0], "ad_platform"), "Admob");
  EXPECT_EQ(Parameter(firebase[0], "ad_unit_name"), "Rewarded_admob-rewarded");
  EXPECT_EQ(Parameter(firebase[0], "ad_format"), "Admob_Rewarded");
  EXPECT_DOUBLE_EQ(Parameter(firebase[0], "value").get<double>(), 2.5);
  EXPECT_EQ(Parameter(firebase[0], "currency"), "EUR");
  auto adjust = Journal("adjust", "track_ad_revenue");
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(adjust[0]["source"], "admob_sdk");
  EXPECT_DOUBLE_EQ(adjust[0]["revenue"].get<double>(), 2.5);
  EXPECT_EQ(adjust[0]["currency"], "USD");
  auto metrica = Journal("appmetrica", "report_ad_revenue");
  ASSERT_EQ(metrica.size(), 1u);
  EXPECT_EQ(metrica[0]["currency"], "USD");
  EXPECT_EQ(metrica[0]["adPlacementName"], "unlockskin3");

  // An app-open impression carries no placement.
  Advance(3);
  ads->ShowAppOpen();
  Advance(3.5f);
  metrica = Journal("appmetrica", "report_ad_revenue");
  // The journal was not cleared, so the rewarded impression is still entry 0 and the app-open
  // impression is entry 1.
  ASSERT_EQ(metrica.size(), 2u);
  EXPECT_EQ(metrica[1]["adType"], "OTHER");
  EXPECT_TRUE(metrica[1]["adPlacementName"].is_null());
}

TEST_F(AdNetworksTest, MediationRevenueOfACollapsedBannerAndAnInterstitial) {
  // Without the collapsible banner, ShowBanner goes to mediation at once.
  StartReady([](AdsManager& m) { m.DefaultAdsSettings.UseAdmobCollapsible = false; });
  ads->ShowInterstitial("LevelFailed", false);
  Advance(3.5f);
  ads->ShowBanner();
  Settle();
  std::vector<std::string> formats;
  for (auto& r : Journal("firebase", "log_event")) formats.push_back(Parameter(r, "ad_format"));
  EXPECT_THAT(formats, ElementsAre("Applovin_Interstitial", "Applovin_Banner"));
  auto metrica = Journal("appmetrica", "report_ad_revenue");
  ASSERT_EQ(metrica.size(), 2u);
  // The interstitial reports the caller's placement in lower case, whereas the banner, shown
  // without a placement, reports "adaptive".
  EXPECT_EQ(metrica[0]["adPlacementName"], "levelfailed");
  EXPECT_EQ(metrica[1]["adPlacementName"], "adaptive");
  EXPECT_EQ(metrica[0]["adNetwork"], "SimNetwork");
}

}  // namespace
}  // namespace ads_test
