// Remote texts cut short by a NUL byte: the JSON reader stops at the byte, so "{...}\0anything" would
// pass for the object before it, and the ad settings would report a broken analytics event.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_remote_settings.h"
#include "ads/remote_interstitial_value.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"

namespace {

using namespace std::string_literals;

class RemoteTextNulTest : public ::testing::Test {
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

TEST_F(RemoteTextNulTest, ATextHoldingANulByteIsRefusedWhole) {
  const std::string settings[] = {
      "{\"NextInterstitialDelay\":30}\0\0\0"s,
      "{\"NextInterstitialDelay\":30}\0{\"NextInterstitialDelay\":99}"s,
      "{\"NextInterstitialDelay\":\0 30}"s,
  };
  for (const std::string& text : settings) {
    std::string error;
    EXPECT_FALSE(AdsRemoteSettings::FromJson(text, &error)) << text.size();
    EXPECT_EQ(error, "the text holds a NUL byte");
  }
  const AdsRemoteSettings before = AdsRemoteSettings::Get();
  engine::ScopedLogCapture log;
  EXPECT_FALSE(AdsRemoteSettings::ApplyCloudText(settings[0]));
  EXPECT_EQ(AdsRemoteSettings::Get(), before);
  EXPECT_TRUE(log.Contains("Remote AdsSettings ignored: the text holds a NUL byte"));

  std::string error;
  EXPECT_FALSE(
      AdTimerValue::FromJson("{\"set\":\"A\",\"AdTimer\":[{\"lvl\":1,\"time\":5}]}\0garbage"s, &error));
  EXPECT_EQ(error, "the text holds a NUL byte");
  // The same texts without the byte still read.
  EXPECT_EQ(AdsRemoteSettings::FromJson("{\"NextInterstitialDelay\":30}")->NextInterstitialDelay, 30);
  EXPECT_TRUE(AdTimerValue::FromJson("{\"set\":\"A\",\"AdTimer\":[{\"lvl\":1,\"time\":5}]}"));
}

}  // namespace
