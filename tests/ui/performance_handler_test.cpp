/*
 * Checks how the performance handler turns memory, refresh rate and battery state into a profile,
 * a render size and low-memory reports. The plain tests call its static functions; the fixture
 * tests install fixed device facts and graphics settings, Start a handler, raise warnings and read
 * back what changed. Screen, quality, the installed services and hasInitialized are shared by the
 * whole process, so the fixture resets them before each test. Device fields have to be set before
 * Start, because the handler applies its profile during the step made there.
 */
#include "ui/performance_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/quality.h"
#include "platform/engine/render/screen.h"
#include "ui/device_facts.h"
#include "ui/render_link.h"
#include "ui/ui_services.h"

namespace {

class PerformanceTest : public ::testing::Test {
 protected:
  engine::World world;
  // Shared with the installed services, so a test can change the facts and read the counters while
  // the handler uses them.
  std::shared_ptr<FixedDeviceFacts> device = std::make_shared<FixedDeviceFacts>();
  std::shared_ptr<GraphicsSettings> graphics = std::make_shared<GraphicsSettings>();
  std::vector<std::vector<std::string>> reports;

  PerformanceTest() {
    engine::Screen::Reset();
    engine::Quality::Reset();
    DeviceFacts::Install(device);
    GraphicsSettings::Install(graphics);
    // Left true by an earlier test, this would make the new handler give way as a duplicate.
    PerformanceHandler::hasInitialized = false;
    UiServices::Get() = UiServices{};
    UiServices::Get().reportExtras = [this](const std::vector<std::string>& d) { reports.push_back(d); };
    device->model = "Pixel 7";
  }
  ~PerformanceTest() override {
    DeviceFacts::Install(nullptr);
    GraphicsSettings::Install(nullptr);
    // The installed callback captures this fixture, so it must be removed before the fixture's
    // members are gone.
    UiServices::Get() = UiServices{};
    engine::Screen::Reset();
    engine::Quality::Reset();
  }

  PerformanceHandler& Start(int memoryMb, int refreshHz = 60) {
    device->memoryMb = memoryMb;
    device->refreshRate = refreshHz;
    PerformanceHandler& h = world.CreateObject("Performance").AddComponent<PerformanceHandler>();
    world.Step(1.0f / 60);
    return h;
  }
  // The step comes first so that frameSeconds is the latest frame time when the warning arrives:
  // 0.25 means 4 frames a second.
  void LowMemory(float frameSeconds = 1.0f / 60) {
    world.Step(frameSeconds);
    DeviceFacts::RaiseLowMemory();
  }
};

// Each upper bound belongs to the lower profile: 1024 MB is still 0 and 1025 is already 1. A
// reading of 0 lands in the lowest profile, and whatever exceeds 6144 in the highest.
TEST(PerformanceProfileTest, MemoryPicksTheProfileAtItsBoundaries) {
  const std::pair<int, int> cases[] = {{0, 0},    {1024, 0}, {1025, 1}, {2048, 1}, {2049, 2}, {3072, 2},
                                       {3073, 3}, {4096, 3}, {4097, 4}, {6144, 4}, {6145, 5}, {16384, 5}};
  for (auto [mb, index] : cases) EXPECT_EQ(PerformanceHandler::ProfileIndex(mb), index) << mb << " MB";
  const auto table = PerformanceHandler::BuildProfiles();
  ASSERT_EQ(table.size(), 6u);
  EXPECT_EQ(table[2].QualityIndex, 1);
  EXPECT_FLOAT_EQ(table[2].CamFarClipPlane, 20);
  EXPECT_EQ(table[0].MinMaxFramesRate, engine::Vec2(30, 30));
  EXPECT_EQ(table[3].MinMaxTargetRes, engine::Vec2(0.8f, 0.9f));
  EXPECT_TRUE(table[3].ObjectShouldRotate);
}

// A single megabyte over a full gigabyte counts as the next one, so 1025 gives 2. The ends are
// clamped: 0 gives 1, and 12000, which would round up to 12, gives 8.
TEST(PerformanceProfileTest, RamInGbRoundsUpWithinOneToEight) {
  auto facts = std::make_shared<FixedDeviceFacts>();
  DeviceFacts::Install(facts);
  const std::pair<int, int> cases[] = {{0, 1},    {1, 1},    {1024, 1}, {1025, 2},
                                       {3072, 3}, {8192, 8}, {12000, 8}};
  for (auto [mb, gb] : cases) {
    facts->memoryMb = mb;
    EXPECT_EQ(PerformanceHandler::RamInGB(), gb) << mb << " MB";
  }
  // A plain test has no fixture to clean up after it, so the facts are uninstalled here.
  DeviceFacts::Install(nullptr);
}

// The rate is 1 / dt, and a bound belongs to the lower class: 0.1 s is 10 fps and still Critical.
// A dt of 0 also counts as Critical. With a target of 30 the top class is Average, even when dt is
// 1/60.
TEST(PerformanceProfileTest, LowMemoryClassesByMeasuredRate) {
  struct Case {
    int target;
    float dt;
    const char* cls;
  };
  const Case cases[] = {
      {30, 0, "Critical (FPS 0_10)"},         {30, 0.1f, "Critical (FPS 0_10)"},
      {30, 0.05f, "Risky (FPS 10_20)"},       {30, 1.0f / 25, "Average (FPS 20_30)"},
      {30, 1.0f / 60, "Average (FPS 20_30)"}, {60, 0.2f, "Critical (FPS 0_10)"},
      {60, 0.06f, "Risky (FPS 10_20)"},       {60, 1.0f / 30, "Average (FPS 20_30)"},
      {60, 1.0f / 45, "Normal (FPS 30_60)"},  {120, 1.0f / 60, "Normal (FPS 30_60)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PerformanceHandler::FpsClass(c.target, c.dt), c.cls) << c.target << " fps target, dt " << c.dt;
  EXPECT_EQ(PerformanceHandler::TargetLabel(30), "TargetFPS (30)");
  EXPECT_EQ(PerformanceHandler::TargetLabel(60), "TargetFPS (60)");
  EXPECT_EQ(PerformanceHandler::TargetLabel(0), "TargetFPS (60)");
}

TEST_F(PerformanceTest, AThreeGigabyteDeviceKeepsItsResolutionOnLowMemoryButStillReports) {
  PerformanceHandler& h = Start(3072);
  EXPECT_EQ(h.profileIndex(), 2);
  EXPECT_EQ(engine::Quality::level(), 1);
  EXPECT_EQ(engine::Quality::targetFrameRate(), 60);
  // Profile 2 scales by 0.8: 1080 becomes 864 and 1920 becomes 1536.
  EXPECT_EQ(engine::Screen::width(), 864);
  EXPECT_EQ(engine::Screen::height(), 1536);
  EXPECT_EQ(graphics->renderWidth(), 864);
  EXPECT_EQ(graphics->clears(), 1);
  EXPECT_EQ(h.DefaultResolution, engine::Vec2(1080, 1920));
  EXPECT_FALSE(PerformanceHandler::BatteryWasLow);

  LowMemory();
  EXPECT_EQ(engine::Screen::width(), 864);  // the minimum is also 0.8
  EXPECT_EQ(graphics->unloads(), 1);
  EXPECT_EQ(graphics->collections(), 1);
  EXPECT_TRUE(h.ResAlreadyOptimzied);
  // The warning came after a 1/60 s frame, hence the Normal class, and 3072 MB is reported as 3GB.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            (std::vector<std::string>{"LowMemory", "Normal (FPS 30_60)", "TargetFPS (60)", "Pixel 7_3GB"}));
}

TEST_F(PerformanceTest, ProfileFourAndFiveAtTheSixGigabyteBoundary) {
  EXPECT_EQ(Start(6144).profileIndex(), 4);
  EXPECT_EQ(PerformanceHandler::CurrentProfile.MinMaxTargetRes.x, 0.9f);
  // Removing the handler clears hasInitialized; without that, the second Start would add a handler
  // that yields to the first.
  world.Destroy(*world.Find("Performance"));
  world.Step(1.0f / 60);
  EXPECT_FALSE(PerformanceHandler::hasInitialized);
  EXPECT_EQ(Start(6145).profileIndex(), 5);
}

TEST_F(PerformanceTest, AFastDisplayIsCappedAndOnlyTheFirstWarningLowersTheResolution) {
  PerformanceHandler& h = Start(8192, 120);
  EXPECT_EQ(engine::Quality::targetFrameRate(), 60);
  EXPECT_EQ(engine::Quality::level(), 2);
  EXPECT_EQ(engine::Screen::width(), 1080);  // factor 1.0: no change at start
  EXPECT_EQ(graphics->clears(), 0);

  // The minimum factor here is 0.9, so 1080 x 1920 drops to 972 x 1728.
  LowMemory(0.25f);
  EXPECT_EQ(engine::Screen::width(), 972);
  EXPECT_EQ(engine::Screen::height(), 1728);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0][1], "Critical (FPS 0_10)");
  EXPECT_EQ(reports[0][3], "Pixel 7_8GB");

  // Back to full size, so that a second lowering would show up as a changed width.
  engine::Screen::SetResolution(1080, 1920);
  LowMemory();
  EXPECT_EQ(engine::Screen::width(), 1080);  // never a second time
  // Later warnings still report and unload; only the resolution change happens once.
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(graphics->unloads(), 2);
  (void)h;
}

// 4096 MB picks profile 3, with factors 0.8 to 0.9. A healthy battery would start at 972, while 10
// percent and discharging goes straight to 864. That drop unloads once but sends no report, so the
// later warning accounts for the single report.
TEST_F(PerformanceTest, ALowBatteryAtStartDropsToTheMinimumOnce) {
  device->batteryLevel = 0.10f;
  device->batteryState = BatteryState::Discharging;
  PerformanceHandler& h = Start(4096);
  EXPECT_TRUE(PerformanceHandler::BatteryWasLow);
  EXPECT_TRUE(h.ResAlreadyOptimzied);
  EXPECT_EQ(engine::Screen::width(), 864);  // 0.8, the minimum of profile 3
  EXPECT_EQ(graphics->unloads(), 1);
  LowMemory();
  EXPECT_EQ(engine::Screen::width(), 864);
  EXPECT_EQ(graphics->unloads(), 2);
  EXPECT_TRUE(reports.size() == 1u);
}

TEST_F(PerformanceTest, BatteryThatIsChargingUnknownOrAboveFifteenPercentIsLeftAlone) {
  struct Case {
    float level;
    BatteryState state;
  };
  // Each case fails a different condition: charging, just over the limit, a level of 0 even while
  // discharging, and an unknown reading.
  for (Case c : {Case{0.10f, BatteryState::Charging}, Case{0.16f, BatteryState::Discharging},
                 Case{0.0f, BatteryState::Discharging}, Case{-1.0f, BatteryState::Unknown}}) {
    device->batteryLevel = c.level;
    device->batteryState = c.state;
    // Every round begins at full size, so 972 (1080 x 0.9) is this round's own result and not one
    // left by the previous round.
    engine::Screen::Reset();
    PerformanceHandler& h = Start(4096);
    EXPECT_FALSE(PerformanceHandler::BatteryWasLow) << c.level;
    EXPECT_FALSE(h.ResAlreadyOptimzied) << c.level;
    EXPECT_EQ(engine::Screen::width(), 972) << c.level;
    world.Destroy(*world.Find("Performance"));
    world.Step(1.0f / 60);
  }
  // Exactly 15 percent counts as low, and NotCharging is treated like Discharging.
  device->batteryLevel = 0.15f;
  device->batteryState = BatteryState::NotCharging;
  EXPECT_TRUE(Start(4096).ResAlreadyOptimzied);
}

TEST_F(PerformanceTest, TheFirstHandlerWinsAndSurvivesSceneLoads) {
  // The scene is registered without a builder, so a "Performance" object found after the load can
  // only have been carried over.
  world.RegisterScene("Next", nullptr);
  PerformanceHandler& first = Start(4096);
  engine::GameObject& second = world.CreateObject("Another");
  second.AddComponent<PerformanceHandler>();
  world.Step(1.0f / 60);
  // The later handler takes its whole object with it, within one step.
  EXPECT_EQ(world.Find("Another"), nullptr);
  world.LoadScene("Next");
  world.Step(1.0f / 60);
  ASSERT_NE(world.Find("Performance"), nullptr);
  EXPECT_TRUE(PerformanceHandler::hasInitialized);
  LowMemory();
  EXPECT_EQ(reports.size(), 1u);  // one handler, one report
  (void)first;
}

}  // namespace
