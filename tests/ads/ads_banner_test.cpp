// Banner coordination: the run's collapsible banner on the direct network and its hand-over to the
// mediation banner, the direct banner standing in, hiding and restoring everything around full-screen
// ads, and the MREC.
#include <gmock/gmock.h>

#include "support/ads_world.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace ads_test {
namespace {

class AdsBannerTest : public AdsWorldTest {
 protected:
  // The collapsible choice is made before configure runs, so a test can adjust further defaults
  // such as the banner position or the MREC refresh.
  void StartReady(bool collapsible, const std::function<void(AdsManager&)>& configure = nullptr) {
    ReturningPlayer();
    Start([&](AdsManager& m) {
      m.ShowAppopenOnLoad = false;
      m.DefaultAdsSettings.UseAdmobCollapsible = collapsible;
      if (configure) configure(m);
    });
    StartNetworks();
  }
  // Reduces each request to the direct network to one word: the edge the banner collapses towards,
  // or "plain". The key is looked up first, because most formats of request need not carry it.
  std::vector<std::string> BannerRequests() const {
    std::vector<std::string> out;
    for (auto& r : Journal("direct", "banner_load"))
      out.push_back(r["extras"].contains("collapsible") ? r["extras"]["collapsible"].get<std::string>()
                                                        : "plain");
    return out;
  }
  // Steps frames, in real time, until `done` holds (for the networks' own refresh timers).
  bool FramesUntil(const std::function<bool()>& done) {
    // Steps one frame before each check, so callbacks get a chance to run. The result is false
    // when the wait gives up, which is why callers assert it.
    return sdk_test::WaitFor([&] {
      Frames(1);
      return done();
    });
  }
};

TEST_F(AdsBannerTest, FirstBannerOfARunIsCollapsibleTowardsTheScreenEdgeOfItsPosition) {
  struct Case {
    MaxAdPosition pos;
    const char* collapsible;
  };
  // Only the vertical part of the position counts: TopRight collapses like TopCenter, and
  // Centered, which has no edge of its own, goes to the bottom.
  for (const Case& c : {Case{MaxAdPosition::BottomCenter, "bottom"}, Case{MaxAdPosition::TopCenter, "top"},
                        Case{MaxAdPosition::TopRight, "top"}, Case{MaxAdPosition::Centered, "bottom"}}) {
    SCOPED_TRACE(sdk::ToString(c.pos));
    StartReady(true, [&](AdsManager& m) { m.BannerPos = c.pos; });
    ads->ShowBanner();
    Settle();
    EXPECT_THAT(BannerRequests(), ElementsAre(c.collapsible));
    EXPECT_FALSE(ads->UseAdmobCollapsible) << "asked for once per run";
    EXPECT_TRUE(admob().IsLoadingCollapsible);
    EXPECT_EQ(admob().bannerImp.Format, AdFormat::CollapsibleBanner);
    EXPECT_THAT(VisibleBanners(), ElementsAre("Direct Banner"));
    // Ends the run so that the next case gets its own first banner, and empties the journal so
    // that its request is the single one counted.
    world.reset();
    env.journal->Clear();
  }
}

TEST_F(AdsBannerTest, ClosingTheExpandedCollapsibleHandsTheBannerToMediationThreeSecondsLater) {
  StartReady(true);
  ads->ShowBanner();
  Settle();
  ASSERT_THAT(VisibleBanners(), ElementsAre("Direct Banner"));
  // While the collapsible is on, mediation banner events change nothing.
  ads->OnMaxBannerLoaded()();
  ads->OnMaxBannerFailed()();
  EXPECT_THAT(VisibleBanners(), ElementsAre("Direct Banner"));
  EXPECT_TRUE(env.overlay->PressClose()) << "the expanded part is up";
  Settle();
  // Closing ends the collapsible state at once, but the direct view stays up as an ordinary banner
  // until the hand-over.
  EXPECT_FALSE(admob().IsLoadingCollapsible);
  EXPECT_EQ(admob().bannerImp.Format, AdFormat::Banner);
  // 2.6 s is still short of the 3 s delay. The next 0.4 s, on top of the time spent settling,
  // completes it.
  Advance(2.6f);
  EXPECT_THAT(VisibleBanners(), ElementsAre("Direct Banner"));
  Advance(0.4f);
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
  EXPECT_FALSE(admob().BannerStatus);

  // Later banner requests go to mediation; the direct view is not asked again.
  ads->HideBanner();
  ads->ShowBanner();
  Settle();
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
  // Still the one request from the start: hiding and showing again did not go back to the direct
  // network.
  EXPECT_THAT(BannerRequests(), ElementsAre("bottom"));
}

TEST_F(AdsBannerTest, ACollapsibleThatLoadsAgainIsHandedOverThreeSecondsAfterItsSecondLoad) {
  Sim([](sdk::SimConfig& s) {
    // Refreshing after 1 s brings the second load quickly. With the expanded part lasting 1000 s
    // and nobody closing it, that load is the sole trigger for the hand-over.
    s.directBannerRefreshSeconds = 1;
    s.collapsibleSeconds = 1000;  // the expanded part stays until its close button
  });
  StartReady(true);
  ads->ShowBanner();
  Settle();
  ASSERT_TRUE(FramesUntil([&] { return Count("direct", "banner_loaded") == 2; }));
  Frames(1);
  EXPECT_FALSE(admob().IsLoadingCollapsible);
  // 2.8 s is just before the 3 s mark, and 0.3 s more makes 3.1 s.
  Advance(2.8f);
  EXPECT_THAT(VisibleBanners(), ElementsAre("Direct Banner"));
  Advance(0.3f);
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
}

TEST_F(AdsBannerTest, AFailedCollapsibleLoadHandsOverAtOnce) {
  Sim([](sdk::SimConfig& s) { s.admobBanner.fill = 0; });
  StartReady(true);
  ads->ShowBanner();
  Settle();
  EXPECT_FALSE(admob().IsLoadingCollapsible);
  // No Advance comes before this check: a failed load does not wait the 3 s that a closed or
  // reloaded collapsible does.
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
  EXPECT_EQ(BannerRequests().size(), 1u);
}

TEST_F(AdsBannerTest, DirectBannerStandsInWhileTheMediationBannerFailsAndIsReused) {
  Sim([](sdk::SimConfig& s) { s.maxBanner.fill = 0; });
  StartReady(false);
  // Three rounds, because a new direct view for every failed mediation load would show up as three
  // requests below.
  for (int i = 0; i < 3; ++i) {
    ads->ShowBanner();
    Settle();
  }
  EXPECT_THAT(VisibleBanners(), ElementsAre("Direct Banner"));
  EXPECT_THAT(BannerRequests(), ElementsAre("plain")) << "one view, shown again";
  ads->HideBanner();
  EXPECT_THAT(VisibleBanners(), IsEmpty());
}

TEST_F(AdsBannerTest, BannerAskedForBeforeTheNetworksAreReadyAppearsOnceMediationLoadsIt) {
  ReturningPlayer();
  Start([](AdsManager& m) {
    m.ShowAppopenOnLoad = false;
    m.DefaultAdsSettings.UseAdmobCollapsible = false;
  });
  ads->ShowBanner();
  // The wish sits in the direct network's status, even though it is the mediation network that
  // will show the banner later.
  EXPECT_TRUE(admob().BannerStatus) << "the wish is recorded";
  StartNetworks();
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner"));
  EXPECT_THAT(BannerRequests(), IsEmpty()) << "the direct network asks for nothing by itself";
  auto extras = Journal("mediation", "set_banner_extra_parameter");
  ASSERT_EQ(extras.size(), 2u);
  EXPECT_EQ(extras[0]["key"], "adaptive_banner");
  EXPECT_EQ(extras[1]["key"], "ad_refresh_seconds");
  // The refresh rate is passed on as text and comes from the default BannerRefreshRate of 10.
  EXPECT_EQ(extras[1]["value"], "10");
}

TEST_F(AdsBannerTest, HideAllBannersRemembersOnlyWhatWasVisibleAtItsLastCall) {
  StartReady(false);
  ads->ShowBanner();
  ads->ShowMREC();
  Settle();
  ASSERT_THAT(VisibleBanners(), ElementsAre("Mediation Banner", "Mediation MREC"));

  ads->HideAllBanners();
  EXPECT_THAT(VisibleBanners(), IsEmpty());
  ads->ResumeAllBanners();
  Settle();
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation Banner", "Mediation MREC"));

  ads->HideAllBanners();
  // The second call finds nothing visible and overwrites what the first one remembered, so there
  // is nothing left to resume. Whoever hides twice before resuming loses the banners.
  ads->HideAllBanners();
  EXPECT_FALSE(ads->BannerWasActive);
  EXPECT_FALSE(ads->MrecWasActive);
  ads->ResumeAllBanners();
  Settle();
  EXPECT_THAT(VisibleBanners(), IsEmpty());
}

TEST_F(AdsBannerTest, AnMrecWhoseLoadFailsStaysHiddenUntilAskedForAgain) {
  // A refresh every second makes the MREC load again soon, so a failure and a later success can
  // both be waited for.
  StartReady(false, [](AdsManager& m) { m.DefaultAdsSettings.MRecRefreshRate = 1; });
  ads->ShowMREC();
  Settle();
  ASSERT_THAT(VisibleBanners(), ElementsAre("Mediation MREC"));

  Sim([](sdk::SimConfig& s) { s.maxMrec.fill = 0; });
  // Taken just before the wait, so an earlier failure cannot satisfy it.
  const std::size_t failures = Count("mediation", "mrec_load_failed");
  ASSERT_TRUE(FramesUntil([&] { return Count("mediation", "mrec_load_failed") > failures; }));
  Frames(1);
  // The failure withdraws the wish to show the MREC, which is why the successful load further down
  // leaves it hidden.
  EXPECT_FALSE(max().MrecStatus);
  Sim([](sdk::SimConfig& s) { s.maxMrec.fill = 1; });
  const std::size_t loads = Count("mediation", "mrec_loaded");
  ASSERT_TRUE(FramesUntil([&] { return Count("mediation", "mrec_loaded") > loads; }));
  Frames(1);
  EXPECT_THAT(VisibleBanners(), IsEmpty()) << "a later load does not bring it back";

  // Visible without settling, because the refreshed ad has already been loaded.
  ads->ShowMREC();
  EXPECT_THAT(VisibleBanners(), ElementsAre("Mediation MREC"));
}

TEST_F(AdsBannerTest, RepositioningToTheCurrentPositionMovesNothing) {
  StartReady(false);
  ads->ShowBanner();
  Settle();
  // The banner already sits at BottomCenter, so this call stops before it reaches the network.
  ads->RepositionBanner(MaxAdPosition::BottomCenter);
  EXPECT_EQ(Count("mediation", "update_banner_position"), 0u);
  ads->RepositionBanner(MaxAdPosition::TopLeft);
  EXPECT_EQ(Count("mediation", "update_banner_position"), 1u);
  EXPECT_EQ(ads->AdmobBannerPos(), AdmobAdPosition::TopLeft);
  // A position outside the enum is mapped to the centre.
  EXPECT_EQ(AdsManager::ToAdmobPosition(static_cast<MaxAdPosition>(42)), AdmobAdPosition::Center);
}

}  // namespace
}  // namespace ads_test
