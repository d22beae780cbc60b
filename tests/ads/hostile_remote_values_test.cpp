// Remote ad values as a hostile backend sends them. A refresh rate of 2147484 s once made the banner
// reload without end (the simulator's delay wrapped negative), and because the record is stored, every
// later launch hung the same way; a value nested 200 000 levels deep crashed the simulator thread.
// Each number has a range; out of range it takes its default with one error line naming key and
// value, and a stored copy out of range is refused like a damaged one.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_remote_settings.h"
#include "ads/remote_interstitial_value.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"

namespace {

using namespace std::string_literals;

class HostileRemoteValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    AdsRemoteSettings::DropCache();
    AdsRemoteSettings::SetDefaults(AdsRemoteSettings{});
  }
  void TearDown() override {
    engine::Prefs::DeleteAll();
    AdsRemoteSettings::DropCache();
  }
};

TEST_F(HostileRemoteValuesTest, ACloudNumberOutOfRangeTakesItsDefaultWithOneLineNamingKeyAndValue) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {R"({"MRecRefreshRate":2147484})",
       "'MRecRefreshRate' = 2147484 is out of range (1 to 600); the default 10"},
      {R"({"BannerRefreshRate":2147483647})", "'BannerRefreshRate' = 2147483647 is out of range (1 to 600)"},
      {R"({"BannerRefreshRate":0})", "'BannerRefreshRate' = 0 is out of range (1 to 600)"},
      {R"({"NextInterstitialDelay":-1})", "'NextInterstitialDelay' = -1 is out of range (0 to 3600)"},
      {R"({"NextInterstitialDelay":-2147483648})", "'NextInterstitialDelay' = -2147483648 is out of range"},
  };
  for (const Case& c : cases) {
    AdsRemoteSettings::DropCache();
    engine::ScopedLogCapture log;
    ASSERT_TRUE(AdsRemoteSettings::ApplyCloudText(c.text)) << c.text;
    EXPECT_EQ(AdsRemoteSettings::Get(), AdsRemoteSettings{}) << c.text;
    EXPECT_EQ(log.Count("Remote AdsSettings: "), 1) << c.text;
    EXPECT_TRUE(log.Contains(c.line)) << c.text;
  }
  // The members in range still apply.
  ASSERT_TRUE(AdsRemoteSettings::ApplyCloudText(
      R"({"MRecRefreshRate":-5,"BannerRefreshRate":600,"UseAdmobSDK":false})"));
  EXPECT_EQ(AdsRemoteSettings::Get().MRecRefreshRate, 10);
  EXPECT_EQ(AdsRemoteSettings::Get().BannerRefreshRate, 600);
  EXPECT_FALSE(AdsRemoteSettings::Get().UseAdmobSDK);
}

TEST_F(HostileRemoteValuesTest, AStoredRecordOutOfRangeIsRefusedLikeADamagedOne) {
  // What an older build stored after receiving the value that hung it.
  engine::Prefs::SetString("Remote_AdSettings", R"({"MRecRefreshRate":2147484,"UseAdmobSDK":false})");
  engine::ScopedLogCapture log;
  EXPECT_EQ(AdsRemoteSettings::Get(), AdsRemoteSettings{});
  EXPECT_TRUE(
      log.Contains("Remote_AdSettings in the settings store is damaged ('MRecRefreshRate' = 2147484 is "
                   "out of range (1 to 600)); starting from the default ad settings"));
  EXPECT_EQ(engine::Prefs::GetString("Remote_AdSettings"), AdsRemoteSettings{}.ToJson());
}

TEST_F(HostileRemoteValuesTest, TextsThatCannotBeReadChangeNothingAndSayWhy) {
  AdsRemoteSettings start;
  start.NextInterstitialDelay = 25;
  AdsRemoteSettings::Set(start);
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"{\"a\":" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}",
       "nested deeper than 64 levels"},
      {std::string(200'000, '{'), "nested deeper than 64 levels"},
      {"{\"NextInterstitialDelay\":30,\"x\":\"\xc3\x28\"}", "ill-formed UTF-8"},
      {"{\"NextInterstitialDelay\":30}\0"s, "NUL byte"},
  };
  for (const Case& c : cases) {
    engine::ScopedLogCapture log;
    EXPECT_FALSE(AdsRemoteSettings::ApplyCloudText(c.text)) << c.reason;
    EXPECT_EQ(AdsRemoteSettings::Get(), start) << c.reason;
    EXPECT_TRUE(log.Contains("Remote AdsSettings ignored: ")) << c.reason;
    EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
  }
}

TEST_F(HostileRemoteValuesTest, AnAdTimerWithANegativeOrHugeDelayIsRefusedWhole) {
  for (const char* text : {R"({"set":"A","AdTimer":[{"lvl":1,"time":20},{"lvl":2,"time":-1}]})",
                           R"({"set":"A","AdTimer":[{"lvl":1,"time":3601}]})"}) {
    std::string error;
    EXPECT_FALSE(AdTimerValue::FromJson(text, &error)) << text;
    EXPECT_NE(error.find("is out of range (0 to 3600)"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(AdTimerValue::FromJson("{\"AdTimer\":" + std::string(100'000, '['), &error));
  EXPECT_EQ(error, "not a JSON object (nested deeper than 64 levels)");
  ASSERT_TRUE(AdTimerValue::FromJson(R"({"AdTimer":[{"lvl":1,"time":0},{"lvl":5,"time":3600}]})"));
}

}  // namespace
