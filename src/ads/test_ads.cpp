/*
 * Forwards the test screen's actions to the ads manager link, except for the scene reload, which
 * goes to the world. ShowRewarded also keeps a running count of rewards and passes the new text to
 * the label's listener.
 */
#include "ads/test_ads.h"

#include "platform/engine/core/object.h"
#include "platform/engine/core/world.h"

void TestAds::ShowInterstitial() {
  ads_.ShowInterstitial("test_ads", false);
}

void TestAds::ShowRewarded() {
  engine::Ref<TestAds> self(this);
  ads_.ShowRewarded(
      [self] {
        // The reward may arrive after the screen is destroyed; the Ref then gives null and the
        // count is dropped.
        TestAds* screen = self.get();
        if (!screen) return;
        ++screen->rewardCount;
        screen->RewardCounter = "Reward Count : " + std::to_string(screen->rewardCount);
        if (screen->onRewardCounterChanged) screen->onRewardCounterChanged(screen->RewardCounter);
      },
      "TestAds_Count");
}

void TestAds::ShowAppOpen() {
  ads_.ShowAppOpen();
}
void TestAds::BannerShow() {
  ads_.ShowBanner();
}
void TestAds::BannerHide() {
  ads_.HideBanner();
}
void TestAds::BannerDestroy() {
  ads_.DestroyBanner();
}
void TestAds::MrecShow() {
  ads_.ShowMREC();
}
void TestAds::MrecHide() {
  ads_.HideMrec();
}
void TestAds::MrecDestroy() {
  ads_.DestroyMrec();
}
void TestAds::ShowPrivacyPolicy() {
  ads_.VisitPrivacyPolicy();
}
void TestAds::ReloadScene() {
  world().LoadScene(world().activeScene().buildIndex);
}
void TestAds::ShowReviewPanel() {
  ads_.ShowFakeReviewPanel();
}
