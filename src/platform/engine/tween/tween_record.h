// Internal to the tween module: the pooled record behind a Tween handle. Gameplay code uses tween.h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/tween/tween_system.h"

namespace engine {

namespace tween_detail {

inline constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
// Frame times are floats; a tween whose end is within this of the clock counts as reached.
inline constexpr double kEps = 1e-6;

enum class Kind : std::uint8_t { Value, Sequence, Shake };

enum class Prop : std::uint8_t {
  None,
  Position,
  LocalPosition,
  PositionY,
  LocalPositionY,
  Euler,
  LocalEuler,
  Quaternion,
  LocalQuaternion,
  Scale,
  Float,
  Vector,
};

}  // namespace tween_detail

struct TweenSystem::Child {
  std::uint32_t slot;
  double at;     // where it was placed
  double start;  // where it begins to move (placement + its own delay)
  double span;   // its length, loops included
  double lastLocal;
};

struct TweenSystem::TimedCallback {
  double at;
  std::function<void()> fn;
};

struct TweenSystem::Record {
  std::uint32_t slot = 0;
  std::uint32_t generation = 1;
  bool alive = false;

  tween_detail::Kind kind = tween_detail::Kind::Value;
  tween_detail::Prop prop = tween_detail::Prop::None;
  UpdateType update = UpdateType::Normal;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Fast;

  bool paused = false;
  bool started = false;   // OnStart ran
  bool captured = false;  // start values taken
  bool complete = false;
  bool evaluated = false;  // `elapsed` holds a position that was applied
  bool autoKill = true;
  bool relative = false;
  bool fromSet = false;
  bool hasTarget = false;
  bool hasLink = false;
  bool childDead = false;  // inside a sequence, its target went away
  bool seqFresh = true;    // a sequence whose callbacks at time 0 are still due

  int loops = 1;
  int completedLoops = 0;
  float delay = 0;
  double duration = 0;
  double delayElapsed = 0;
  double elapsed = 0;
  double seqTime = 0;  // a sequence's last eased local time
  std::uint32_t parent = tween_detail::kNoParent;

  Transform* transform = nullptr;  // valid while `target` resolves
  ObjectHandle target{};
  ObjectHandle link{};

  Vec3 startV{0}, endV{0}, fromV{0};
  Quat startQ{1, 0, 0, 0}, endQ{1, 0, 0, 0};

  std::function<float()> getF;
  std::function<void(float)> setF;
  std::function<Vec3()> getV;
  std::function<void(Vec3)> setV;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Sequences: children sorted by start, callbacks by time.
  std::vector<Child> children;
  std::vector<TimedCallback> callbacks;
  double lastAddedAt = 0;

  // Shakes: the offsets visited, from zero back to zero.
  std::vector<Vec3> shakePoints;
  float strength = 0;
  float randomness = 0;
  int vibrato = 0;
  bool snapping = false;
  bool fadeOut = false;

  // Back to a fresh record, keeping the vectors' capacity.
  void Reset() {
    kind = tween_detail::Kind::Value;
    prop = tween_detail::Prop::None;
    update = UpdateType::Normal;
    ease = kDefaultEase;
    loopType = LoopType::Restart;
    rotateMode = RotateMode::Fast;
    paused = started = captured = complete = evaluated = false;
    autoKill = true;
    relative = fromSet = hasTarget = hasLink = childDead = false;
    seqFresh = true;
    loops = 1;
    completedLoops = 0;
    delay = 0;
    duration = 0;
    delayElapsed = elapsed = seqTime = 0;
    parent = tween_detail::kNoParent;
    transform = nullptr;
    target = link = ObjectHandle{};
    startV = endV = fromV = Vec3(0);
    startQ = endQ = Quat(1, 0, 0, 0);
    ClearCallbacks();
    children.clear();
    callbacks.clear();
    lastAddedAt = 0;
    shakePoints.clear();
    strength = randomness = 0;
    vibrato = 0;
    snapping = fadeOut = false;
  }

  void ClearCallbacks() {
    getF = nullptr;
    setF = nullptr;
    getV = nullptr;
    setV = nullptr;
    onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
  }
};

}  // namespace engine
