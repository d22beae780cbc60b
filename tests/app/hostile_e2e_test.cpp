// The executable against hostile values, files and recordings, as an operator or a level author
// meets it: nothing hangs, crashes, leaves the asset root or drifts between runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/store/settings_store.h"
#include "support/run_executable.h"

namespace {

namespace fs = std::filesystem;

using test_support::RunResult;

RunResult Exec(const std::string& args, const std::string& prefix = "") {
  return test_support::RunWebfling(args, prefix);
}
fs::path TempDir(const std::string& name) {
  return test_support::ScratchDir("hostile_e2e_" + name);
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

void StoreLogsOn(const fs::path& dir) {
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  store.SetInt("UseLogs", 1);
  store.Save();
}

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

const std::string kWindow = "SDL_AUDIODRIVER=dummy timeout 240 xvfb-run -a ";
// The stall watchdog times the real main thread, which a software-drawn window slows down: it is the
// one thing in the journal that measures the machine rather than the game, so it is kept out of the way.
const std::string kSteady = " --sim watchdog.stallSeconds=3600 ";

// A recording made headless (1080 x 1920) replayed in a 540 x 960 window, and one made in the window
// replayed headless: the same game, down to every byte of the services' journal. Before recordings kept
// their screen size, the headless one never got past the age gate in the window.
TEST(HostileWindow, ARecordingReplaysAtAnyWindowSizeWithTheSameJournalByteForByte) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  struct Leg {
    const char* name;
    std::string recordPrefix, recordFlags, replayPrefix, replayFlags;
  };
  const Leg legs[] = {
      {"headless_to_window", "", "--headless", kWindow, ""},
      {"window_to_headless", kWindow, "", "", "--headless"},
  };
  for (const Leg& leg : legs) {
    const fs::path made = TempDir(std::string(leg.name) + "_made");
    const fs::path played = TempDir(std::string(leg.name) + "_played");
    const std::string input = (made / "input.rec").string();
    RunResult r = Exec(leg.recordFlags + " --autoplay --seconds 20 --record '" + input + "'" + kSteady +
                           "--data-dir '" + made.string() + "'",
                       leg.recordPrefix);
    ASSERT_EQ(r.status, 0) << leg.name << "\n" << r.output;
    RunResult p =
        Exec(leg.replayFlags + " --replay '" + input + "'" + kSteady + "--data-dir '" + played.string() + "'",
             leg.replayPrefix);
    ASSERT_EQ(p.status, 0) << leg.name << "\n" << p.output;

    const std::string a = ReadAll(made / "events.jsonl"), b = ReadAll(played / "events.jsonl");
    // Past the age gate and into play: the game started a level and the bot's touches reached it.
    EXPECT_NE(a.find(R"(\"Start\")"), std::string::npos) << leg.name;
    EXPECT_NE(a.find("Last fetch time 1970-01-01 00:00:0"), std::string::npos)
        << leg.name << ": a fixed-step run stamps the fetch with its own clock";
    EXPECT_GT(a.size(), 4000u) << leg.name;
    EXPECT_TRUE(a == b) << leg.name << ": the journals differ";
  }
}

TEST(HostileExecutable, LevelsKStopsAtExactlyKInTheAnnoyingVariant) {
  const fs::path dir = TempDir("annoying_one");
  RunResult r = Exec("--headless --autoplay --variant annoying --levels 1 --seconds 600 --data-dir '" +
                     dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 1, lost 0"), std::string::npos) << r.output;
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  EXPECT_EQ(store.GetInt("CurrentLevel", 0), 1);
  EXPECT_EQ(store.GetInt("CurrentLevelIndex", 1), 2);
}

// A refresh rate that once wrapped the simulator's delay negative: the banner reloaded without end, the
// journal grew by megabytes a second, and the stored record hung every later launch too.
TEST(HostileExecutable, AHugeRemoteRefreshRateTakesItsDefaultAndAStoredOneIsRefused) {
  const fs::path dir = TempDir("refresh");
  StoreLogsOn(dir);
  Write(
      dir / "remote.json",
      R"({"AdsSettings": "{\"MRecRefreshRate\":2147484,\"BannerRefreshRate\":2147484,\"NextInterstitialDelay\":-1}"})");
  RunResult r = Exec("--headless --autoplay --seconds 40 --remote-config '" + (dir / "remote.json").string() +
                     "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadAll(dir / "webfling.log");
  EXPECT_NE(
      log.find("Remote AdsSettings: 'MRecRefreshRate' = 2147484 is out of range (1 to 600); the default 10 "
               "is used"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("Remote AdsSettings: 'NextInterstitialDelay' = -1 is out of range"), std::string::npos);
  EXPECT_LT(fs::file_size(dir / "events.jsonl"), 200'000u);

  // What a build without ranges stored after that fetch; the next launch is offline from the backend.
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open((dir / "settings.db").string()));
    store.SetString("Remote_AdSettings", R"({"MRecRefreshRate":2147484,"BannerRefreshRate":2147484})");
    store.Save();
  }
  fs::remove(dir / "events.jsonl");
  RunResult again =
      Exec("--headless --autoplay --seconds 30 --sim remoteConfig.fetchStatus=failure --data-dir '" +
           dir.string() + "'");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_NE(ReadAll(dir / "webfling.log")
                .find("Remote_AdSettings in the settings store is damaged ('BannerRefreshRate' "
                      "= 2147484 is out of range (1 to 600))"),
            std::string::npos);
  EXPECT_LT(fs::file_size(dir / "events.jsonl"), 200'000u);
}

TEST(HostileExecutable, ValidateLevelsReportsLinkLoopsAndLinksOutAndNeverAborts) {
  const fs::path dir = TempDir("validate");
  fs::create_directories(dir / "levels");
  Write(dir / "levels" / "list.json", R"({"levels": ["01", "02"]})");
  Write(dir / "levels" / "01.json",
        R"({"path": [[0,0,0],[0,0,150]], "stoppingWaypoints": [1], "checkpoints": [{"enemies": []}]})");
  Write(dir / "shadow", "root:$6$saltsaltsalt$hashhash:19000:0:99999:7:::\n");
  fs::create_symlink(dir / "shadow", dir / "levels" / "02.json");
  fs::create_symlink(dir / "levels" / "04.json", dir / "levels" / "03.json");
  fs::create_symlink(dir / "levels" / "03.json", dir / "levels" / "04.json");
  RunResult r = Exec("--validate-levels '" + dir.string() + "'");
  EXPECT_EQ(r.status, 1) << r.output;
  const std::string levels = (dir / "levels").generic_string();
  for (const std::string& line :
       {levels + "/01.json: path[1]: [0, 0, 150] lies off the ground (x from -30 to 30, z from -20 to 140)",
        levels + "/02.json: (root): is a link that leads out of " + levels + "; not read",
        levels + "/03.json: (root): cannot be read: Too many levels of symbolic links",
        levels + "/04.json: (root): cannot be read: Too many levels of symbolic links"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  EXPECT_EQ(r.output.find("saltsalt"), std::string::npos) << r.output;
}

TEST(HostileExecutable, AssetsFlagMovesTheAssetRootAndAssetsOutsideItAreNotRead) {
  const RunResult help = Exec("--help");
  EXPECT_NE(help.output.find("--assets DIR"), std::string::npos) << help.output;
  const RunResult missing = Exec("--headless --frames 1 --assets /nonexistent/assets");
  EXPECT_EQ(missing.status, 2) << missing.output;
  EXPECT_NE(missing.output.find("--assets: '/nonexistent/assets' is not a folder"), std::string::npos);

  // A copy of the shipped assets whose first normal level is a link to a file outside them.
  const fs::path dir = TempDir("assets");
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(WEBFLING_WEBFLING_EXE).parent_path().parent_path().parent_path() / "assets", assets,
           fs::copy_options::recursive);
  Write(dir / "outside.json", "root:$6$saltsaltsalt$hashhash:19000:0:99999:7:::\n");
  fs::remove(assets / "levels" / "01.json");
  fs::create_symlink(dir / "outside.json", assets / "levels" / "01.json");
  StoreLogsOn(dir);
  RunResult r = Exec("--headless --autoplay --levels 1 --seconds 120 --assets '" + assets.string() +
                     "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 1"), std::string::npos) << r.output;
  const std::string log = ReadAll(dir / "webfling.log");
  EXPECT_NE(log.find("refused path 'levels/01.json': a link leads out of the asset root"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("saltsalt"), std::string::npos);
}

// Offline from second 15 to 25 of the run: the no-internet panel comes and goes without a patched build.
TEST(HostileExecutable, AnOfflineSpanShowsAndRemovesTheNoInternetPanel) {
  const fs::path dir = TempDir("offline");
  RunResult r = Exec("--headless --autoplay --seconds 40 --sim network.offline=15-25 --data-dir '" +
                     dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string journal = ReadAll(dir / "events.jsonl");
  const std::size_t offline = journal.find(R"("event":"scheduled_offline")");
  const std::size_t shown = journal.find(R"({\"InternetPopup\":\"Show\"})");
  const std::size_t online = journal.find(R"("event":"scheduled_online")");
  const std::size_t hidden = journal.find(R"({\"InternetPopup\":\"Hide\"})");
  ASSERT_NE(hidden, std::string::npos) << journal;
  EXPECT_LT(offline, shown);
  EXPECT_LT(shown, online);
  EXPECT_LT(online, hidden);
}

}  // namespace
