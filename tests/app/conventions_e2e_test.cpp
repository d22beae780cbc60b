// What players of phone and desktop games take for granted, through the real executable with injected
// input (replayed recordings, see engine/input/input_recording.h): the back key, pausing while the
// player is away, the app-open ad on return, a landscape window, and a first-person view that starts
// where the scene puts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/render/image.h"
#include "platform/engine/store/settings_store.h"
#include "support/log_file.h"
#include "support/run_executable.h"

namespace {

using test_support::RunResult;

RunResult Exec(const std::string& args, const std::string& prefix = "") {
  return test_support::RunWebfling(args, prefix);
}

std::filesystem::path TempDir(const std::string& name) {
  // The process id keeps two runs of the suite on one machine out of each other's way.
  auto dir = std::filesystem::temp_directory_path() /
             ("webfling_conventions_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A recording: one line per frame that has events, a 1/60 s frame each; `last` makes the run that long.
std::string WriteRecording(const std::filesystem::path& dir, const std::string& name,
                           const std::vector<std::pair<int, std::string>>& frames, int last) {
  const auto path = dir / name;
  std::ofstream out(path);
  for (const auto& [frame, events] : frames)
    out << "{\"f\":" << frame << ",\"dt\":0.016666668,\"e\":[" << events << "]}\n";
  out << "{\"f\":" << last << ",\"dt\":0.016666668,\"e\":[]}\n";
  return path.string();
}

std::string Tap(float x, float y, bool down) {
  return std::string("[\"") + (down ? "pd" : "pu") + "\",0," + std::to_string(x) + "," + std::to_string(y) +
         "]";
}

// A tap: down on `frame`, up two frames later.
void AddTap(std::vector<std::pair<int, std::string>>& frames, int frame, float x, float y) {
  frames.push_back({frame, Tap(x, y, true)});
  frames.push_back({frame + 2, Tap(x, y, false)});
}

void AddBackKey(std::vector<std::pair<int, std::string>>& frames, int frame) {
  frames.push_back({frame, "[\"kd\",\"escape\"]"});
  frames.push_back({frame + 2, "[\"ku\",\"escape\"]"});
}

void StoreLogSwitch(const std::filesystem::path& dir) {
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open((dir / "settings.db").string()));
  store.SetInt("UseLogs", 1);
  store.Save();
}

std::vector<std::string> Lines(const std::filesystem::path& file, const std::string& part) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) lines.push_back(testing_support::WithoutLogTime(line));
  return lines;
}

// The "t" (frame-time seconds) of the first journal line holding `part`.
std::optional<double> JournalTime(const std::filesystem::path& dir, const std::string& part) {
  for (const std::string& line : Lines(dir / "events.jsonl", part)) {
    const std::size_t at = line.find("\"t\":");
    if (at != std::string::npos) return std::stod(line.substr(at + 4));
  }
  return std::nullopt;
}

// Real-window runs look for a free X display from a number of their own: two servers started at once
// from the same number can end up as one, which the first run then takes down under the other.
std::string InXvfb(int display) {
  return "SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -n " + std::to_string(display) + " ";
}

// Headless, the game scene draws on a 1080 x 1920 screen laid out like its 1080 x 1920 reference.
constexpr float kSkinsX = 540, kSkinsY = 360;
constexpr float kSettingsX = 110, kSettingsY = 1810;
constexpr float kPlayX = 540, kPlayY = 600;
constexpr float kQuitX = 340, kQuitY = 830;  // the quit question's QUIT

TEST(Conventions, BackKeyClosesTheShopAndTheSettingsAndAsksBeforeQuittingFromTheMenu) {
  const auto dir = TempDir("back_key");
  StoreLogSwitch(dir);
  std::vector<std::pair<int, std::string>> frames;
  AddTap(frames, 60, kSkinsX, kSkinsY);
  AddBackKey(frames, 90);
  AddTap(frames, 120, kSettingsX, kSettingsY);  // only on the menu: the shop must be closed
  AddBackKey(frames, 150);
  AddBackKey(frames, 180);  // the menu: the question
  AddBackKey(frames, 210);  // asked twice: the answer is stay
  AddBackKey(frames, 240);
  AddTap(frames, 270, kQuitX, kQuitY);
  AddTap(frames, 600, kPlayX, kPlayY);  // had the game gone on, the hero would set off
  const std::string rec = WriteRecording(dir, "input.rec", frames, 1200);
  const RunResult r =
      Exec("--headless --scene game --replay '" + rec + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;

  std::vector<std::string> flow;
  for (const std::string& line : Lines(dir / "webfling.log", "Flow : "))
    if (line.find("Back Key") != std::string::npos || line.find("Quit Question") != std::string::npos)
      flow.push_back(line.substr(line.find("Flow : ")));
  EXPECT_EQ(flow,
            (std::vector<std::string>{"Flow : Back Key : Close Shop", "Flow : Back Key : Close Settings",
                                      "Flow : Quit Question : Ask", "Flow : Back Key : Stay",
                                      "Flow : Quit Question : Ask", "Flow : Quit Question : Quit"}))
      << r.output;
  // The quit ended the run long before its recording: the later tap on PLAY was never played.
  EXPECT_TRUE(Lines(dir / "webfling.log", "Flow : Player Controller").empty());
}

// Offline from 20 s to 33 s of play: the back key on the no-internet panel tries again, as its own
// button does; while offline that only says so, once online it closes the panel.
TEST(Conventions, BackKeyOnTheNoInternetPanelTriesAgain) {
  const auto dir = TempDir("offline");
  StoreLogSwitch(dir);
  std::vector<std::pair<int, std::string>> frames;
  AddTap(frames, 60, 540, 510);  // the age gate's CONFIRM
  AddBackKey(frames, 1500);      // 25 s: offline
  AddBackKey(frames, 2010);      // 33.5 s: online again, before the panel's own look at 34 s
  const std::string rec = WriteRecording(dir, "input.rec", frames, 2100);
  const RunResult r = Exec("--headless --sim device.memoryMb=8192 --sim network.offline=20-33 --replay '" +
                           rec + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Lines(dir / "webfling.log", "Flow : Back Key : Retry Connection").size(), 2u);
  EXPECT_EQ(Lines(dir / "webfling.log", "Toast: No Internet Connection!").size(), 1u);
  const std::optional<double> shown = JournalTime(dir, "\\\"InternetPopup\\\":\\\"Show\\\"");
  const std::optional<double> hidden = JournalTime(dir, "\\\"InternetPopup\\\":\\\"Hide\\\"");
  ASSERT_TRUE(shown && hidden) << r.output;
  EXPECT_LT(*shown, 25.0);
  EXPECT_NEAR(*hidden, 33.5, 0.1) << "the second press did not close the panel";
}

// The prototype is left for the game's menu.
TEST(Conventions, BackKeyLeavesThePrototype) {
  const auto dir = TempDir("leave_prototype");
  StoreLogSwitch(dir);
  std::vector<std::pair<int, std::string>> frames;
  AddBackKey(frames, 60);
  const std::string rec = WriteRecording(dir, "input.rec", frames, 120);
  const RunResult r =
      Exec("--headless --scene prototype --replay '" + rec + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Lines(dir / "webfling.log", "Flow : Back Key : Leave Prototype").size(), 1u);
  EXPECT_EQ(Lines(dir / "webfling.log", "Scene loaded: game").size(), 1u);
}

// A level whose enemies reach the hero fails at the same game time whether or not the player looked
// away meanwhile: the five seconds away do not count.
TEST(Conventions, AFocusLossMidLevelFreezesTheLevelsGameTimeUntilFocusReturns) {
  std::optional<double> failedAt[2];
  for (int away = 0; away < 2; ++away) {
    const auto dir = TempDir("away_" + std::to_string(away));
    StoreLogSwitch(dir);
    std::vector<std::pair<int, std::string>> frames;
    AddTap(frames, 60, kPlayX, kPlayY);
    if (away) frames.push_back({300, "[\"wf\",0]"}), frames.push_back({600, "[\"wf\",1]"});
    const std::string rec = WriteRecording(dir, "input.rec", frames, 1800);
    const RunResult r =
        Exec("--headless --scene game --level 2 --replay '" + rec + "' --data-dir '" + dir.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    failedAt[away] = JournalTime(dir, "\\\"LVL_3\\\":\\\"Fail\\\"");
    ASSERT_TRUE(failedAt[away]) << "level 3 did not fail by itself\n" << r.output;
    if (away) {
      EXPECT_EQ(Lines(dir / "webfling.log", "application: paused, the player is away").size(), 1u);
      EXPECT_EQ(Lines(dir / "webfling.log", "application: resumed").size(), 1u);
    }
  }
  EXPECT_NEAR(*failedAt[1] - *failedAt[0], 5.0, 0.02);
}

// Mid-menu, the app goes to the background and comes back: the mediation network hears of both, and
// the return shows the app-open ad (a first start: none was shown on load).
TEST(Conventions, BackgroundAndForegroundMidMenuShowTheAppOpenAdOnReturn) {
  const auto dir = TempDir("app_open");
  std::vector<std::pair<int, std::string>> frames;
  AddTap(frames, 60, 540, 510);  // the age gate's CONFIRM
  frames.push_back({1200, "[\"bg\",1]"});
  frames.push_back({1260, "[\"bg\",0]"});
  const std::string rec = WriteRecording(dir, "input.rec", frames, 1500);
  // On a device with plenty of memory the screen keeps its 1080 x 1920 pixels.
  const RunResult r =
      Exec("--headless --sim device.memoryMb=8192 --replay '" + rec + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;

  const std::optional<double> left = JournalTime(dir, "\"paused\":true");
  const std::optional<double> back = JournalTime(dir, "\"paused\":false");
  const std::optional<double> shown = JournalTime(dir, "\"event\":\"show_app_open\"");
  const std::optional<double> opened = JournalTime(dir, "\"event\":\"app_open_opened\"");
  ASSERT_TRUE(left && back) << "the mediation network did not hear of the background";
  EXPECT_GT(*back, *left);
  ASSERT_TRUE(shown) << "no app-open ad on return";
  EXPECT_GE(*shown, *back);
  EXPECT_TRUE(opened);
}

// The system's low-memory warning reaches the performance tuning, which reports the device's state.
TEST(Conventions, TheLowMemoryWarningIsReportedByThePerformanceTuning) {
  const auto dir = TempDir("low_memory");
  const std::string rec = WriteRecording(dir, "input.rec", {{120, "[\"lm\"]"}}, 180);
  const RunResult r = Exec("--headless --replay '" + rec + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> reports = Lines(dir / "events.jsonl", "LowMemory");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Desktop Simulator_4GB"), std::string::npos) << reports[0];
}

// The frame rate the performance tuning picks for the device is the one the window keeps to: a 1 GB
// device runs at 30.
TEST(ConventionsWindow, TheWindowKeepsToTheChosenFrameRate) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const auto dir = TempDir("frame_rate");
  StoreLogSwitch(dir);
  const RunResult r =
      Exec("--sim device.memoryMb=1024 --frames 30 --data-dir '" + dir.string() + "'", InXvfb(230));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> caps = Lines(dir / "webfling.log", "frame rate: at most");
  ASSERT_FALSE(caps.empty()) << r.output;
  EXPECT_EQ(caps.back(), "frame rate: at most 30 per second");
}

bool SamePixels(const std::string& a, const std::string& b) {
  engine::Rgba8Image x, y;
  return engine::LoadPng(a, x) && engine::LoadPng(b, y) && x.width == y.width && x.height == y.height &&
         x.pixels == y.pixels;
}

// Where the cursor enters the window at start, and where it is when the focus comes back, is no motion
// of the player's: the view is the one the same run without the cursor shows. Real motion does turn it.
TEST(ConventionsWindow, ThePrototypesFirstFramesAndAFocusReturnHaveNoViewJump) {
  const auto dir = TempDir("prototype_view");
  const std::vector<std::pair<int, std::string>> focus = {{40, "[\"wf\",0]"}, {50, "[\"wf\",1]"}};
  auto withCursor = focus;
  withCursor.push_back({0, "[\"pm\",270,479]"});
  withCursor.push_back({51, "[\"pm\",12,900]"});
  auto moved = focus;
  moved.push_back({51, "[\"md\",60,0]"});
  auto shot = [&](const std::string& name, std::vector<std::pair<int, std::string>> frames) {
    std::sort(frames.begin(), frames.end());
    const std::string rec = WriteRecording(dir, name + ".rec", frames, 120);
    const std::string png = (dir / (name + ".png")).string();
    const RunResult r = Exec("--headless --scene prototype --replay '" + rec + "' --screenshot '" + png +
                             "' --at 1.5 --data-dir '" + (dir / name).string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    return png;
  };
  const std::string still = shot("still", focus);
  EXPECT_TRUE(SamePixels(still, shot("cursor", withCursor))) << "the view jumped";
  EXPECT_FALSE(SamePixels(still, shot("moved", moved))) << "the mouse does not turn the view at all";
}

// Mean difference of two same-sized pictures per colour channel (0..255); 255 when they cannot be read
// or differ in size.
double MeanDifference(const std::string& a, const std::string& b) {
  engine::Rgba8Image x, y;
  if (!engine::LoadPng(a, x) || !engine::LoadPng(b, y) || x.width != y.width || x.height != y.height)
    return 255;
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < x.pixels.size(); i += 4 * 5)
    for (std::size_t k = 0; k < 3; ++k, ++n) sum += std::abs(int(x.pixels[i + k]) - int(y.pixels[i + k]));
  return n ? sum / static_cast<double>(n) : 255;
}

// In a real window the cursor enters it as the scene starts and the lock warps it to the centre: the
// view must still be the one the offscreen run (which has no cursor) shows, not the sky.
TEST(ConventionsWindow, ThePrototypeInARealWindowStartsOnTheViewTheSceneSets) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const auto dir = TempDir("prototype_window");
  const std::string offscreen = (dir / "offscreen.png").string(), window = (dir / "window.png").string();
  RunResult r = Exec("--headless --scene prototype --screenshot '" + offscreen + "' --at 1 --data-dir '" +
                     (dir / "a").string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  r = Exec("--scene prototype --screenshot '" + window + "' --at 1 --data-dir '" + (dir / "b").string() + "'",
           InXvfb(210));
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_NE(r.output.find("on 'x11'"), std::string::npos) << r.output;
  // A turned view changes most of the picture (about 60 per channel); the same view differs by
  // almost nothing.
  EXPECT_LT(MeanDifference(offscreen, window), 3.0);
}

// A landscape window: the age gate is drawn in a portrait strip, and a tap on the CONFIRM drawn there
// confirms (the same tap on a portrait screen, where CONFIRM is elsewhere, does not). The back key
// does not skip the gate.
TEST(ConventionsWindow, AResizeKeepsTheAgeGatesConfirmWhereATapLandsOnIt) {
  // 960 x 540 shows a 406 x 540 strip from x = 277; CONFIRM's centre is 203 px in, 101 px up.
  for (bool resized : {true, false}) {
    const auto dir = TempDir(std::string("resize_") + (resized ? "landscape" : "portrait"));
    std::vector<std::pair<int, std::string>> frames;
    if (resized) frames.push_back({10, "[\"rs\",960,540]"});
    AddBackKey(frames, 30);
    AddTap(frames, 60, 203, 101);
    std::sort(frames.begin(), frames.end());
    const std::string rec = WriteRecording(dir, "input.rec", frames, 120);
    const std::string png = (dir / "gate.png").string();
    const RunResult r = Exec("--headless --sim device.memoryMb=8192 --replay '" + rec + "' --screenshot '" +
                             png + "' --at 1.9 --data-dir '" + dir.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open((dir / "settings.db").string()));
    EXPECT_EQ(store.GetInt("SetAgeRating", 0), resized ? 1 : 0) << (resized ? "landscape" : "portrait");
    if (!resized) continue;
    engine::Rgba8Image image;
    ASSERT_TRUE(engine::LoadPng(png, image));
    ASSERT_EQ(image.width, 960);
    ASSERT_EQ(image.height, 540);
    auto at = [&](int x, int y) { return &image.pixels[(static_cast<std::size_t>(y) * 960 + x) * 4]; };
    for (int x : {10, 260, 700, 950}) EXPECT_LT(at(x, 270)[0] + at(x, 270)[1] + at(x, 270)[2], 10) << x;
    EXPECT_GT(at(480, 270)[0] + at(480, 270)[1] + at(480, 270)[2], 100) << "nothing drawn in the strip";
  }
}

}  // namespace
