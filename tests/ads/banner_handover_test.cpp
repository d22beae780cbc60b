// One banner on screen while the networks come up at their own pace, and banners back after a
// full-screen app-open ad that could not be displayed. The simulators answer on frame time here, so
// a network that takes seconds to start is as deterministic as the rest.
#include <gmock/gmock.h>

#include "platform/sdk/sim_worker.h"
#include "support/ads_world.h"

using ::testing::ElementsAre;

namespace ads_test {
namespace {

class BannerHandoverTest : public AdsWorldTest {
 protected:
  void SetUp() override {
    AdsWorldTest::SetUp();
    sdk::SimClock::UseFrameTime(true);
  }
  void TearDown() override {
    AdsWorldTest::TearDown();
    sdk::SimClock::UseFrameTime(false);
  }

  // Steps `seconds` of frames with the simulators' clock alongside; remembers the most banners that
  // were on screen at once.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::ceil(seconds / kFrame)); ++i) {
      sdk::SimClock::Advance(kFrame);
      world->Step(kFrame);
      mostBanners = std::max(mostBanners, VisibleBanners().size());
    }
  }

  std::size_t mostBanners = 0;
};

TEST_F(BannerHandoverTest, ADirectNetworkReadyAfterTheFirstRequestTakesTheScreenFromTheMediationBanner) {
  ReturningPlayer();
  Sim([](sdk::SimConfig& s) {
    s.mediationInitMs = 400;
    s.directInitMs = 8000;
    s.collapsibleSeconds = 4;
  });
  Start([](AdsManager& m) {
    m.ShowAppopenOnLoad = false;
    m.DefaultAdsSettings.UseAdmobCollapsible = true;
  });
  ads->InitializeSDKs();
  Run(6);
  ASSERT_TRUE(max().initialized());
  ASSERT_FALSE(admob().initialized());

  // The first level asks for its banner: the mediation banner stands in for the collapsible one.
  ads->ShowBanner();
  Run(0.5f);
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
  EXPECT_TRUE(ads->UseAdmobCollapsible) << "the collapsible banner is still to come";

  // The direct network is ready, and the mediation banner has refreshed, by the next level: the
  // collapsible banner replaces the mediation one.
  Run(12);
  ASSERT_TRUE(admob().initialized());
  ads->ShowBanner();
  Run(1);
  EXPECT_THAT(VisibleBanners(), ElementsAre("Direct Banner"));
  EXPECT_EQ(admob().bannerImp.Format, AdFormat::CollapsibleBanner);

  // Folded after its seconds, it hands the screen back three seconds later.
  Run(8);
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
  EXPECT_EQ(mostBanners, 1u) << "never two banners at once";
}

TEST_F(BannerHandoverTest, AnAppOpenAdThatFailsToDisplayBringsTheBannersBack) {
  struct Case {
    const char* name;
    bool direct;  // app-open ads come from the direct network
  };
  for (const Case& c : {Case{"mediation", false}, Case{"direct", true}}) {
    SCOPED_TRACE(c.name);
    // A fresh device each time: the stored ad settings decide which network serves app-open ads.
    engine::Prefs::DeleteAll();
    AdsRemoteSettings::DropCache();
    ReturningPlayer();
    Sim([](sdk::SimConfig& s) {
      s.maxAppOpen.displayFail = 1;
      s.admobAppOpen.displayFail = 1;
    });
    Start([&](AdsManager& m) {
      m.ShowAppopenOnLoad = false;
      m.DefaultAdsSettings.UseAdmobCollapsible = false;
      m.DefaultAdsSettings.UseAdmobAppopen = c.direct;
    });
    ads->InitializeSDKs();
    Run(6);
    ads->ShowBanner();
    ads->ShowMREC();
    Run(1);
    ASSERT_THAT(VisibleBanners(), ElementsAre("Mediation Banner", "Mediation MREC"));

    ads->ShowAppOpen();
    Run(1);
    EXPECT_FALSE(FullScreenUp());
    EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner", "Mediation MREC"));
    EXPECT_TRUE(ads->BannerStatus());

    // The next request is not refused as if an ad were still on screen: it loads a new one.
    const char* network = c.direct ? "direct" : "mediation";
    const std::size_t loads = Count(network, "load_app_open");
    ads->AppOpenTimer = 0;
    ads->ShowAppOpen();
    Run(0.5f);
    EXPECT_GT(Count(network, "load_app_open"), loads);
    world.reset();
    env.journal->Clear();
    mostBanners = 0;
  }
}

}  // namespace
}  // namespace ads_test
