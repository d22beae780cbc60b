// The main menu's upgrade buttons as a player meets them, through the real executable: a tap plays a
// rewarded advertisement and its reward is the upgrade, stored for the next launch.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/store/settings_store.h"
#include "support/run_executable.h"

namespace {

using test_support::Tap;

int Play(const std::filesystem::path& dir, const std::vector<Tap>& taps, int lastFrame) {
  const auto input = dir / "taps.rec";
  std::ofstream(input) << test_support::TapRecording(taps, lastFrame);
  const std::string command = "'" + std::string(WEBFLING_WEBFLING_EXE) + "' --headless --replay '" +
                              input.string() + "' --data-dir '" + dir.string() + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Count(const std::filesystem::path& dir, const std::string& needle) {
  std::ifstream in(dir / "events.jsonl");
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
  return n;
}

// A first launch: the age gate's confirm button at frame 150; the menu is up by frame 600. The
// headless menu is 972 x 1728, the upgrade buttons 792 px up, UNITS left of the centre, COINS right.
constexpr Tap kConfirmAge{150, 486, 459};
constexpr int kUnitsX = 288, kCoinsX = 684, kUpgradeY = 792;

TEST(StartRewardsEndToEnd, EachUpgradeIsPaidByARewardedAdvertisementAndKept) {
  const auto dir = std::filesystem::temp_directory_path() / "webfling_start_rewards_e2e";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // COINS, and UNITS once the first advertisement has closed (it runs about 3 s).
  ASSERT_EQ(Play(dir, {kConfirmAge, {700, kCoinsX, kUpgradeY}, {1100, kUnitsX, kUpgradeY}}, 1500), 0);

  EXPECT_EQ(Count(dir, "\"adPlacementName\":\"earncoins\""), 1);
  EXPECT_EQ(Count(dir, "\"adPlacementName\":\"addunits\""), 1);
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  EXPECT_EQ(store.GetInt("Coins", 0), 100) << "the 50 starting coins and one earn-coins grant";
  EXPECT_EQ(store.GetInt("EarnCoins", 0), 100);
  EXPECT_EQ(store.GetInt("EarnCoinsLevel", 0), 2);
  EXPECT_EQ(store.GetInt("AddUnits", 0), 1);
  EXPECT_EQ(store.GetInt("AddUnitsLevel", 0), 2);
}

}  // namespace
