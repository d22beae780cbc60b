// The advertising layer as a player meets it, through the real executable: the remote level-based
// interstitial delay, one banner on screen when the direct network comes up late, and the developers'
// way from the first start's hidden log switch to the ad test screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/store/settings_store.h"
#include "support/run_executable.h"

namespace {

using test_support::RunResult;

RunResult Exec(const std::string& args) {
  return test_support::RunWebfling(args);
}
std::filesystem::path TempDir(const std::string& name) {
  return test_support::ScratchDir("ads_e2e_" + name);
}

std::vector<nlohmann::json> Journal(const std::filesystem::path& dir) {
  std::ifstream in(dir / "events.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) {
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_object()) events.push_back(std::move(e));
  }
  return events;
}

bool Is(const nlohmann::json& e, const char* service, const char* event) {
  return e.value("service", "") == service && e.value("event", "") == event;
}

// A first launch played by the bot for four won levels, with the remote configuration from `remote`
// (none: the shipped one).
std::vector<nlohmann::json> PlayFourLevels(const std::string& name, const std::string& remote) {
  auto dir = TempDir(name);
  std::string args = "--headless --autoplay --levels 4 --data-dir '" + dir.string() + "'";
  if (!remote.empty()) {
    const auto file = dir / "remote.json";
    std::ofstream(file) << remote;
    args += " --remote-config '" + file.string() + "'";
  }
  RunResult r = Exec(args);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 4, lost 0"), std::string::npos) << r.output;
  return Journal(dir);
}

TEST(AdsEndToEnd, TheRemoteAdTimerSetsTheInterstitialDelayAndIsReportedOnce) {
  struct Case {
    const char* name;
    std::string remote;
    const char* set;
    bool everyLevel;  // an interstitial at every level's end, or only the first
  };
  const Case cases[] = {
      // The shipped table: 20 s from level 1, shorter than a level.
      {"shipped", "", "Default", true},
      {"long_pause", R"({"AdTimer": {"set": "LongPause", "AdTimer": [{"lvl": 1, "time": 600}]}})",
       "LongPause", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<nlohmann::json> events = PlayFourLevels(c.name, c.remote);
    int interstitials = 0;
    std::vector<std::string> reports;
    for (const nlohmann::json& e : events) {
      if (Is(e, "mediation", "show_interstitial") || Is(e, "direct", "show_interstitial")) ++interstitials;
      if (Is(e, "appmetrica", "report_event") &&
          e.value("json", "").find("AdTimer_Value") != std::string::npos)
        reports.push_back(e.value("json", ""));
    }
    if (c.everyLevel)
      EXPECT_GE(interstitials, 3);
    else
      EXPECT_EQ(interstitials, 1) << "the first passes; the next 600 s of play show none";
    // Four levels prepared, one report of the value set.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(reports[0]).value("AdTimer_Value", ""), c.set);
  }
}

// Banners on screen after each journal entry: the mediation banner from its show to its hide, the
// direct banner view from its creation (it shows as it loads) to its hide.
TEST(AdsEndToEnd, ADirectNetworkThatStartsLateNeverPutsASecondBannerOnScreen) {
  auto dir = TempDir("direct_late");
  RunResult r =
      Exec("--headless --autoplay --seconds 60 --sim direct.initMs=8000 --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  bool mediation = false, direct = false, collapsibleShown = false, mediationShown = false;
  int most = 0;
  double twoAt = -1;
  for (const nlohmann::json& e : Journal(dir)) {
    if (Is(e, "mediation", "show_banner")) mediation = mediationShown = true;
    if (Is(e, "mediation", "hide_banner") || Is(e, "mediation", "destroy_banner")) mediation = false;
    if (Is(e, "direct", "create_banner_view") || Is(e, "direct", "banner_show")) direct = true;
    if (Is(e, "direct", "banner_hide") || Is(e, "direct", "banner_destroy")) direct = false;
    if (Is(e, "direct", "banner_loaded") && e.value("collapsible", false)) collapsibleShown = true;
    const int now = static_cast<int>(mediation) + static_cast<int>(direct);
    if (now > 1 && twoAt < 0) twoAt = e.value("t", 0.0);
    most = std::max(most, now);
  }
  EXPECT_TRUE(mediationShown);
  EXPECT_TRUE(collapsibleShown) << "the late direct network still gets its collapsible banner";
  EXPECT_LE(most, 1) << "two banners at t = " << twoAt;
}

using test_support::Tap;

// The recordings run on to frame 1100.
std::string Recording(const std::vector<Tap>& taps) {
  return test_support::TapRecording(taps, 1100);
}

// A first launch: the age gate's confirm button at frame 150; the game scene is up by frame 600.
constexpr Tap kConfirmAge{150, 486, 459};

RunResult PlayTaps(const std::filesystem::path& dir, const std::vector<Tap>& taps,
                   const std::string& more = "") {
  const auto input = dir / "taps.rec";
  std::ofstream(input) << Recording(taps);
  return Exec("--headless --replay '" + input.string() + "' --data-dir '" + dir.string() + "' " + more);
}

TEST(AdsEndToEnd, TheHiddenLogSwitchOpensTheWayToTheAdTestScreen) {
  // Five taps on the hidden switch in the bottom-right corner, the age gate, the "ADS" corner button
  // that logs bring out in the game scene, and the test screen's button of its rewarded-ad adapter.
  std::vector<Tap> taps;
  for (int i = 0; i < 5; ++i) taps.push_back({60 + 10 * i, 882, 135});
  taps.push_back(kConfirmAge);
  taps.push_back({700, 873, 1503});
  taps.push_back({760, 279, 567});
  auto dir = TempDir("developer");
  RunResult r = PlayTaps(dir, taps);
  ASSERT_EQ(r.status, 0) << r.output;
  bool logsToast = false, adapterAd = false;
  for (const nlohmann::json& e : Journal(dir)) {
    if (Is(e, "android", "toast") && e.value("message", "") == "Logs Enabled") logsToast = true;
    if (Is(e, "appmetrica", "report_ad_revenue") && e.value("adPlacementName", "") == "testads_adapter")
      adapterAd = true;
  }
  EXPECT_TRUE(logsToast);
  EXPECT_TRUE(adapterAd) << "the adapter's button showed a rewarded ad under its placement";
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  EXPECT_EQ(store.GetInt("UseLogs", 0), 1) << "logging stays on for good";
}

// A player in the consent area opens the settings and taps the privacy-settings button: the consent
// form is shown again and its answers are applied.
TEST(AdsEndToEnd, APlayerInTheConsentAreaReopensTheConsentFormFromTheSettings) {
  auto dir = TempDir("consent");
  const Tap settingsButton{700, 99, 1629}, privacySettings{760, 486, 531};
  RunResult r = PlayTaps(dir, {kConfirmAge, settingsButton, privacySettings}, "--sim consent.geography=gdpr");
  ASSERT_EQ(r.status, 0) << r.output;
  int forms = 0, closed = 0;
  bool applied = false;
  for (const nlohmann::json& e : Journal(dir)) {
    forms += Is(e, "mediation", "show_consent_form");
    closed += Is(e, "mediation", "consent_form_closed");
    if (e.value("service", "") == "plugin" &&
        e.value("message", "") == "Consent Successfully updated for existing user!")
      applied = true;
  }
  EXPECT_EQ(forms, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(applied);
}

}  // namespace
