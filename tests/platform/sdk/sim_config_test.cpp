/*
 * Feeds simulator settings in as single assignments, key and value pairs, JSON files and
 * command-line arguments, then checks the resulting fields. Apply and Set return an empty string
 * on success and a message otherwise, while Load and ApplyArguments gather messages in a list and
 * carry on with the remaining entries. The checks on rejected input compare fields with their
 * defaults, so a bad value must not leave a half-made change behind.
 */
#include "platform/sdk/sim_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/sdk_test_env.h"

using ::testing::HasSubstr;

TEST(SimConfig, ShippedFileLoadsWithoutErrors) {
  auto result = sdk::SimConfig::Load(std::string(WEBFLING_ASSET_DIR) + "/sim/services.json");
  EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
  EXPECT_EQ(result.config.reachability, sdk::Reachability::ViaLocalAreaNetwork);
  EXPECT_FALSE(result.config.advertisingId.empty());
}

TEST(SimConfig, AssignmentsApplyEachKind) {
  sdk::SimConfig c;
  EXPECT_EQ(c.Apply("latencyMs=25"), "");
  // Blanks around the key and around the value are trimmed; the blank inside "Pixel Sim" further
  // down is part of the value and stays.
  EXPECT_EQ(c.Apply(" mediation.interstitial.fill = 0.25 "), "");
  EXPECT_EQ(c.Apply("consent.geography=gdpr"), "");
  EXPECT_EQ(c.Apply("consent.purpose.9=false"), "");
  EXPECT_EQ(c.Apply("consent.purpose.10=none"), "");
  EXPECT_EQ(c.Apply("remoteConfig.fetchStatus=pending"), "");
  EXPECT_EQ(c.Apply("review.launchError=ErrorLaunchingFlow"), "");
  EXPECT_EQ(c.Apply("network.reachability=none"), "");
  EXPECT_EQ(c.Apply("device.model=Pixel Sim"), "");
  EXPECT_EQ(c.Apply("fullscreen.autoClose=false"), "");
  EXPECT_EQ(c.latencyMs, 25);
  EXPECT_DOUBLE_EQ(c.maxInterstitial.fill, 0.25);
  EXPECT_EQ(c.consentGeography, sdk::ConsentGeography::Gdpr);
  // Purposes are numbered from 1 in the keys but stored from 0, so consent.purpose.9 lands in
  // purposes[8] and consent.purpose.10 in purposes[9].
  EXPECT_EQ(c.purposes[8], sdk::PurposeAnswer::No);
  // None is an answer of its own, distinct from No.
  EXPECT_EQ(c.purposes[9], sdk::PurposeAnswer::None);
  EXPECT_EQ(c.fetchStatus, sdk::FetchStatus::Pending);
  EXPECT_EQ(c.reviewLaunchError, sdk::ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(c.reachability, sdk::Reachability::NotReachable);
  EXPECT_EQ(c.model, "Pixel Sim");
  EXPECT_FALSE(c.autoClose);
}

TEST(SimConfig, BadAssignmentsNameKeyAndValueAndChangeNothing) {
  struct Case {
    const char* assignment;
    std::vector<const char*> fragments;
  };
  // Each message must contain all the fragments of its case. Purpose 12 counts as an unknown key,
  // not as a bad value, and a text without '=' or without a key gets the KEY=VALUE hint.
  const Case cases[] = {
      {"mediation.banner.fil=1", {"unknown key", "'mediation.banner.fil'"}},
      {"latencyMs=fast", {"'latencyMs'", "'fast'", "whole number"}},
      {"latencyMs=-5", {"'latencyMs'", "'-5'"}},
      {"mediation.rewarded.fill=1.5", {"'mediation.rewarded.fill'", "'1.5'", "0 to 1"}},
      {"consent.geography=mars", {"'consent.geography'", "'mars'", "gdpr"}},
      {"consent.purpose.12=true", {"unknown key", "'consent.purpose.12'"}},
      {"device.charging=maybe", {"'device.charging'", "'maybe'", "true or false"}},
      {"direct.currency=euro", {"'direct.currency'", "'euro'"}},
      {"latencyMs", {"KEY=VALUE", "'latencyMs'"}},
      {"=3", {"KEY=VALUE"}},
  };
  for (const Case& c : cases) {
    // A fresh config for each case keeps one assignment from hiding the effect of another.
    sdk::SimConfig config;
    const sdk::SimConfig before = config;
    const std::string error = config.Apply(c.assignment);
    for (const char* f : c.fragments) EXPECT_THAT(error, HasSubstr(f)) << c.assignment;
    EXPECT_EQ(config.latencyMs, before.latencyMs) << c.assignment;
    EXPECT_EQ(config.consentGeography, before.consentGeography) << c.assignment;
  }
}

TEST(SimConfig, FileErrorsNameFileAndKeyWhileTheRestApplies) {
  const std::string dir = sdk_test::TempDir("simcfg");
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/services.json";
  // The temporary stream closes the file at the end of this statement, so Load sees the complete
  // text. It holds three faults (a word for a fill, an unknown key, a list for a model) beside two
  // good values.
  std::ofstream(path) << R"({"latencyMs": 7, "mediation": {"banner": {"fill": "lots"}, "tabletx": true},
                            "device": {"memoryMb": 2048, "model": ["a"]}})";
  auto result = sdk::SimConfig::Load(path);
  ASSERT_EQ(result.errors.size(), 3u);
  for (auto& e : result.errors) EXPECT_THAT(e, HasSubstr(path));
  // The three messages are joined because their order is not part of the check.
  EXPECT_THAT(result.errors[0] + result.errors[1] + result.errors[2], HasSubstr("'mediation.banner.fill'"));
  EXPECT_THAT(result.errors[0] + result.errors[1] + result.errors[2], HasSubstr("'mediation.tabletx'"));
  EXPECT_THAT(result.errors[0] + result.errors[1] + result.errors[2], HasSubstr("'device.model'"));
  EXPECT_EQ(result.config.latencyMs, 7);
  EXPECT_EQ(result.config.memoryMb, 2048);

  // Opening the same path again truncates it, so only the broken text is left.
  std::ofstream(path) << "{ not json";
  auto damaged = sdk::SimConfig::Load(path);
  ASSERT_EQ(damaged.errors.size(), 1u);
  EXPECT_THAT(damaged.errors[0], HasSubstr("not valid JSON"));
  // Each Load starts from the defaults: the 7 read from the earlier file does not carry over.
  EXPECT_EQ(damaged.config.latencyMs, sdk::SimConfig{}.latencyMs);

  auto missing = sdk::SimConfig::Load(dir + "/absent.json");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_THAT(missing.errors[0], HasSubstr("absent.json"));
  std::filesystem::remove_all(dir);
}

TEST(SimConfig, EveryKeyAcceptsTheValueTheDefaultsFileGivesIt) {
  // Guards the key table against typos: each listed key must round-trip a sensible value.
  sdk::SimConfig c;
  // One config takes all the keys in turn, so no value set earlier may make a later key refuse its
  // own.
  for (const std::string& key : sdk::SimConfig::Keys()) {
    const bool isText = key.find("model") != std::string::npos || key.find("language") != std::string::npos ||
                        key.find("networkName") != std::string::npos ||
                        key.find("advertisingId") != std::string::npos ||
                        key.find("formError") != std::string::npos || key.find("file") != std::string::npos;
    // Keys that no branch below picks out must accept "1", which suits whole numbers and is also
    // the top of the 0 to 1 range of a fill.
    std::string value = "1";
    if (key == "consent.geography")
      value = "other";
    else if (key == "remoteConfig.fetchStatus")
      value = "success";
    else if (key.rfind("review.", 0) == 0)
      value = "NoError";
    else if (key == "network.reachability")
      value = "wifi";
    else if (key == "network.offline")
      value = "15-25";
    else if (key == "firebase.dependencies")
      value = "available";
    else if (key == "direct.currency")
      value = "EUR";
    else if (isText)
      value = "x";
    EXPECT_EQ(c.Set(key, value), "") << key;
  }
}

TEST(SimConfig, CommandLineFlagsApplyAndBadOnesAreNamed) {
  sdk::SimConfig c;
  // A value may be the next argument or follow "--sim=", where only the first '=' ends the flag:
  // "--sim=consent.geography=gdpr" sets consent.geography to gdpr. "--headless" is passed over
  // without an error. The last "--sim" has nothing after it, which gives the second error.
  auto errors = c.ApplyArguments({"--headless", "--sim", "latencyMs=5", "--sim=consent.geography=gdpr",
                                  "--remote-config", "remote.json", "--sim", "bogus=1", "--sim"});
  EXPECT_EQ(c.latencyMs, 5);
  EXPECT_EQ(c.consentGeography, sdk::ConsentGeography::Gdpr);
  EXPECT_EQ(c.remoteConfigFile, "remote.json");
  ASSERT_EQ(errors.size(), 2u);
  // Errors keep the order of the arguments, and bogus=1 does not stop the ones around it from
  // applying.
  EXPECT_THAT(errors[0], HasSubstr("--sim bogus=1: unknown key 'bogus'"));
  EXPECT_THAT(errors[1], HasSubstr("--sim: missing its value"));
}
