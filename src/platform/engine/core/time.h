// Game and real clocks. Game time advances by real time times the time scale; real time does not scale.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Game seconds of this frame (the fixed step while physics-step hooks run).
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // While suspended (the player is away) game time stands still from the next frame on, as with a
  // time scale of 0, without touching the scale that gameplay set.
  bool suspended() const { return suspended_; }
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0.0001f ? dt : 0.0001f; }
  // Most fixed steps run in one frame; a longer stall is dropped instead of spiralling.
  int maxFixedStepsPerFrame() const { return maxFixedSteps_; }
  void SetMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n < 1 ? 1 : n; }
  std::int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double fixedAccumulator_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  int maxFixedSteps_ = 5;
  std::int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool suspended_ = false;
};

}  // namespace engine
