// The seam wired to the real services: without an ads manager nothing is asked of the ads layer, and
// links without a platform bridge are refused with a log line rather than a crash.
#include "game/services_wiring.h"

#include <gtest/gtest.h>

#include "game/services_link.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/log/log.h"

TEST(ServicesWiring, WithoutAnAdsManagerNothingIsAsked) {
  WireServicesLink("com.example.webfling");
  android::Bridge::Reset();
  engine::ScopedLogCapture log;
  EXPECT_FALSE(ServicesLink::AdsLive());
  bool rewarded = false;
  EXPECT_FALSE(ServicesLink::ShowRewarded([&] { rewarded = true; }, "PowerUp"));
  ServicesLink::ShowInterstitial("LevelComplete", false);
  ServicesLink::ShowBanner();
  ServicesLink::ShowRatingPrompt();
  ServicesLink::ReportGameData({"LVL_1", "Start"});
  EXPECT_FALSE(rewarded);
  EXPECT_EQ(ServicesLink::PackageIdentifier(), "com.example.webfling");
  ServicesLink::OpenUrl("https://example.com/privacy");
  EXPECT_TRUE(log.Contains("no platform bridge to open a link"));
  ServicesLink::Get() = ServicesLink{};
}
