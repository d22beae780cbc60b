// The end of a level through the real executable: the bot plays the third level (a hostage flown out
// by helicopter, a finish line further along the path) and the log shows the level ending once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/store/settings_store.h"
#include "support/run_executable.h"

namespace {

int CountLines(const std::filesystem::path& file, const std::string& part) {
  std::ifstream in(file);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

}  // namespace

TEST(LevelEnd, ThirdLevelEndsOnceWithTheHelicopterAndNotAgainAtTheFinishLine) {
  const auto dir = test_support::ScratchDir("level_end");
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open((dir / "settings.db").string()));
    store.SetInt("UseLogs", 1);
    store.Save();
  }
  const test_support::RunResult run = test_support::RunWebfling(
      "--headless --autoplay --level 2 --levels 1 --data-dir '" + dir.string() + "'");
  const std::string& out = run.output;
  ASSERT_EQ(run.status, 0) << out;
  ASSERT_NE(out.find("levels won 1, lost 0"), std::string::npos) << out;

  const auto log = dir / "webfling.log";
  EXPECT_EQ(CountLines(log, "Flow : Level Info : If All Checkpoints Cleared"), 1) << out;
  EXPECT_EQ(CountLines(log, "game Over"), 1) << out;
  EXPECT_EQ(CountLines(log, "Level complete"), 1) << out;
  EXPECT_EQ(CountLines(log, "Flow : Level Info : Helicopter Fly"), 1) << out;
  // The hero stood still from the level's end on, short of the line.
  EXPECT_EQ(CountLines(log, "Flow : Finish Line"), 0) << out;
  std::filesystem::remove_all(dir);
}
