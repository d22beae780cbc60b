// The executable as a player or CI starts it: headless runs, screenshots, bad flags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/render/image.h"
#include "platform/engine/store/settings_store.h"
#include "support/run_executable.h"

namespace {

using test_support::RunResult;

RunResult Exec(const std::string& args, const std::string& prefix = "") {
  return test_support::RunWebfling(args, prefix);
}
std::filesystem::path TempDir(const std::string& name) {
  return test_support::ScratchDir("run_" + name);
}

// A screenshot of a real scene has many colours; a blank or failed frame has one or two.
int DistinctColours(const std::string& png) {
  engine::Rgba8Image image;
  if (!engine::LoadPng(png, image)) return 0;
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4 * 7)
    colours.insert(image.pixels[i] | image.pixels[i + 1] << 8 | image.pixels[i + 2] << 16);
  return static_cast<int>(colours.size());
}

TEST(Executable, HeadlessFramesExitCleanly) {
  auto dir = TempDir("frames");
  RunResult r = Exec("--headless --frames 120 --data-dir '" + dir.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
}

TEST(Executable, HeadlessScreenshotHasContent) {
  auto dir = TempDir("shot");
  auto png = (dir / "shot.png").string();
  RunResult r = Exec("--headless --screenshot '" + png + "' --at 1 --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_GT(DistinctColours(png), 8) << r.output;
}

TEST(Executable, WindowScreenshotUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  auto dir = TempDir("xshot");
  auto png = (dir / "shot.png").string();
  RunResult r = Exec("--screenshot '" + png + "' --at 1 --data-dir '" + dir.string() + "'",
                     "SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a ");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("on 'x11'"), std::string::npos) << r.output;
  EXPECT_GT(DistinctColours(png), 8) << r.output;
}

TEST(Executable, BadFlagsAreUsageErrors) {
  for (const char* args :
       {"--bogus", "--frames ten", "--variant silly", "--at 2", "--sim novalue", "--record a --replay b"}) {
    RunResult r = Exec(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("Usage:"), std::string::npos) << args;
  }
}

TEST(Executable, PrototypeSceneRunsHeadless) {
  auto dir = TempDir("prototype");
  RunResult r = Exec("--scene prototype --headless --frames 300 --data-dir '" + dir.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Executable, ValidateLevelsPassesShippedAndNamesABrokenField) {
  RunResult ok = Exec("--validate-levels");
  EXPECT_EQ(ok.status, 0) << ok.output;

  // A copy of the shipped levels with one field broken.
  auto dir = TempDir("levels");
  std::filesystem::copy(std::filesystem::path(WEBFLING_ASSET_DIR) / "levels", dir / "levels",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy(std::filesystem::path(WEBFLING_ASSET_DIR) / "AnnoyingLevels", dir / "AnnoyingLevels",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(dir / "config");
  std::filesystem::copy(std::filesystem::path(WEBFLING_ASSET_DIR) / "config" / "game.json", dir / "config");
  const auto file = dir / "levels" / "01.json";
  std::string text;
  {
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string from = "\"health\":";
  auto at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), "\"health\": -5, \"ignored\":");
  std::ofstream(file) << text;

  RunResult bad = Exec("--validate-levels '" + dir.string() + "'");
  EXPECT_NE(bad.status, 0) << bad.output;
  EXPECT_NE(bad.output.find("01.json: checkpoints["), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("health"), std::string::npos) << bad.output;
}

// A player's first session, headless: the age gate and policy are answered, the game scene loads, the
// bot wins level 1, and progress is on disk; a second session resumes at level 2.
TEST(Executable, FirstLaunchToASecondSessionThatResumes) {
  auto dir = TempDir("first_launch");
  RunResult first = Exec("--headless --autoplay --levels 1 --data-dir '" + dir.string() + "'");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("autoplay: levels won 1, lost 0"), std::string::npos) << first.output;
  // The run stops once the won level's end has played out; in a slow (sanitizer) build the bot may get
  // a little further in that time, so the checks are on what was stored, not on exact counts.
  int indexAfterFirst = 0;
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open((dir / "settings.db").string()));
    indexAfterFirst = store.GetInt("CurrentLevelIndex", 1);
    EXPECT_GE(indexAfterFirst, 2);
    EXPECT_EQ(store.GetInt("CurrentLevel", 0), indexAfterFirst - 1);
    EXPECT_GT(store.GetInt("Coins", 50), 50);
    EXPECT_EQ(store.GetInt("SetAgeRating", 0), 1);
    EXPECT_EQ(store.GetInt("Skin0Unlocked", 0), 1) << "the first skin is owned from the first launch";
  }
  // The second session starts where the first left off and moves on from there.
  RunResult second = Exec("--headless --autoplay --levels 1 --data-dir '" + dir.string() + "'");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("autoplay: levels won 1, lost 0"), std::string::npos) << second.output;
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  EXPECT_GT(store.GetInt("CurrentLevelIndex", 1), indexAfterFirst);
}

// Game log lines of a run with logs switched on ("UseLogs" stored before the start).
std::vector<std::string> LogLinesWith(const std::filesystem::path& dir, const std::string& part) {
  std::ifstream in(dir / "webfling.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) lines.push_back(line);
  return lines;
}

// The annoying variant: levels start by themselves and follow one another in the one game scene.
TEST(Executable, AnnoyingVariantPlaysThreeLevelsBackToBackInOneScene) {
  auto dir = TempDir("annoying");
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open((dir / "settings.db").string()));
    store.SetInt("UseLogs", 1);
    store.Save();
  }
  RunResult r = Exec("--headless --autoplay --variant annoying --levels 3 --seconds 600 --data-dir '" +
                     dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 3, lost 0"), std::string::npos) << r.output;
  EXPECT_EQ(LogLinesWith(dir, "Scene loaded: game").size(), 1u);
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  EXPECT_GE(store.GetInt("CurrentLevelIndex", 1), 4);
  EXPECT_GE(store.GetInt("CurrentLevel", 0), 3);
}

// The services' journal of a run, one event per line, less what measures the machine rather than the
// game: the one wall-clock date (when the remote values were fetched is stamped with the time of
// day), and the stall watchdog's reports, which time the real main thread (a sanitizer build stalls
// for seconds while it builds the game scene) and so also shift the sequence numbers after them.
std::vector<std::string> Journal(const std::filesystem::path& dir) {
  std::ifstream in(dir / "events.jsonl");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"service\":\"anr_supervisor\"") != std::string::npos &&
        (line.find("\"event\":\"stall\"") != std::string::npos ||
         line.find("\"event\":\"recovered\"") != std::string::npos))
      continue;
    const std::size_t at = line.find("Last fetch time ");
    if (at != std::string::npos) line.replace(at, line.find('.', at) - at, "Last fetch time <date>");
    const std::size_t seq = line.find("\"seq\":");
    if (seq != std::string::npos) line.erase(seq, line.find(',', seq) + 1 - seq);
    lines.push_back(line);
  }
  return lines;
}

// A bot's first session recorded, then replayed on a fresh install with no bot: the same touches on
// the same frames play the same game, down to every service event and its time.
TEST(Executable, ARecordedRunReplayedGivesTheSameEventLog) {
  auto recorded = TempDir("recorded");
  auto replayed = TempDir("replayed");
  const std::string input = (recorded / "input.rec").string();
  RunResult r = Exec("--headless --autoplay --levels 2 --record '" + input + "' --data-dir '" +
                     recorded.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_NE(r.output.find("autoplay: levels won 2"), std::string::npos) << r.output;
  RunResult p = Exec("--headless --replay '" + input + "' --data-dir '" + replayed.string() + "'");
  ASSERT_EQ(p.status, 0) << p.output;

  const std::vector<std::string> a = Journal(recorded), b = Journal(replayed);
  ASSERT_GT(a.size(), 50u);
  EXPECT_EQ(a, b);
  int levelEnds = 0;
  for (const std::string& line : b) levelEnds += line.find("\\\":\\\"Complete\\\"") != std::string::npos;
  EXPECT_EQ(levelEnds, 2);
}

// --level picks where the run starts, once: the levels after it follow on as in any session.
TEST(Executable, AStartLevelIsWhereTheRunBeginsAndPlayGoesOnFromThere) {
  auto dir = TempDir("start_level");
  RunResult r = Exec("--headless --autoplay --levels 2 --level 3 --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_NE(r.output.find("autoplay: levels won 2, lost 0"), std::string::npos) << r.output;
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  // Levels 3 and 4 won; a slow (sanitizer) build may be a little further on when the run stops.
  const int level = store.GetInt("CurrentLevel", 0);
  EXPECT_GE(level, 5);
  EXPECT_LE(level, 6);
  EXPECT_EQ(store.GetInt("CurrentLevelIndex", 1), level + 1);
}

}  // namespace
