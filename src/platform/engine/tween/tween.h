// Tweens: values that move from where they are to where they should be over a time, along an easing
// curve. A `Tween` is a small handle to a record pooled in the world's TweenSystem; it tests false
// once the tween was killed or, with auto-kill on (the default), once it completed. Settings chain:
//
//   TweenScale(badge, 1.0f, 0.5f).SetEase(Ease::OutBack).OnComplete([&] { ... });
//   TweenLocalRotation(needle, {0, 0, 90}, 2).SetLoops(-1, LoopType::Yoyo);
//   Sequence s = NewSequence();
//   s.Append(TweenFloat(get, set, 1, 0.25f)).AppendInterval(0.5f).Insert(0.75f, ...);
//
// Start values are taken when a tween first plays (after its delay; inside a sequence, when the
// sequence reaches it), so a tween built this frame starts from whatever the value is then.
// A tween bound to a transform, or linked to an object with SetLink, dies silently with it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/core/math.h"
#include "platform/engine/tween/ease.h"

namespace engine {

class Object;
class Transform;
class TweenSystem;

enum class LoopType : std::uint8_t {
  Restart,  // every loop runs from the start again
  Yoyo,     // every other loop runs backwards
};

enum class UpdateType : std::uint8_t {
  Normal,    // game time, once per frame (stops while the time scale is 0)
  Unscaled,  // real time, once per frame (ignores the time scale)
  Fixed,     // game time, once per physics step
};

// How Euler rotation tweens travel.
enum class RotateMode : std::uint8_t {
  Fast,           // each angle takes the short way round (an exact half turn goes the positive way)
  FastBeyond360,  // angles travel exactly from start to end, more than a turn if asked
  WorldAxisAdd,   // the value is a rotation added in world (parent) axes, relative to the start
  LocalAxisAdd,   // the value is a rotation added in the object's own axes, relative to the start
};

class Tween {
 public:
  Tween() = default;

  // Alive: not killed, and not completed-and-auto-killed.
  explicit operator bool() const { return isActive(); }
  bool isActive() const;
  bool isPlaying() const;
  bool isComplete() const;
  // Seconds played after the delay, loops included.
  float Elapsed() const;
  // Seconds of one loop (a sequence: its whole length).
  float Duration() const;
  int CompletedLoops() const;

  // ---- Settings (before the tween plays) ----
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // `loops` < 0 loops for ever; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetUpdate(UpdateType type);
  // true: real time, unaffected by the time scale; false: game time.
  Tween& SetUpdate(bool realTime);
  // Off: a completed tween stays alive (paused at its end) so it can be rewound or restarted.
  Tween& SetAutoKill(bool autoKill);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // The tween dies (silently) when `object` is destroyed.
  Tween& SetLink(const Object& object);
  // Runs backwards: the value jumps to the given end value now and travels back to where it was.
  Tween& From();
  // Starts from an explicit value (applied at once) instead of the current one.
  Tween& From(float value);
  Tween& From(Vec3 value);

  // ---- Callbacks ----
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // ---- Control ----
  void Play();
  void Pause();
  void TogglePause();
  // Kills the tween; with `complete`, first jumps to its end and runs its completion callback.
  void Kill(bool complete = false);
  // Jumps to the end (an endless tween: the end of the current loop) and completes.
  void Complete();
  // Back to the start values and paused; the delay will run again.
  void Rewind();
  // Rewind and play.
  void Restart();
  // Jumps to `elapsed` seconds (after the delay, loops included).
  void Goto(float elapsed, bool andPlay = false);

  bool operator==(const Tween&) const = default;

 protected:
  friend class TweenSystem;
  Tween(std::uint32_t system, std::uint32_t slot, std::uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}
  TweenSystem* system() const;
  // Runs f on the record when the handle is live.
  template <class F>
  Tween& Edit(F&& f);

  std::uint32_t system_ = 0;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, delay, ease, update type
// apply to the whole). Its default ease is Linear. Tweens placed in a sequence belong to it: their
// own update type and pause state no longer matter, and they are killed with it.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the current end of the sequence.
  Sequence& Append(Tween tween);
  // At the start time of the item added last.
  Sequence& Join(Tween tween);
  // At `atTime` seconds from the sequence's start.
  Sequence& Insert(float atTime, Tween tween);
  Sequence& AppendInterval(float seconds);
  // Shifts everything later by `seconds`.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

 private:
  friend class TweenSystem;
  using Tween::Tween;
};

// ---- Factories (on the world that owns the transform; value tweens on World::Current()) ----
Tween TweenPosition(Transform& transform, Vec3 to, float duration);
Tween TweenLocalPosition(Transform& transform, Vec3 to, float duration);
Tween TweenPositionY(Transform& transform, float y, float duration);
Tween TweenLocalPositionY(Transform& transform, float y, float duration);
// Euler degrees.
Tween TweenRotation(Transform& transform, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotation(Transform& transform, Vec3 euler, float duration,
                         RotateMode mode = RotateMode::Fast);
// Quaternions: the shortest arc.
Tween TweenRotation(Transform& transform, Quat to, float duration);
Tween TweenLocalRotation(Transform& transform, Quat to, float duration);
// Local scale.
Tween TweenScale(Transform& transform, Vec3 to, float duration);
Tween TweenScale(Transform& transform, float uniform, float duration);
// Any value behind a getter and a setter (opacity, fill, field of view, animator speed...). With a
// `link`, the tween dies with that object: pass the owner whenever the getter or setter reach into a
// component, or the tween would call them after the component is gone.
Tween TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                 const Object* link = nullptr);
Tween TweenVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration,
                const Object* link = nullptr);
// Shakes the local position around where it is when the shake starts and ends back there: `vibrato`
// shakes, each at most `strength` from the start, each turned away from the last by up to
// `randomness` degrees; `snapping` rounds to whole units; `fadeOut` makes each shake weaker than the
// one before. Its ease is Linear. The directions come from the system's seeded generator.
Tween ShakePosition(Transform& transform, float duration, float strength = 1, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
Sequence NewSequence();

// Kills every top-level tween bound or linked to the object (tweens inside sequences belong to the
// sequence). Returns how many were killed.
int KillTweensOf(const Transform& transform, bool complete = false);
int KillTweensOf(const Object& object, bool complete = false);
int CountTweensOf(const Transform& transform);
int CountTweensOf(const Object& object);

}  // namespace engine
