// Adapts the game to the device once at start-up: a performance profile from the memory size, the
// quality level, target frame rate and rendering resolution, a low battery; and on the operating
// system's low-memory warning frees memory, lowers the resolution once and reports the device's state.
// One handler lives for the whole run.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"
#include "ui/device_facts.h"

struct PerformanceData {
  int QualityIndex = 0;
  float CamFarClipPlane = 15;
  bool ObjectShouldRotate = false;
  engine::Vec2 MinMaxFramesRate{30, 30};
  engine::Vec2 MinMaxTargetRes{0.6f, 0.7f};

  PerformanceData() = default;
  PerformanceData(int qualityIndex, float camFarClipPlane, bool objectShouldRotate,
                  engine::Vec2 minMaxFramesRate, engine::Vec2 minMaxTargetRes)
      : QualityIndex(qualityIndex),
        CamFarClipPlane(camFarClipPlane),
        ObjectShouldRotate(objectShouldRotate),
        MinMaxFramesRate(minMaxFramesRate),
        MinMaxTargetRes(minMaxTargetRes) {}
};

class PerformanceHandler : public engine::Component {
 public:
  static inline PerformanceData CurrentProfile;
  static inline bool BatteryWasLow = false;
  engine::Vec2 DefaultResolution{0, 0};
  bool ResAlreadyOptimzied = false;
  static inline bool hasInitialized = false;

  void Optimize_OnLowMemory();
  void Application_lowMemory();
  // Memory in GB: ceil(MB / 1024) limited to 1 .. 8.
  static int RamInGB();

  // The profile table, indexed like the rows chosen by ProfileIndex.
  static std::vector<PerformanceData> BuildProfiles();
  static int ProfileIndex(int memoryMb);
  // The frame-rate class and the target label of the low-memory report.
  static std::string FpsClass(int targetFrameRate, float unscaledDeltaTime);
  static std::string TargetLabel(int targetFrameRate);

  const std::vector<PerformanceData>& profiles() const { return profiles_; }
  int profileIndex() const { return profileIndex_; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplyResolution(float factor);
  std::vector<PerformanceData> profiles_;
  int profileIndex_ = -1;
  bool owner_ = false;
  engine::ListenerId lowMemoryListener_ = 0;
};
