#include "ads/test_ads.h"

#include "ads/ads_links.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/world.h"

namespace {

template <class F, class... Args>
void Call(const F& slot, Args&&... args) {
  if (slot) slot(std::forward<Args>(args)...);
}

}  // namespace

void TestAds::ShowInterstitial() {
  Call(AdsManagerLink::ShowInterstitial, std::string("test_ads"), false);
}

void TestAds::ShowRewarded() {
  if (!AdsManagerLink::ShowRewarded) return;
  engine::Ref<TestAds> self(this);
  AdsManagerLink::ShowRewarded(
      [self] {
        TestAds* screen = self.get();
        if (!screen) return;
        ++screen->rewardCount;
        screen->RewardCounter = "Reward Count : " + std::to_string(screen->rewardCount);
        if (screen->onRewardCounterChanged) screen->onRewardCounterChanged(screen->RewardCounter);
      },
      "TestAds_Count");
}

void TestAds::ShowAppOpen() {
  Call(AdsManagerLink::ShowAppOpen);
}
void TestAds::BannerShow() {
  Call(AdsManagerLink::ShowBanner);
}
void TestAds::BannerHide() {
  Call(AdsManagerLink::HideBanner);
}
void TestAds::BannerDestroy() {
  Call(AdsManagerLink::DestroyBanner);
}
void TestAds::MrecShow() {
  Call(AdsManagerLink::ShowMREC);
}
void TestAds::MrecHide() {
  Call(AdsManagerLink::HideMrec);
}
void TestAds::MrecDestroy() {
  Call(AdsManagerLink::DestroyMrec);
}
void TestAds::ShowPrivacyPolicy() {
  Call(AdsManagerLink::VisitPrivacyPolicy);
}
void TestAds::ReloadScene() {
  world().LoadScene(world().activeScene().buildIndex);
}
void TestAds::ShowReviewPanel() {
  Call(AdsManagerLink::ShowFakeReviewPanel);
}
