/*
 * Covers two ways of asking for a rating: the star panel of InAppReviewManager and the older pair
 * of AppRating and FakeRating. In both, the stars are stored and reported on submit, and high
 * ratings go on to the store's review flow. Preparing and launching a review finish some frames
 * later, so tests step until a log line or journal entry appears. Before claiming that nothing
 * happened they let the simulators settle, so that a late call would still be counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/sdk/service_settings.h"
#include "services/app_rating.h"
#include "services/fake_rating.h"
#include "services/fake_review_panel.h"
#include "services/in_app_review_manager.h"
#include "services/in_app_review_mobile.h"
#include "services_fixture.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class RatingTest : public ServicesTest {
 protected:
  // The package id applied here ends up in the address of the store page that a failed launch
  // opens.
  void SetUp() override {
    ServicesTest::SetUp();
    sdk::ServiceSettings settings;
    settings.packageId = "com.example.webfling";
    ServicesSetup::Apply(settings);
  }

  // A fresh run's review manager on its own surviving object.
  InAppReviewManager& Manager() {
    engine::GameObject& object = world->CreateObject("AdsManager");
    world->DontDestroyOnLoad(object);
    return object.AddComponent<InAppReviewManager>();
  }
  // Initialised, with the review information prepared.
  InAppReviewManager& PreparedManager() {
    // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a reference. A test goes on even if the preparation failed.
    InAppReviewManager& manager = Manager();
    manager.Initialize();
    EXPECT_TRUE(manager.appReview);
    EXPECT_TRUE(StepUntil([&] { return Logged("InAppReview RequestError : NoError"); }));
    return manager;
  }
  // Replaces the whole settings object, so fields not named here return to their defaults.
  void RemoteFlags(bool useReviewSdk, bool fakePanel) {
    AdsRemoteSettings settings;
    settings.UseInAppReviewSDK = useReviewSdk;
    settings.ShowFakeRatingPanel = fakePanel;
    AdsRemoteSettings::Set(settings);
  }
  // Null both when no panel is open and when the panel object lacks the component.
  FakeReviewPanel* Panel(InAppReviewManager& manager) const {
    return manager.Panel ? manager.Panel->GetComponent<FakeReviewPanel>() : nullptr;
  }
  // Counts since the journal was last cleared, as does StorePages.
  std::size_t Launches() const { return Journal("review", "launch_review_flow").size(); }
  std::size_t StorePages() const { return Journal("android", "open_url").size(); }
};

TEST_F(RatingTest, InitialisingPreparesTheStoreReviewUnlessRatedOrSwitchedOff) {
  PreparedManager();
  EXPECT_THAT(PluginLines(), Contains("Initializing InAppReview."));

  env.journal->Clear();
  RemoteFlags(false, true);
  InAppReviewManager& off = Manager();
  off.Initialize();
  EXPECT_FALSE(off.appReview);

  RemoteFlags(true, true);
  // The stored rating is tested with the review SDK switched on again, so that it alone keeps the
  // review from being prepared. The exact match below also shows that the switched-off manager
  // logged nothing.
  FakeReviewPanel::HasRated(true);
  InAppReviewManager& rated = Manager();
  rated.Initialize();
  EXPECT_FALSE(rated.appReview);
  EXPECT_THAT(PluginLines(), ElementsAre("InAppReviewManager user has already rated!"));
}

TEST_F(RatingTest, ThreeStarsThankThePlayerReportAndNeverReturn) {
  InAppReviewManager& manager = PreparedManager();
  manager.ShowFakePanel();
  Step();
  FakeReviewPanel* panel = Panel(manager);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(manager.Panel->isPersistent());
  ASSERT_EQ(panel->Stars.size(), 5u);
  ASSERT_TRUE(panel->SubmitBtn);
  EXPECT_FALSE(panel->SubmitBtn->gameObject().activeSelf());

  panel->Rate(3);
  // Three stars light the indices 0, 1 and 2.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->Stars[i]->activeSelf(), i < 3) << i;
  EXPECT_TRUE(panel->SubmitBtn->gameObject().activeSelf());
  EXPECT_FALSE(FakeReviewPanel::HasRated()) << "nothing is final before submit";
  panel->SubmitBtn->Click();
  EXPECT_EQ(engine::Prefs::GetInt("HasRated"), 1);
  EXPECT_THAT(MetricaEvents("Monetization"), ElementsAre(R"({"Rating":"3"})"));
  // The rating page is still up right after the click; within 0.3 seconds the thank-you page takes
  // its place.
  EXPECT_TRUE(panel->RatingPopup->activeSelf());
  StepSeconds(0.3f);
  EXPECT_FALSE(panel->RatingPopup->activeSelf());
  EXPECT_TRUE(panel->ThanksPopup->activeSelf());
  // Three stars is still in the thank-you range. Settling first makes the count of 0 mean that no
  // launch is on its way.
  SettleSimulators();
  EXPECT_EQ(Launches(), 0u);

  // A second submit changes nothing; the close button removes the panel.
  panel->SubmitBtn->Click();
  EXPECT_EQ(MetricaEvents("Monetization").size(), 1u);
  panel->ReviewPanel_Hide();
  Step();
  EXPECT_FALSE(manager.Panel);

  // Next run: the prompt is never shown again.
  InAppReviewManager& nextRun = Manager();
  nextRun.Initialize();
  nextRun.ShowFakePanel();
  EXPECT_FALSE(nextRun.Panel);
}

TEST_F(RatingTest, MoreThanThreeStarsGoOnToTheStoreReview) {
  InAppReviewManager& manager = PreparedManager();
  manager.ShowFakePanel();
  Step();
  Panel(manager)->Rate(5);
  Panel(manager)->SubmitBtn->Click();
  ASSERT_TRUE(StepUntil([&] { return Logged("InAppReview LaunchError : NoError"); }));
  EXPECT_EQ(Launches(), 1u);
  EXPECT_EQ(StorePages(), 0u);
  EXPECT_FALSE(manager.appReview->playReviewInfo) << "the information serves one launch";
}

TEST_F(RatingTest, AFailedLaunchOpensTheStorePage) {
  // Only the launch fails; the request before it succeeds, so PreparedManager still gets its
  // NoError line.
  env.control->Update(
      [](sdk::SimConfig& c) { c.reviewLaunchError = sdk::ReviewErrorCode::ErrorLaunchingFlow; });
  InAppReviewManager& manager = PreparedManager();
  manager.LaunchReview();
  ASSERT_TRUE(StepUntil([&] { return Logged("InAppReview LaunchError : ErrorLaunchingFlow"); }));
  EXPECT_EQ(Journal("android", "open_url").at(0)["url"],
            "https://play.google.com/store/apps/details?id=com.example.webfling");
}

TEST_F(RatingTest, WithoutAPreparedReviewALaunchDoesNothing) {
  env.control->Update(
      [](sdk::SimConfig& c) { c.reviewRequestError = sdk::ReviewErrorCode::PlayStoreNotFound; });
  InAppReviewManager& manager = Manager();
  manager.Initialize();
  ASSERT_TRUE(StepUntil([&] { return Logged("InAppReview RequestError : PlayStoreNotFound"); }));
  // The failed request left no review information, so the launch ends without a review and without
  // the store page. That differs from a launch that was tried and failed, which does open the
  // page.
  manager.LaunchReview();
  SettleSimulators();
  EXPECT_EQ(Launches(), 0u);
  EXPECT_EQ(StorePages(), 0u);
}

TEST_F(RatingTest, WithoutTheStarPanelTheStoreFlowIsRequestedOncePerRun) {
  RemoteFlags(true, false);
  for (int run = 0; run < 2; ++run) {
    env.journal->Clear();
    InAppReviewManager& manager = PreparedManager();
    // With the star panel switched off, this call goes straight to the store review. The second
    // call must not start another.
    manager.ShowFakePanel();
    manager.ShowFakePanel();
    SettleSimulators();
    ASSERT_TRUE(StepUntil([&] { return Launches() == 1; }));
    // Waiting for one launch would miss a second that comes later, so the count is read again
    // after settling.
    SettleSimulators();
    EXPECT_EQ(Launches(), 1u) << "run " << run;
    EXPECT_FALSE(manager.Panel);
    EXPECT_FALSE(FakeReviewPanel::HasRated());
    // The once-per-run limit goes with the manager. Nothing was stored as rated, so the next round
    // launches again.
    world->Destroy(manager.gameObject());
    Step();
  }
}

TEST_F(RatingTest, APanelWithoutSubmitButtonSubmitsOnTheFirstStar) {
  InAppReviewManager& manager = PreparedManager();
  engine::GameObject& object = world->CreateObject("Stars");
  engine::GameObject& page = world->CreateObject("Page", &object.transform());
  FakeReviewPanel& panel = object.AddComponent<FakeReviewPanel>();
  // SubmitBtn and ThanksPopup stay unset, which is the case under test: Rate then submits by
  // itself.
  panel.RatingPopup = &page;
  for (int i = 0; i < 5; ++i) panel.Stars.emplace_back(&world->CreateObject("Star", &page.transform()));
  // Handing the object to the manager lets the test see it go, since the handle reads false once
  // the object is destroyed.
  manager.Panel = &object;
  Step();
  panel.Rate(2);
  EXPECT_TRUE(FakeReviewPanel::HasRated());
  EXPECT_THAT(MetricaEvents("Monetization"), ElementsAre(R"({"Rating":"2"})"));
  Step();
  EXPECT_FALSE(manager.Panel) << "with no thank-you page the panel goes at once";
}

TEST_F(RatingTest, TheOlderPopUpStoresItsRatingAndSendsHighRatingsToTheReview) {
  engine::GameObject& launcher = world->CreateObject("AppRating");
  AppRating& rating = launcher.AddComponent<AppRating>();
  // AppRating prepares the review by itself once frames run; no Initialize call is needed.
  ASSERT_TRUE(StepUntil([&] { return Logged("Review Initialized"); }));
  EXPECT_EQ(AppRating::instance, &rating);

  engine::GameObject& popupObject = world->CreateObject("FakeRating");
  engine::GameObject& popup = world->CreateObject("Popup", &popupObject.transform());
  popup.SetActive(false);
  engine::GameObject& submit = world->CreateObject("Submit", &popupObject.transform());
  FakeRating& fake = popupObject.AddComponent<FakeRating>();
  // The fields are filled before the first frame, after which the submit button is found hidden.
  fake.Popup = &popup;
  fake.Submit = &submit.AddComponent<engine::Button>();
  for (int i = 0; i < 5; ++i) fake.stars.emplace_back(&world->CreateObject("Star", &popup.transform()));
  Step();
  EXPECT_FALSE(submit.activeSelf());

  fake.ShowFakeRatingPanel();
  EXPECT_TRUE(popup.activeSelf());
  fake.Rate(4);
  EXPECT_TRUE(submit.activeSelf());
  fake.Submit->Click();
  // The older pop-up has its own keys, IsRated and Rating, and reports under Extras; the star
  // panel uses HasRated and Monetization.
  EXPECT_EQ(engine::Prefs::GetInt("IsRated"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("Rating"), 4);
  EXPECT_THAT(MetricaEvents("Extras"), ElementsAre(R"({"Rate":"4"})"));
  EXPECT_FALSE(popup.activeSelf());
  EXPECT_THAT(PluginLines(), Contains("Rate Original"));
  // Four stars are enough to go on to the store review.
  ASSERT_TRUE(StepUntil([&] { return Launches() == 1; }));
  EXPECT_THAT(PluginLines(), Contains("Launching Review"));

  // Rated: it is not shown again.
  fake.ShowFakeRatingPanel();
  EXPECT_FALSE(popup.activeSelf());
}

// The two classes settle duplicates in opposite ways: the first AppRating stays, while the latest
// FakeRating wins.
TEST_F(RatingTest, SingletonsOfTheOlderPair) {
  engine::GameObject& first = world->CreateObject("AppRating1");
  first.AddComponent<AppRating>();
  engine::GameObject& second = world->CreateObject("AppRating2");
  second.AddComponent<AppRating>();
  Step();
  Step();
  EXPECT_EQ(AppRating::instance, first.GetComponent<AppRating>());
  EXPECT_EQ(world->Find("AppRating2"), nullptr) << "a later launcher removes itself";

  engine::GameObject& older = world->CreateObject("FakeRating1");
  FakeRating& a = older.AddComponent<FakeRating>();
  EXPECT_EQ(FakeRating::instance, &a);
  engine::GameObject& newer = world->CreateObject("FakeRating2");
  FakeRating& b = newer.AddComponent<FakeRating>();
  // This frame removes the older object, so the reference to its component must not be used from
  // here on.
  Step();
  EXPECT_EQ(FakeRating::instance, &b) << "the newer pop-up replaces the older";
  EXPECT_EQ(world->Find("FakeRating1"), nullptr);
  EXPECT_TRUE(newer.isPersistent());
}

TEST_F(RatingTest, AForcedLaunchWithoutPreparationFallsBackToTheStorePage) {
  env.control->Update(
      [](sdk::SimConfig& c) { c.reviewRequestError = sdk::ReviewErrorCode::ErrorRequestingFlow; });
  engine::GameObject& launcher = world->CreateObject("AppRating");
  AppRating& rating = launcher.AddComponent<AppRating>();
  Step();
  SettleSimulators();
  EXPECT_EQ(StorePages(), 0u) << "the start-up preparation is not forced";
  // This launch is forced: with the request still failing it opens the store page, where the
  // start-up attempt did nothing. The InAppReviewManager shows no page in the same situation.
  rating.RateAndReview();
  ASSERT_TRUE(StepUntil([&] { return StorePages() == 1; }));
  SettleSimulators();
  EXPECT_EQ(Launches(), 0u);
  EXPECT_THAT(PluginLines(), Not(Contains("Launching Review")));
}
