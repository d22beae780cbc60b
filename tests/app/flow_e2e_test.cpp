// The course of a level through the executable, driven by recorded input: the bot's own recording of a
// level, cut where a player would press the gameplay panel's restart button (in the fail delay, in the
// win delay, before the second stop) or hold a prop through the level end, replayed with those touches
// added, and the bot playing on from there. The levels are small fixtures of our own in a copy of the
// assets, so the shipped levels can change without moving the frames these tests cut at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/store/settings_store.h"
#include "support/log_file.h"
#include "support/run_executable.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_support::RunResult;

// The bot's fingers, as its recordings carry them: one for play, one for the interface's buttons.
constexpr long long kBotButtonFinger = 0x5b08;
// Our own fingers in the touches added to a recording.
constexpr long long kHoldFinger = 1;
constexpr long long kButtonFinger = 2;
constexpr double kFps = 60;
// The gameplay panel's restart button, in screen pixels from the bottom left of the 1080 x 1920 screen
// (the button sits 110 px in from the top-left corner).
constexpr double kRestartX = 110, kRestartY = 1810;

// The first stop is fought by an enemy walking up the path; at the second, which ends the path, two
// enemies stand well off the hero's line, and a prop stands beyond them in the middle of the view.
constexpr const char* kFightLevel = R"({
  "name": "Flow fixture",
  "path": [[0, 0, 0], [0, 0, 8], [0, 0, 24]],
  "stoppingWaypoints": [1, 2],
  "checkpoints": [
    {"enemies": [{"position": [0.5, 0, 16], "rotation": [0, 180, 0], "health": 25, "moveSpeed": 0.8,
                  "stoppingDistance": 1.2}]},
    {"enemies": [
      {"position": [-3.5, 0, 33], "rotation": [0, 200, 0], "health": 25, "isTutorialEnemy": true},
      {"position": [3.5, 0, 34], "rotation": [0, 160, 0], "health": 25, "isTutorialEnemy": true}
    ]}
  ],
  "props": [{"kind": "grabbable", "position": [0, 1.5, 29], "size": [2.4, 3, 1], "mass": 5}]
})";

// The first checkpoint fought as usual, then one enemy at each of the next two, standing far to the
// side of the hero's line: shots that fly along the finger's ray from the hero's hand pass them by;
// only a locked-on aim hits.
constexpr const char* kOffLineLevel = R"({
  "name": "Off the line",
  "path": [[0, 0, 0], [0, 0, 6], [0, 0, 14], [0, 0, 22]],
  "stoppingWaypoints": [1, 2, 3],
  "checkpoints": [
    {"enemies": [
      {"position": [0.5, 0, 14], "rotation": [0, 180, 0], "health": 25, "moveSpeed": 0.8, "stoppingDistance": 1.2},
      {"position": [-1, 0, 15], "rotation": [0, 180, 0], "health": 25, "moveSpeed": 0.7, "stoppingDistance": 1.2}
    ]},
    {"enemies": [{"position": [-3.5, 0, 23], "rotation": [0, 200, 0], "health": 25, "isTutorialEnemy": true}]},
    {"enemies": [{"position": [3.5, 0, 31], "rotation": [0, 160, 0], "health": 25, "isTutorialEnemy": true}]}
  ]
})";

// This process's own folder: the tests run side by side, each in a process of its own, and each makes
// its copy of the assets and its data directories in there. Removed when the process ends.
const fs::path& ProcessDir() {
  static const struct Owned {
    fs::path dir = fs::temp_directory_path() / ("webfling_flow_" + std::to_string(getpid()));
    Owned() {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    ~Owned() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } owned;
  return owned.dir;
}

fs::path TempDir(const std::string& name) {
  auto dir = ProcessDir() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

// A copy of the game's assets whose level list holds the fixtures: level 0 and 1 the fight, 2 the
// off-line one.
const fs::path& AssetRoot() {
  static const fs::path root = [] {
    fs::path dir = TempDir("assets");
    fs::copy(WEBFLING_ASSET_DIR, dir, fs::copy_options::recursive);
    WriteFile(dir / "levels" / "flow_fight.json", kFightLevel);
    WriteFile(dir / "levels" / "flow_offline.json", kOffLineLevel);
    WriteFile(dir / "levels" / "list.json", R"({"levels": ["flow_fight", "flow_fight", "flow_offline"]})");
    return dir;
  }();
  return root;
}

RunResult Exec(const std::string& args) {
  return test_support::RunWebfling("--headless --scene game " + args,
                                   "WEBFLING_ASSETS='" + AssetRoot().string() + "' ");
}

// A fresh data directory with the game's log switched on.
fs::path DataDir(const std::string& name) {
  fs::path dir = TempDir(name);
  engine::SettingsStore store;
  EXPECT_TRUE(store.Open((dir / "settings.db").string()));
  store.SetInt("UseLogs", 1);
  store.Save();
  return dir;
}

std::string Args(const fs::path& data) {
  return "--data-dir '" + data.string() + "' ";
}

// The level events of the analytics journal: ("Start", "Restart", "Complete", "Fail") with their time.
struct LevelEvent {
  double t;
  std::string level;
  std::string action;
};

std::vector<LevelEvent> LevelEvents(const fs::path& data) {
  std::vector<LevelEvent> events;
  std::ifstream in(data / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const json record = json::parse(line, nullptr, false);
    if (!record.is_object() || record.value("name", "") != "GameData" || !record.contains("json")) continue;
    const json inner = json::parse(record["json"].get<std::string>(), nullptr, false);
    if (!inner.is_object() || inner.size() != 1 || !inner.begin().value().is_string()) continue;
    events.push_back({record.value("t", 0.0), inner.begin().key(), inner.begin().value().get<std::string>()});
  }
  return events;
}

std::string Actions(const std::vector<LevelEvent>& events) {
  std::string s;
  for (const LevelEvent& e : events) s += (s.empty() ? "" : " ") + e.level + ":" + e.action;
  return s;
}

const LevelEvent* Find(const std::vector<LevelEvent>& events, const std::string& action) {
  for (const LevelEvent& e : events)
    if (e.action == action) return &e;
  return nullptr;
}

std::vector<std::string> LogLines(const fs::path& data) {
  std::vector<std::string> lines;
  std::ifstream in(data / "webfling.log");
  for (std::string line; std::getline(in, line);) lines.push_back(testing_support::WithoutLogTime(line));
  return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

// A recording: one JSON object per frame.
struct Recording {
  std::vector<json> frames;

  static Recording Load(const fs::path& file) {
    Recording r;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) r.frames.push_back(json::parse(line));
    return r;
  }
  // The frames before `frame`.
  Recording Before(long long frame) const {
    Recording r;
    for (const json& f : frames)
      if (f["f"].get<long long>() < frame) r.frames.push_back(f);
    return r;
  }
  void Touch(long long frame, const char* kind, long long finger, double x, double y) {
    long long last = frames.empty() ? -1 : frames.back()["f"].get<long long>();
    EXPECT_GE(frame, last) << "frames only grow";
    if (frame != last) frames.push_back({{"f", frame}, {"dt", 1.0 / kFps}, {"e", json::array()}});
    frames.back()["e"].push_back({kind, finger, x, y});
  }
  void Tap(long long frame, long long finger, double x, double y) {
    Touch(frame, "td", finger, x, y);
    Touch(frame + 2, "tu", finger, x, y);
  }
  // Frames with nothing in them up to `frame`, so a replay without the bot lasts that long.
  void Until(long long frame) {
    if (frames.empty() || frames.back()["f"].get<long long>() < frame)
      frames.push_back({{"f", frame}, {"dt", 1.0 / kFps}, {"e", json::array()}});
  }
  // The frame of the first release of a finger.
  long long FirstUp(long long finger) const {
    for (const json& f : frames)
      for (const json& e : f["e"])
        if (e[0] == "tu" && e[1].get<long long>() == finger) return f["f"].get<long long>();
    return -1;
  }
  fs::path Save(const fs::path& file) const {
    std::ofstream out(file);
    for (const json& f : frames) out << f.dump() << "\n";
    return file;
  }
};

// The bot's recorded win of the fight level, once for all the tests: its recording, the frame on
// which it pressed start and the journal's times of that start and of the win.
struct BaseRun {
  Recording recording;
  long long startFrame = -1;
  double startT = 0, completeT = 0;
  std::string problem;

  // The frame on which the journal stamped time `t`.
  long long FrameAt(double t) const { return startFrame + std::llround((t - startT) * kFps); }
};

const BaseRun& Base() {
  static const BaseRun base = [] {
    BaseRun b;
    const fs::path data = DataDir("base");
    const RunResult r = Exec(Args(data) + "--autoplay --levels 1 --seconds 120 --record '" +
                             (data / "base.rec").string() + "'");
    const auto events = LevelEvents(data);
    const LevelEvent* start = Find(events, "Start");
    const LevelEvent* complete = Find(events, "Complete");
    if (r.status != 0 || !start || !complete) {
      b.problem = "the bot's run of the fight level did not win it:\n" + Actions(events) + "\n" + r.output;
      return b;
    }
    b.recording = Recording::Load(data / "base.rec");
    b.startFrame = b.recording.FirstUp(kBotButtonFinger);
    b.startT = start->t;
    b.completeT = complete->t;
    if (b.startFrame < 0) b.problem = "the bot's recording holds no button press";
    return b;
  }();
  return base;
}

// Replays `recording` and lets the bot play on after it; the run stops once `levels` level ends were
// seen (or after two minutes of frames, which a level that cannot end runs into).
RunResult ReplayThenBot(const Recording& recording, const fs::path& data, int levels) {
  const fs::path file = recording.Save(data / "input.rec");
  return Exec(Args(data) + "--replay '" + file.string() + "' --autoplay --levels " + std::to_string(levels) +
              " --seconds 120");
}

// The level events after the restart: the same level started anew and ended.
void ExpectRestartedLevelPlayedOut(const std::vector<LevelEvent>& events, const std::string& end) {
  std::size_t at = 0;
  while (at < events.size() && events[at].action != "Restart") ++at;
  ASSERT_LT(at, events.size()) << "no restart: " << Actions(events);
  ASSERT_GE(events.size(), at + 3) << Actions(events);
  EXPECT_EQ(events[at + 1].action, "Start") << Actions(events);
  EXPECT_EQ(events[at + 2].action, end) << Actions(events);
}

TEST(FlowEndToEnd, RestartInTheFailDelayGivesALevelThatPlaysOutAndEnds) {
  const BaseRun& base = Base();
  ASSERT_TRUE(base.problem.empty()) << base.problem;
  // Start pressed, then nothing: the first stop's enemy walks up and lands its blow.
  Recording idle = base.recording.Before(base.startFrame + 1);
  idle.Until(base.startFrame + 40 * 60);
  const fs::path probe = DataDir("fail_probe");
  const RunResult lost = Exec(Args(probe) + "--replay '" + idle.Save(probe / "input.rec").string() + "'");
  ASSERT_EQ(lost.status, 0) << lost.output;
  const auto lostEvents = LevelEvents(probe);
  const LevelEvent* fail = Find(lostEvents, "Fail");
  ASSERT_NE(fail, nullptr) << Actions(lostEvents);

  // The same, with restart pressed half a second after the blow, before the fail panel (1.5 s).
  Recording input = base.recording.Before(base.startFrame + 1);
  input.Tap(base.FrameAt(fail->t) + 30, kButtonFinger, kRestartX, kRestartY);
  const fs::path data = DataDir("fail_restart");
  const RunResult r = ReplayThenBot(input, data, 2);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 1, lost 1"), std::string::npos) << r.output;
  const auto events = LevelEvents(data);
  EXPECT_EQ(events.front().action, "Start");
  EXPECT_EQ(events[1].action, "Fail");
  ExpectRestartedLevelPlayedOut(events, "Complete");
}

TEST(FlowEndToEnd, RestartInTheWinDelayReplaysTheWonLevelWhichPlaysOutAndEnds) {
  const BaseRun& base = Base();
  ASSERT_TRUE(base.problem.empty()) << base.problem;
  // Restart pressed half a second into the win delay (2 s), over the victory picture.
  const long long at = base.FrameAt(base.completeT) + 30;
  Recording input = base.recording.Before(at);
  input.Tap(at, kButtonFinger, kRestartX, kRestartY);
  const fs::path data = DataDir("win_restart");
  const RunResult r = ReplayThenBot(input, data, 2);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 2, lost 0"), std::string::npos) << r.output;
  const auto events = LevelEvents(data);
  ExpectRestartedLevelPlayedOut(events, "Complete");
  // The level on screen was replayed (level 0 again, then its win stored level 1 as the next); the
  // first win still counts in the level number.
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((data / "settings.db").string()));
  EXPECT_EQ(store.GetInt("CurrentLevel", 0), 1);
  EXPECT_EQ(store.GetInt("CurrentLevelIndex", 1), 3);
}

TEST(FlowEndToEnd, RestartBeforeTheSecondStopReplaysALevelThatStopsAtEachCheckpointAndEnds) {
  const BaseRun& base = Base();
  ASSERT_TRUE(base.problem.empty()) << base.problem;
  // Half a second after the start the hero is still on his way to the first stop.
  const long long at = base.startFrame + 30;
  Recording input = base.recording.Before(at);
  input.Tap(at, kButtonFinger, kRestartX, kRestartY);
  const fs::path data = DataDir("walk_restart");
  const RunResult r = ReplayThenBot(input, data, 1);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 1, lost 0"), std::string::npos) << r.output;
  ExpectRestartedLevelPlayedOut(LevelEvents(data), "Complete");
  EXPECT_EQ(Count(LogLines(data), "Flow : Player Controller : Check Waypoint"), 2)
      << "the replayed level halts at its two stops, the abandoned one at none";
}

TEST(FlowEndToEnd, AHoldRunningAtTheLevelEndDoesNotReachTheNextLevel) {
  const BaseRun& base = Base();
  ASSERT_TRUE(base.problem.empty()) << base.problem;
  // The last enemy has fallen; 1.2 s before the win a finger goes down on the prop in the middle of the
  // view and holds it through the level end, lifts in the win delay, and restart is pressed.
  const long long end = base.FrameAt(base.completeT);
  Recording input = base.recording.Before(end - 72);
  input.Touch(end - 72, "td", kHoldFinger, 540, 960);
  input.Touch(end + 18, "tu", kHoldFinger, 540, 960);
  input.Tap(end + 48, kButtonFinger, kRestartX, kRestartY);
  const fs::path data = DataDir("hold_at_end");
  const RunResult r = ReplayThenBot(input, data, 2);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 2, lost 0"), std::string::npos) << r.output;
  ExpectRestartedLevelPlayedOut(LevelEvents(data), "Complete");
  const std::vector<std::string> log = LogLines(data);
  std::size_t over = 0;
  while (over < log.size() && log[over] != "game Over") ++over;
  std::size_t ended = over;
  while (ended < log.size() && log[ended] != "Flow : Throw And Grab : Hold ended with play") ++ended;
  EXPECT_LT(ended, log.size()) << "the hold was ended with the level";
  EXPECT_EQ(Count(log, "Flow : Throw And Grab : Hold ended with play"), 1);
}

TEST(FlowEndToEnd, ALevelWhoseEnemiesStandOffTheLineIsWonByTapsAfterTheFirstCheckpoint) {
  const fs::path data = DataDir("off_line");
  const fs::path file = data / "bot.rec";
  const RunResult r =
      Exec(Args(data) + "--autoplay --level 2 --levels 1 --seconds 120 --record '" + file.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay: levels won 1, lost 0"), std::string::npos) << r.output;
  const std::vector<std::string> log = LogLines(data);
  EXPECT_EQ(Count(log, "Flow : Player Controller : Check Waypoint"), 3);
  // After the first checkpoint's fight (where the bot may grab), every touch of play is a tap: down and
  // up again within two frames, nothing dragged; and the webs that struck did so without a hold.
  const Recording rec = Recording::Load(file);
  long long lastDrag = -1;
  for (const json& f : rec.frames)
    for (const json& e : f["e"])
      if (e[0] == "tm" && e[1].get<long long>() != kBotButtonFinger) lastDrag = f["f"].get<long long>();
  int taps = 0;
  long long down = -1;
  for (const json& f : rec.frames) {
    const long long frame = f["f"].get<long long>();
    if (frame <= lastDrag) continue;
    for (const json& e : f["e"]) {
      if (e[1].get<long long>() == kBotButtonFinger) continue;
      if (e[0] == "td") down = frame;
      if (e[0] == "tu" && down >= 0) {
        EXPECT_LE(frame - down, 2) << "a hold at frame " << down;
        ++taps;
      }
    }
  }
  EXPECT_GE(taps, 2);
  std::size_t second = 0;
  for (int stops = 0; second < log.size() && stops < 2; ++second)
    stops += log[second] == "Flow : Player Controller : Check Waypoint";
  const std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(second), log.end());
  EXPECT_GE(Count(after, "Flow : Throwable Projectile : On Collision Enter"), 2);
  EXPECT_EQ(Count(after, "Flow : Basic Movement : Dead State"), 2);
}

// The bot on the shipped levels, in both variants.
TEST(FlowEndToEnd, TheBotWinsAtLeastNineOfTenShippedLevelsInEachVariant) {
  for (const char* variant : {"normal", "annoying"}) {
    const fs::path data = TempDir(std::string("bot_") + variant);
    const std::string command = "'" + std::string(WEBFLING_WEBFLING_EXE) +
                                "' --headless --autoplay --levels 10 --seconds 1500 --variant " + variant +
                                " --data-dir '" + data.string() + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0) << variant << "\n" << out;
    int won = -1, lost = -1;
    const std::size_t at = out.find("autoplay: levels won ");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "autoplay: levels won %d, lost %d", &won, &lost), 2);
    EXPECT_GE(won, 9) << variant << ": won " << won << ", lost " << lost;
    EXPECT_EQ(won + lost, 10) << variant;
  }
}

}  // namespace
