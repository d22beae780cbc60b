/*
 * Puts link opening, the simulated device bridge and the stall watchdog through their accepted and
 * refused paths. Link tests start with the bare address check and go on to a real script that
 * writes down the arguments it was given. The bridge tests share one fixture: they change settings
 * through env.control, call the bridge, then read the return value, the log or env.journal. The
 * watchdog test runs in real time, so its sleeps only make sense against the 50 ms threshold it
 * sets.
 */
#include "platform/android/desktop_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log/log.h"
#include "platform/sdk/redactor.h"
#include "support/sdk_test_env.h"

using ::testing::HasSubstr;

TEST(UrlOpener, OnlyWellFormedHttpAndHttpsAddressesPass) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b=c#d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"mailto:someone@example.com", false},
      {"intent://scan/#Intent;end", false},
      {"-https://example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nrm", false},
      {"", false},
  };
  // Check returns an empty string for an accepted address and a reason otherwise, so empty() must
  // equal the flag of the case.
  for (auto& [url, ok] : cases) EXPECT_EQ(android::UrlOpener::Check(url).empty(), ok) << url;
}

TEST(UrlOpener, TheAddressReachesTheOpenerAsOneArgumentWithoutAShell) {
  const std::string dir = sdk_test::TempDir("opener");
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/opener.sh";
  const std::string out = dir + "/args.txt";
  {
    std::ofstream s(script);
    // The script writes the argument count, a bar and the first argument. An address split into
    // several words would show up as a count other than 1.
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  android::UrlOpener opener(script);
  // The address is full of characters a shell would act on: $( ), backticks, & and a semicolon. It
  // ends in z because the wait below takes that letter as the sign of a complete file.
  const std::string url = "https://example.com/a?x=$(touch%20pwned)&y=`id`;z";
  ASSERT_EQ(opener.Open(url), "");
  // The script runs in its own process, so its file may still be absent or half written when Open
  // returns. An absent file reads as empty text, and the empty() test must come first because
  // back() needs at least one character.
  ASSERT_TRUE(sdk_test::WaitFor([&] {
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !text.empty() && text.back() == 'z';
  }));
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(dir + "/pwned"));
  EXPECT_THAT(opener.Open("file:///etc/passwd"), HasSubstr("only http and https"));
  // A program that cannot be started is reported in the returned string, just like a refused
  // address.
  EXPECT_THAT(android::UrlOpener(dir + "/missing").Open("https://example.com"), HasSubstr("cannot start"));
  std::filesystem::remove_all(dir);
}

class DesktopBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The redactor's state is static and outlives a test, so it is cleared before and after each
    // one. Otherwise values registered by one test could mask text in another.
    sdk::Redactor::Clear();
    env = sdk_test::QuietEnvironment();
    env.control->Update([](sdk::SimConfig& c) {
      // With openUrls off, an accepted address still returns success and leaves an open_url event,
      // which the first bridge test relies on.
      c.openUrls = false;
      c.advertisingId = "ad-id-0000-1111-2222-333344445555";
    });
    bridge = std::make_shared<android::DesktopBridge>(env);
  }
  void TearDown() override { sdk::Redactor::Clear(); }
  sdk::SimEnvironment env;
  std::shared_ptr<android::DesktopBridge> bridge;
};

TEST_F(DesktopBridgeTest, RefusedAddressesWriteAnErrorLine) {
  engine::ScopedLogCapture log;
  auto result = bridge->OpenUrl("file:///etc/passwd");
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.Contains("OpenURL refused 'file:///etc/passwd': only http and https addresses are opened"));
  EXPECT_EQ(env.journal->Find("android", "open_url_refused").size(), 1u);
  EXPECT_TRUE(bridge->OpenUrl("https://example.com/privacy"));
  EXPECT_EQ(env.journal->Find("android", "open_url")[0]["url"], "https://example.com/privacy");
}

TEST_F(DesktopBridgeTest, DeviceFactsAndConnectivityFollowTheLiveConfig) {
  // Apply returns an empty string when it takes a setting, so the loop stops at the first one
  // refused and prints it.
  for (const char* a :
       {"device.memoryMb=3072", "device.model=Tab S", "device.battery=0.1", "device.charging=false",
        "device.refreshRate=120", "device.language=German", "network.reachability=carrier"})
    ASSERT_EQ(env.control->Apply(a), "") << a;
  EXPECT_EQ(bridge->SystemMemoryMb(), 3072);
  EXPECT_EQ(bridge->DeviceModel(), "Tab S");
  EXPECT_FLOAT_EQ(bridge->BatteryLevel(), 0.1f);
  EXPECT_EQ(bridge->GetBatteryStatus(), android::BatteryStatus::Discharging);
  EXPECT_EQ(bridge->RefreshRate(), 120);
  EXPECT_EQ(bridge->SystemLanguage(), "German");
  EXPECT_EQ(bridge->InternetReachability(), android::Reachability::ViaCarrierDataNetwork);
  // The second change comes after a first reading, which shows that the bridge looks up the config
  // at each call and keeps no earlier answer.
  env.control->Apply("network.reachability=none");
  EXPECT_EQ(bridge->InternetReachability(), android::Reachability::NotReachable);
}

TEST_F(DesktopBridgeTest, ToastsAreShownForTheirDurationAndNeedAnActivity) {
  engine::ScopedLogCapture log;
  ASSERT_TRUE(bridge->ShowToast("Video Ad not Available!", false));
  ASSERT_TRUE(bridge->ShowToast("Sorry, No Internet Connection!", true));
  EXPECT_TRUE(log.Contains("Toast : Video Ad not Available!"));
  bridge->Tick(0);
  // The flag passed to ShowToast picks the longer duration: at 2.5 the first toast has gone and
  // the second is still up.
  bridge->Tick(2.5);
  auto toasts = bridge->Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Sorry, No Internet Connection!");
  bridge->Tick(4);
  EXPECT_TRUE(bridge->Toasts().empty());

  // Toasts, the picker and the advertising id all need an activity; without one they report
  // failure or no value.
  env.control->Apply("android.activity=false");
  EXPECT_FALSE(bridge->ShowToast("x", false));
  EXPECT_FALSE(bridge->OpenWifiPicker());
  EXPECT_FALSE(bridge->GetAdvertisingId().has_value());
  env.control->Apply("android.activity=true");
  env.control->Apply("android.wifiPickerFails=true");
  EXPECT_THAT(bridge->OpenWifiPicker().error, HasSubstr("PICK_WIFI_NETWORK"));
  env.control->Apply("android.wifiPickerFails=false");
  EXPECT_TRUE(bridge->OpenWifiPicker());
}

TEST_F(DesktopBridgeTest, PluginLinesAndTheAdvertisingIdGoToTheJournalMasked) {
  auto id = bridge->GetAdvertisingId();
  ASSERT_TRUE(id.has_value());
  // The raw id goes into a message on purpose. No journal line may contain it, and lines[1], the
  // logMessage entry after getAdvertisingId, must carry the masked form instead.
  bridge->LogMessage("test device " + *id);
  bridge->LogWarning("careful");
  bridge->LogError("broken");
  auto lines = env.journal->Find("plugin");
  std::vector<std::string> levels;
  for (auto& l : lines) levels.push_back(l["event"]);
  EXPECT_EQ(levels, (std::vector<std::string>{"getAdvertisingId", "logMessage", "logWarning", "logError"}));
  for (auto& line : env.journal->Lines()) EXPECT_EQ(line.find(*id), std::string::npos) << line;
  EXPECT_THAT(lines[1]["message"].get<std::string>(), HasSubstr(sdk::Redactor::Mask(*id)));
}

TEST(StallWatchdog, NoticesAStalledMainThreadOnceAndItsRecovery) {
  engine::ScopedLogCapture log;
  auto journal = std::make_shared<sdk::EventJournal>();
  android::StallWatchdog watchdog([] { return 0.05; }, journal);
  watchdog.Create();
  watchdog.Start();
  // Beating keeps it quiet.
  for (int i = 0; i < 20; ++i) {
    // Twenty beats 5 ms apart last at least 100 ms, twice the threshold, so a watchdog that
    // ignored beats would have counted a stall by now.
    watchdog.Heartbeat();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(watchdog.stallCount(), 0);
  // Silence: one stall, however long it lasts.
  ASSERT_TRUE(sdk_test::WaitFor([&] { return watchdog.stallCount() == 1; }));
  // Three more thresholds of silence pass and the count must stay at 1, because a stall is counted
  // again only after a beat has ended it.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(watchdog.stallCount(), 1);
  // One beat ends the stall. The recovery line is waited for, as it need not be in the log when
  // Heartbeat returns.
  watchdog.Heartbeat();
  ASSERT_TRUE(
      sdk_test::WaitFor([&] { return log.Contains("ANRSupervisor : the main thread responds again"); }));
  watchdog.Stop();
  EXPECT_TRUE(log.Contains("ANRSupervisor : the main thread has not responded for"));
  EXPECT_EQ(journal->Find("anr_supervisor", "stall").size(), 1u);
}
