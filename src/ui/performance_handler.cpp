/*
 * Picks one row of a fixed profile table by memory size and pushes its quality, frame rate and
 * resolution into GraphicsSettings at start. A static flag makes the first handler the owner; a
 * later one destroys its object and its other callbacks stay idle. A low battery at start and the
 * low-memory warning share one relief step, which lowers the resolution at most once per handler.
 */
#include "ui/performance_handler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "ui/render_link.h"
#include "ui/ui_services.h"

namespace {

constexpr const char* kCritical = "Critical (FPS 0_10)";
constexpr const char* kRisky = "Risky (FPS 10_20)";
constexpr const char* kAverage = "Average (FPS 20_30)";
constexpr const char* kNormal = "Normal (FPS 30_60)";

}  // namespace

std::vector<PerformanceData> PerformanceHandler::BuildProfiles() {
  return {
      PerformanceData(0, 15, false, {30, 30}, {0.6f, 0.7f}),
      PerformanceData(0, 15, false, {30, 60}, {0.7f, 0.8f}),
      PerformanceData(1, 20, false, {30, 60}, {0.8f, 0.8f}),
      PerformanceData(1, 30, true, {30, 60}, {0.8f, 0.9f}),
      PerformanceData(2, 50, true, {60, 60}, {0.9f, 1.0f}),
      PerformanceData(2, 50, true, {60, 60}, {0.9f, 1.0f}),
  };
}

// The limits are inclusive and the first match wins: 3000 MB fails the 2048 test and gives row 2.
// Results must stay valid positions in BuildProfiles, because OnStart indexes the table unchecked.
int PerformanceHandler::ProfileIndex(int memoryMb) {
  if (memoryMb <= 1024) return 0;
  if (memoryMb <= 2048) return 1;
  if (memoryMb <= 3072) return 2;
  if (memoryMb <= 4096) return 3;
  if (memoryMb <= 6144) return 4;
  return 5;
}

// Rounds up before limiting: 2500 MB is 2.44 and gives 3, a reading of 0 gives 1, 12288 MB gives
// 8.
int PerformanceHandler::RamInGB() {
  const int mb = DeviceFacts::Current().SystemMemoryMb();
  const int gb = static_cast<int>(std::ceil(static_cast<double>(mb) / 1024.0));
  return std::clamp(gb, 1, 8);
}

std::string PerformanceHandler::TargetLabel(int targetFrameRate) {
  return targetFrameRate == 30 ? "TargetFPS (30)" : "TargetFPS (60)";
}

std::string PerformanceHandler::FpsClass(int targetFrameRate, float unscaledDeltaTime) {
  // A frame that took no time says nothing about the rate; count it with the worst.
  if (!(unscaledDeltaTime > 0)) return kCritical;
  // Cuts the rate down to one decimal, so 0.0995 s (10.05 frames per second) counts as 10.0 and
  // stays in the lowest class.
  const double fps = std::floor(10.0 / unscaledDeltaTime) / 10.0;
  if (fps <= 10) return kCritical;
  if (fps <= 20) return kRisky;
  // With a target of 30, every rate above 20 is average, even a momentary 45.
  if (targetFrameRate == 30) return kAverage;
  if (fps <= 30) return kAverage;
  return kNormal;
}

void PerformanceHandler::OnCreate() {
  if (hasInitialized) {
    world().Destroy(gameObject());
    return;
  }
  hasInitialized = true;
  // A duplicate keeps false here, so its destruction cannot clear the flag the owner still relies
  // on.
  owner_ = true;
  // Survives scene loads as a whole hierarchy: the root is what the world keeps.
  world().DontDestroyOnLoad(gameObject().transform().root()->gameObject());
}

void PerformanceHandler::OnEnable() {
  // A nonzero id means already subscribed, so enabling twice adds no second listener.
  if (!owner_ || lowMemoryListener_) return;
  engine::Ref<PerformanceHandler> self(this);
  lowMemoryListener_ = DeviceFacts::LowMemoryWarning().Add([self] {
    if (self) self->Application_lowMemory();
  });
}

void PerformanceHandler::OnDisable() {
  if (!lowMemoryListener_) return;
  DeviceFacts::LowMemoryWarning().Remove(lowMemoryListener_);
  lowMemoryListener_ = 0;
}

void PerformanceHandler::OnDestroy() {
  // Only the surviving handler goes at the end of the run.
  if (owner_) hasInitialized = false;
}

void PerformanceHandler::OnStart() {
  if (!owner_) return;
  profiles_ = BuildProfiles();
  GraphicsSettings& graphics = GraphicsSettings::Current();
  const DeviceFacts& device = DeviceFacts::Current();
  // Taken before any scaling, because the reported screen size becomes the drawing resolution once
  // one is set.
  DefaultResolution = {static_cast<float>(graphics.ScreenWidth()),
                       static_cast<float>(graphics.ScreenHeight())};

  profileIndex_ = ProfileIndex(device.SystemMemoryMb());
  CurrentProfile = profiles_[profileIndex_];

  graphics.SetQualityLevel(CurrentProfile.QualityIndex);
  const int refresh = device.RefreshRate();
  graphics.SetTargetFrameRate(refresh);
  const int maxFrames = static_cast<int>(CurrentProfile.MinMaxFramesRate.y);
  if (maxFrames != refresh) graphics.SetTargetFrameRate(maxFrames);
  ApplyResolution(CurrentProfile.MinMaxTargetRes.y);

  // Fast displays would otherwise drain the battery for frames nobody needs.
  if (refresh > 60) graphics.SetTargetFrameRate(60);

  const float battery = device.BatteryLevel();
  // A reading of zero or below does not count as a low battery; 0.15 itself does.
  if (battery > 0 && battery <= 0.15f && device.GetBatteryState() != BatteryState::Charging) {
    BatteryWasLow = true;
    Optimize_OnLowMemory();
  } else {
    BatteryWasLow = false;
  }
}

void PerformanceHandler::ApplyResolution(float factor) {
  if (factor == 1.0f) return;
  // Scales the start-up size, not the current one, so calls do not compound: under row 3 a 1000
  // pixel side goes to 900, then to 800 rather than 720.
  const int w = static_cast<int>(DefaultResolution.x * factor);
  const int h = static_cast<int>(DefaultResolution.y * factor);
  GraphicsSettings& graphics = GraphicsSettings::Current();
  graphics.SetResolution(w, h, true);
  graphics.SetRenderingResolution(w, h);
  graphics.ClearRenderTarget(engine::Color::Black());
}

void PerformanceHandler::Optimize_OnLowMemory() {
  GraphicsSettings& graphics = GraphicsSettings::Current();
  graphics.UnloadUnusedAssets();
  graphics.CollectGarbage();
  // If the battery check already used this step, a later memory warning only releases memory.
  if (!ResAlreadyOptimzied) {
    ResAlreadyOptimzied = true;
    ApplyResolution(CurrentProfile.MinMaxTargetRes.x);
  }
}

void PerformanceHandler::Application_lowMemory() {
  const DeviceFacts& device = DeviceFacts::Current();
  const std::string model = device.DeviceModel();
  const int mb = device.SystemMemoryMb();
  const float dt = world().time().unscaledDeltaTime();
  const long long gb = static_cast<long long>(std::ceil(static_cast<double>(mb) / 1024.0));

  const int target = GraphicsSettings::Current().TargetFrameRate();
  UiServices::ReportExtras(
      {"LowMemory", FpsClass(target, dt), TargetLabel(target), model + "_" + std::to_string(gb) + "GB"});
  Optimize_OnLowMemory();
}
