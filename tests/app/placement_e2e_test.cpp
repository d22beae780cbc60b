// The set pieces and props of the shipped levels as a player meets them: the real executable plays a
// level with the bot, and the game's own log says which pieces ran.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/store/settings_store.h"
#include "support/log_file.h"
#include "support/run_executable.h"

namespace {

using test_support::RunResult;

RunResult Exec(const std::string& args) {
  return test_support::RunWebfling(args);
}

// A fresh data folder with the game log switched on.
std::filesystem::path LoggedDir(const std::string& name) {
  auto dir = test_support::ScratchDir("place_" + name);
  engine::SettingsStore store;
  EXPECT_TRUE(store.Open((dir / "settings.db").string()));
  store.SetInt("UseLogs", 1);
  store.Save();
  return dir;
}

std::vector<std::string> Log(const std::filesystem::path& dir) {
  std::ifstream in(dir / "webfling.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(testing_support::WithoutLogTime(line));
  return lines;
}

// Index of the first line holding `part` at or after `from`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& part, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
  return -1;
}

struct FinishCase {
  const char* name;
  int level;
  // Log lines that must appear in this order while the level is played.
  std::vector<std::string> steps;
};

// Every kind of finish piece plays out in a shipped level the bot wins: the line is crossed, the tower
// shows its chest which then opens and throws its coins, the fight is armed by the hero and won when its
// enemies are down, and the rescued hostage's helicopter lifts off; each turns the camera to its ending
// view. On the way, the bot's web on a head shows the headshot badge.
TEST(PlacementE2E, EveryFinishSequencePlaysInTheShippedLevels) {
  const std::vector<FinishCase> cases = {
      {"line",
       0,
       {"Flow : Chest Manager : Open Chest", "Flow : Chest Manager : Play Particles",
        "Flow : Finish Line : On Finish Line", "Flow : Camera Manager : Ending1"}},
      {"tower",
       1,
       {"Flow : Finish Tower : On Finish Line 2", "Flow : Finish Tower : On Finish Line 1",
        "Flow : Chest Manager : Open Chest", "Flow : Chest Manager : Play Particles"}},
      {"helicopter",
       2,
       {"Flow : Enemy : Headshot", "Flow : Level Info : If All Checkpoints Cleared",
        "Flow : Level Info : Helicopter Fly", "Flow : Camera Manager : Ending2"}},
      {"fight",
       4,
       {"Flow : Finish Fight : Armed", "Flow : Finish Fight : Win Fight",
        "Flow : Camera Manager : FightComplete", "game Over"}},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = LoggedDir(std::string("finish_") + c.name);
    RunResult r = Exec("--headless --autoplay --levels 1 --seconds 300 --level " + std::to_string(c.level) +
                       " --data-dir '" + dir.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: levels won 1, lost 0"), std::string::npos) << r.output;
    const std::vector<std::string> lines = Log(dir);
    int at = 0;
    for (const std::string& step : c.steps) {
      const int found = Find(lines, step, at);
      EXPECT_GE(found, 0) << "missing, or out of order: " << step;
      if (found >= 0) at = found + 1;
    }
  }
}

}  // namespace
