/*
 * Drives the simulated services against a journal opened on a temporary directory, then reads
 * events.jsonl back and checks the lines. The record format, the masking of identifiers and the
 * messages for bad service settings are each covered by a test. The redactor keeps its secrets
 * behind static calls, so the fixture clears them before and after each test. The masking test
 * registers the advertising id before any call that could journal it, and waits for the mediation
 * worker before it reads the file.
 */
#include "platform/sdk/event_journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdk/redactor.h"
#include "platform/sdk/service_settings.h"
#include "platform/sdk/sim/simulated_services.h"
#include "support/sdk_test_env.h"

using ::testing::HasSubstr;
using ::testing::Not;

class JournalTest : public ::testing::Test {
 protected:
  // Secrets left by an earlier test in the same process would otherwise mask values here too.
  void SetUp() override { sdk::Redactor::Clear(); }
  void TearDown() override {
    sdk::Redactor::Clear();
    // The directory name stays empty in a test that writes no files, and then there is nothing to
    // remove.
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::string dir;
};

TEST_F(JournalTest, EveryLineInMemoryAndOnDiskIsOneJsonObject) {
  dir = sdk_test::TempDir("journal");
  auto env = sdk_test::QuietEnvironment();
  ASSERT_TRUE(env.journal->Open(dir));
  auto sims = sdk::SimulatedServices::Create(env);
  sims.firebase->LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")}, {"value", 0.25}});
  sims.firebase->SetConsent({{sdk::ConsentType::AdStorage, sdk::ConsentStatus::Denied}});
  sims.appMetrica->ReportEvent("GameData", R"({"LVL_12":"Fail"})");
  sims.adjust->TrackAdRevenue({"applovin_max_sdk", 0.25, "USD", "SimNetwork", "Banner_x", ""});
  sdk::AdjustThirdPartySharing sharing;
  sharing.AddGranularOption("google_dma", "eea", "1");
  sims.adjust->TrackThirdPartySharing(sharing);
  sims.mediation->SetHasUserConsent(false);
  // Written raw, the newline would split this record over two lines and the control byte would
  // make it invalid JSON, so both have to be escaped.
  env.journal->Append("plugin", "logMessage", {{"message", "a \"quoted\"\nline\twith \x01 control"}});
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, yet the line must still parse as JSON
  // below.
  env.journal->Append("plugin", "logError", {{"message", std::string("bad utf-8 \xff\xfe end")}});

  std::ifstream in(dir + "/events.jsonl");
  std::vector<std::string> fileLines;
  for (std::string line; std::getline(in, line);) fileLines.push_back(line);
  EXPECT_EQ(fileLines, env.journal->Lines());
  // Six service calls and two direct appends make eight records; creating the simulators adds
  // none.
  ASSERT_EQ(fileLines.size(), 8u);
  std::uint64_t lastSeq = 0;
  for (auto& line : fileLines) {
    // With the last argument false, a parse error gives a discarded value instead of an exception,
    // so the assertion can print the offending line.
    auto record = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << line;
    ASSERT_TRUE(record.is_object());
    EXPECT_TRUE(record.contains("service") && record.contains("event") && record.contains("t"));
    // Strictly rising from 0 means that the first number is at least 1 and none repeats; gaps are
    // allowed.
    EXPECT_GT(record["seq"].get<std::uint64_t>(), lastSeq);
    lastSeq = record["seq"].get<std::uint64_t>();
  }
  auto consent = env.journal->Find("adjust", "track_third_party_sharing");
  ASSERT_EQ(consent.size(), 1u);
  EXPECT_EQ(consent[0]["granularOptions"][0]["partner"], "google_dma");
  // Parameters keep the order of the call: ad_platform is entry 0 and value is entry 1.
  EXPECT_EQ(env.journal->Find("firebase", "log_event")[0]["parameters"][1]["value"], 0.25);
}

TEST_F(JournalTest, KeysIdentifiersAndTheAdvertisingIdAreMaskedEverywhere) {
  dir = sdk_test::TempDir("secrets");
  auto settings = sdk::ServiceSettings::Load(std::string(WEBFLING_ASSET_DIR) + "/config/services.json");
  ASSERT_TRUE(settings.ok()) << settings.errors.front();
  const sdk::ServiceSettings& s = settings.settings;
  // Every string contains the empty string, so an empty unit would fail the search below for the
  // wrong reason.
  ASSERT_FALSE(s.mediation.interstitial.empty());
  const std::string advertisingId = "5f3c1a9e-2b7d-4c8e-9a61-0d4e7b2f8c35";
  // Only this value is registered by the test itself; the two keys and the ad unit must be masked
  // without its help.
  sdk::Redactor::AddSecret(advertisingId);

  auto env = sdk_test::QuietEnvironment();
  ASSERT_TRUE(env.journal->Open(dir));
  auto sims = sdk::SimulatedServices::Create(env);
  sims.appMetrica->Activate({s.appMetricaApiKey, false});
  sims.adjust->InitSdk({s.adjustAppToken, "sandbox"});
  sims.mediation->SetTestDeviceAdvertisingIds({advertisingId});
  sims.mediation->InitializeSdk();
  sims.mediation->WaitIdle();
  sims.mediation->LoadInterstitial(s.mediation.interstitial);
  sims.mediation->WaitIdle();
  sims.appMetrica->ReportAdRevenue({0.1, "USD", sdk::AppMetricaAdType::Interstitial, s.mediation.interstitial,
                                    "SimNetwork", std::string("levelcomplete")});
  sims.firebase->LogEvent("ad_impression", {{"ad_unit_name", "Interstitial_" + s.mediation.interstitial}});

  std::ifstream in(dir + "/events.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(all.empty());
  for (const std::string& secret :
       {s.appMetricaApiKey, s.adjustAppToken, s.mediation.interstitial, advertisingId}) {
    EXPECT_THAT(all, Not(HasSubstr(secret))) << "in the clear: " << secret;
    // Finding the mask proves that the value did reach the journal; its absence in the clear would
    // also hold if nothing had been recorded.
    EXPECT_THAT(all, HasSubstr(sdk::Redactor::Mask(secret)));
  }
  for (auto& line : env.journal->Lines()) EXPECT_THAT(line, Not(HasSubstr(advertisingId)));
  // The mask keeps neither the value nor its length.
  EXPECT_EQ(sdk::Redactor::Mask("abcdefghijklmnop"), "****************mnop");
  // Five characters are too few to show the last four, so the tail is dropped altogether.
  EXPECT_EQ(sdk::Redactor::Mask("short"), "****************");
}

TEST_F(JournalTest, ServiceSettingsErrorsNameFileAndMember) {
  auto bad = sdk::ServiceSettings::Parse(R"({"mediation": {"banner": 5}, "packageId": "com.x;rm -rf"})",
                                         "services.json");
  ASSERT_EQ(bad.errors.size(), 2u);
  EXPECT_THAT(bad.errors[0], HasSubstr("'mediation.banner'"));
  EXPECT_THAT(bad.errors[1], HasSubstr("'packageId'"));
  // A package id with characters such as ';' is refused and left empty, and without an id there is
  // no store page address.
  EXPECT_TRUE(bad.settings.packageId.empty());
  EXPECT_TRUE(bad.settings.StorePageUrl().empty());
  auto damaged = sdk::ServiceSettings::Parse("{", "services.json");
  EXPECT_THAT(damaged.errors.at(0), HasSubstr("services.json"));
}
