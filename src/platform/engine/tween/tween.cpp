/*
 * Turns lightweight tween handles into reads and edits of records held by a TweenSystem. A handle
 * carries the system's serial, so a call first looks the system up, then resolves the handle to
 * its record; if either step fails, settings do nothing and queries return false or zero. The
 * factories at the end create the records, taking the system from the transform's own world or,
 * for getter and setter tweens and sequences, from the current world. Sequence methods edit the
 * timeline of their own record and leave placing child tweens to the system's Nest.
 */
#include "platform/engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/tween/tween_record.h"
#include "platform/engine/tween/tween_system.h"

namespace engine {

namespace tween_detail {
// Lookup goes by serial rather than by a stored pointer, so the result has to be tested for null
// before use.
TweenSystem* FindSystem(std::uint32_t serial);
}

using tween_detail::Kind;
using tween_detail::kNoParent;
using tween_detail::Prop;

// ---------------------------------------------------------------- handle queries

TweenSystem* Tween::system() const {
  return tween_detail::FindSystem(system_);
}

// Paused and completed tweens count as active too, for as long as their record still resolves.
bool Tween::isActive() const {
  TweenSystem* s = system();
  return s && s->Resolve(*this);
}

bool Tween::isPlaying() const {
  TweenSystem* s = system();
  const auto* r = s ? s->Resolve(*this) : nullptr;
  return r && !r->paused && !r->complete;
}

// False also when the record is gone, so this alone cannot tell a tween that finished and was
// removed from one that is still running.
bool Tween::isComplete() const {
  TweenSystem* s = system();
  const auto* r = s ? s->Resolve(*this) : nullptr;
  return r && r->complete;
}

// Reads 0 until the record has been evaluated once, whatever its elapsed field holds by then.
float Tween::Elapsed() const {
  TweenSystem* s = system();
  const auto* r = s ? s->Resolve(*this) : nullptr;
  return r && r->evaluated ? static_cast<float>(r->elapsed) : 0.0f;
}

float Tween::Duration() const {
  TweenSystem* s = system();
  const auto* r = s ? s->Resolve(*this) : nullptr;
  return r ? static_cast<float>(r->duration) : 0.0f;
}

int Tween::CompletedLoops() const {
  TweenSystem* s = system();
  const auto* r = s ? s->Resolve(*this) : nullptr;
  return r ? r->completedLoops : 0;
}

// ---------------------------------------------------------------- settings

template <class F>
Tween& Tween::Edit(F&& f) {
  // The gate for every setting: `f` runs only with a live system and a resolved record. That is
  // why lambdas below can use a separately fetched `s` without testing it. Returning *this either
  // way keeps a call chain going on a dead handle.
  if (TweenSystem* s = system())
    if (auto* r = s->Resolve(*this)) f(*r);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  return Edit([&](auto& r) { r.ease = ease; });
}

Tween& Tween::SetDelay(float seconds) {
  return Edit([&](auto& r) {
    // A tween inside a sequence keeps its delay unchanged; on a top-level one a negative delay
    // becomes 0.
    if (r.parent == kNoParent) r.delay = std::max(0.0f, seconds);
  });
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  return Edit([&](auto& r) {
    if (r.parent != kNoParent) return;
    // Zero loops is stored as 1, while negative counts pass through unchanged: SetLoops(0) stores
    // 1 and SetLoops(-1) stores -1.
    r.loops = loops == 0 ? 1 : loops;
    r.loopType = type;
  });
}

Tween& Tween::SetUpdate(UpdateType type) {
  return Edit([&](auto& r) { r.update = type; });
}

Tween& Tween::SetUpdate(bool realTime) {
  return SetUpdate(realTime ? UpdateType::Unscaled : UpdateType::Normal);
}

Tween& Tween::SetAutoKill(bool autoKill) {
  return Edit([&](auto& r) { r.autoKill = autoKill; });
}

Tween& Tween::SetRelative(bool relative) {
  return Edit([&](auto& r) {
    // Has no effect once the start has been captured, so it must come earlier in the chain than a
    // From() that captures.
    if (!r.captured) r.relative = relative;
  });
}

Tween& Tween::SetLink(const Object& object) {
  return Edit([&](auto& r) {
    r.link = object.handle();
    r.hasLink = true;
  });
}

Tween& Tween::From() {
  TweenSystem* s = system();
  return Edit([&](TweenSystem::Record& r) {
    // Swapping makes sense only before the start is captured, and only for a value tween that
    // drives a known property.
    if (r.captured || r.kind != Kind::Value || r.prop == Prop::None) return;
    if (r.rotateMode == RotateMode::WorldAxisAdd || r.rotateMode == RotateMode::LocalAxisAdd) {
      Log::Warning("tween: From() does not apply to an added rotation");
      return;
    }
    // Has to come before the capture and the write below, which both work on the tween's target.
    if (!s->LinkAlive(r)) return;
    s->CaptureStart(r);
    // With a captured start of 2 and an end of 10, the swap makes the tween run from 10 to 2.
    // Vector and quaternion forms are swapped together so they stay in step.
    std::swap(r.startV, r.endV);
    std::swap(r.startQ, r.endQ);
    // For Euler properties the new start quaternion is rebuilt from the swapped angles, so both
    // forms describe the same rotation.
    if (r.prop == Prop::Euler || r.prop == Prop::LocalEuler) r.startQ = Euler(r.startV);
    s->ApplyValue(r, 0);
  });
}

Tween& Tween::From(Vec3 value) {
  TweenSystem* s = system();
  return Edit([&](TweenSystem::Record& r) {
    if (r.captured || r.kind != Kind::Value || r.prop == Prop::None) return;
    if (r.rotateMode == RotateMode::WorldAxisAdd || r.rotateMode == RotateMode::LocalAxisAdd) {
      Log::Warning("tween: From() does not apply to an added rotation");
      return;
    }
    if (!s->LinkAlive(r)) return;
    // Unlike From() without a value, this does not capture here; the flag and the value stay on
    // the record after the temporary edits below are undone.
    r.fromSet = true;
    r.fromV = value;
    // Show the start value at once, as a designer expects from a "from" tween.
    r.startV = value;
    r.startQ = Euler(value);
    // The end is made equal to the start for one ApplyValue call, so a blend between the two can
    // only give `value`. For a start of 5 and an end of 8, both are 5 during the call and the end
    // is 8 again afterwards.
    const Vec3 end = r.endV;
    const Quat endQ = r.endQ;
    r.endV = value;
    r.endQ = r.startQ;
    s->ApplyValue(r, 0);
    r.endV = end;
    r.endQ = endQ;
  });
}

Tween& Tween::From(float value) {
  // The number travels in x, with y and z at 0: From(2) passes (2, 0, 0).
  return From(Vec3(value, 0, 0));
}

// ---------------------------------------------------------------- callbacks

Tween& Tween::OnStart(std::function<void()> fn) {
  // Each callback setter replaces the one set before it; on a handle that no longer resolves, `fn`
  // is simply dropped.
  return Edit([&](auto& r) { r.onStart = std::move(fn); });
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  return Edit([&](auto& r) { r.onUpdate = std::move(fn); });
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  return Edit([&](auto& r) { r.onStepComplete = std::move(fn); });
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  return Edit([&](auto& r) { r.onComplete = std::move(fn); });
}
Tween& Tween::OnKill(std::function<void()> fn) {
  return Edit([&](auto& r) { r.onKill = std::move(fn); });
}

// ---------------------------------------------------------------- control
// Tweens inside a sequence are driven by it; the control calls below only act on top-level ones.

void Tween::Play() {
  // Play, Pause and TogglePause change only the paused flag; elapsed time and loop counts stay as
  // they are.
  Edit([&](auto& r) { r.paused = false; });
}

void Tween::Pause() {
  Edit([&](auto& r) { r.paused = true; });
}

void Tween::TogglePause() {
  Edit([&](auto& r) { r.paused = !r.paused; });
}

void Tween::Kill(bool complete) {
  TweenSystem* s = system();
  Edit([&](TweenSystem::Record& r) {
    if (r.parent != kNoParent) return;
    // The record may be killed, or reused for another tween, by the time CompleteRecord returns.
    // Comparing the generation afterwards keeps the kill from hitting a different tween.
    const std::uint32_t gen = r.generation;
    if (complete) s->CompleteRecord(r);
    if (r.alive && r.generation == gen) s->KillRecord(r, false);
  });
}

void Tween::Complete() {
  TweenSystem* s = system();
  Edit([&](TweenSystem::Record& r) { s->CompleteRecord(r); });
}

void Tween::Rewind() {
  TweenSystem* s = system();
  Edit([&](TweenSystem::Record& r) {
    if (r.parent == kNoParent) s->RewindRecord(r);
  });
}

void Tween::Restart() {
  TweenSystem* s = system();
  Edit([&](TweenSystem::Record& r) {
    if (r.parent != kNoParent) return;
    // The same as Rewind, except that the paused flag is cleared as well, so a paused tween runs
    // again.
    s->RewindRecord(r);
    r.paused = false;
  });
}

void Tween::Goto(float elapsed, bool andPlay) {
  TweenSystem* s = system();
  Edit([&](TweenSystem::Record& r) {
    if (r.parent != kNoParent) return;
    // A tween whose linked object is gone is killed instead of moved, before Startup or MoveTo can
    // work on it.
    if (!s->LinkAlive(r)) {
      s->KillRecord(r, true);
      return;
    }
    const std::uint32_t gen = r.generation;
    if (!r.started) {
      s->Startup(r);
      // Startup may end the tween, so the record is checked again before anything more is written
      // to it.
      if (!r.alive || r.generation != gen) return;
    }
    // The delay counts as fully served, so `elapsed` excludes it: with a delay of 2, Goto(0.5)
    // moves to 0.5, not into the waiting time.
    r.delayElapsed = r.delay;
    r.paused = !andPlay;
    // Read before MoveTo, which may change it. Finish then runs only when this jump reaches the
    // end, not when an already complete tween is moved there again.
    const bool wasComplete = r.complete;
    if (s->MoveTo(r, std::max(0.0f, elapsed)) && !wasComplete && r.alive && r.generation == gen) s->Finish(r);
  });
}

// ---------------------------------------------------------------- sequences

namespace {
bool CanNest(TweenSystem* s, const Tween& seq, const Tween& tween) {
  // Refuses an empty handle and a sequence nested directly in itself; the caller's chain then
  // continues unchanged.
  return s && tween && !(tween == seq);
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
  TweenSystem* s = system();
  if (CanNest(s, *this, tween)) s->Nest(*this, tween, -1, false);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  TweenSystem* s = system();
  if (CanNest(s, *this, tween)) s->Nest(*this, tween, 0, true);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
  TweenSystem* s = system();
  // Clamping keeps a negative time from being taken for the -1 that Append passes: Insert(-3,
  // tween) places the tween at 0.
  if (CanNest(s, *this, tween)) s->Nest(*this, tween, std::max(0.0f, atTime), false);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Edit([&](TweenSystem::Record& r) {
    if (r.kind != Kind::Sequence) return;
    // The old end is recorded before the duration grows: with a duration of 3, an interval of 2
    // leaves lastAddedAt at 3 and the duration at 5.
    r.lastAddedAt = r.duration;
    r.duration += std::max(0.0f, seconds);
  });
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  const double shift = std::max(0.0f, seconds);
  Edit([&](TweenSystem::Record& r) {
    if (r.kind != Kind::Sequence) return;
    // Everything already on the timeline moves by the same amount, so gaps and callback order
    // hold: callbacks at 1 and 4 shifted by 2 land at 3 and 6.
    for (auto& ch : r.children) {
      ch.at += shift;
      ch.start += shift;
    }
    for (auto& cb : r.callbacks) cb.at += shift;
    r.lastAddedAt += shift;
    r.duration += shift;
  });
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  Edit([&](TweenSystem::Record& r) {
    if (r.kind != Kind::Sequence) return;
    const double at = r.duration;
    // upper_bound finds the place after entries with an equal time, so the list stays sorted and
    // callbacks sharing a time keep the order they were added in.
    auto pos = std::upper_bound(r.callbacks.begin(), r.callbacks.end(), at,
                                [](double v, const auto& cb) { return v < cb.at; });
    r.callbacks.insert(pos, {at, std::move(fn)});
    r.lastAddedAt = at;
  });
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  Edit([&](TweenSystem::Record& r) {
    if (r.kind != Kind::Sequence) return;
    const double at = std::max(0.0f, atTime);
    auto pos = std::upper_bound(r.callbacks.begin(), r.callbacks.end(), at,
                                [](double v, const auto& cb) { return v < cb.at; });
    r.callbacks.insert(pos, {at, std::move(fn)});
    // A callback past the end lengthens the sequence: at 5 in a sequence of 2, the duration
    // becomes 5. Unlike AppendCallback, lastAddedAt is left alone.
    r.duration = std::max(r.duration, at);
  });
  return *this;
}

// ---------------------------------------------------------------- factories

Tween TweenPosition(Transform& t, Vec3 to, float duration) {
  // The system comes from the transform's own world, so this works even when another world is
  // current. The last argument selects local space when true.
  return TweenSystem::Of(t.gameObject().world()).Position(t, to, duration, false);
}
Tween TweenLocalPosition(Transform& t, Vec3 to, float duration) {
  return TweenSystem::Of(t.gameObject().world()).Position(t, to, duration, true);
}
Tween TweenPositionY(Transform& t, float y, float duration) {
  return TweenSystem::Of(t.gameObject().world()).PositionY(t, y, duration, false);
}
Tween TweenLocalPositionY(Transform& t, float y, float duration) {
  return TweenSystem::Of(t.gameObject().world()).PositionY(t, y, duration, true);
}
Tween TweenRotation(Transform& t, Vec3 euler, float duration, RotateMode mode) {
  return TweenSystem::Of(t.gameObject().world()).Rotation(t, euler, duration, mode, false);
}
Tween TweenLocalRotation(Transform& t, Vec3 euler, float duration, RotateMode mode) {
  return TweenSystem::Of(t.gameObject().world()).Rotation(t, euler, duration, mode, true);
}
Tween TweenRotation(Transform& t, Quat to, float duration) {
  return TweenSystem::Of(t.gameObject().world()).Rotation(t, to, duration, false);
}
Tween TweenLocalRotation(Transform& t, Quat to, float duration) {
  return TweenSystem::Of(t.gameObject().world()).Rotation(t, to, duration, true);
}
Tween TweenScale(Transform& t, Vec3 to, float duration) {
  return TweenSystem::Of(t.gameObject().world()).Scale(t, to, duration);
}
Tween TweenScale(Transform& t, float uniform, float duration) {
  return TweenScale(t, Vec3(uniform), duration);
}

namespace {
TweenSystem* CurrentSystem() {
  // A getter and setter name no object whose world could be used, so the current world is
  // required. Without one the callers return an empty handle.
  if (!World::HasCurrent()) {
    Log::Error("tween: no world to tween in");
    return nullptr;
  }
  return &TweenSystem::Of(World::Current());
}
}  // namespace

Tween TweenFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                 const Object* link) {
  TweenSystem* s = CurrentSystem();
  return s ? s->Float(std::move(getter), std::move(setter), to, duration, link) : Tween();
}

Tween TweenVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration,
                const Object* link) {
  TweenSystem* s = CurrentSystem();
  return s ? s->Vector(std::move(getter), std::move(setter), to, duration, link) : Tween();
}

Tween ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  return TweenSystem::Of(t.gameObject().world())
      .Shake(t, duration, strength, vibrato, randomness, snapping, fadeOut);
}

Sequence NewSequence() {
  TweenSystem* s = CurrentSystem();
  return s ? s->NewSequence() : Sequence();
}

int KillTweensOf(const Transform& t, bool complete) {
  // Forwards to the game object, so it is the game object's handle, not the transform's, that
  // tweens are matched against.
  return KillTweensOf(t.gameObject(), complete);
}

namespace {
// The tween system of the world the object lives in.
TweenSystem* SystemOf(const Object& object) {
  // Objects that are neither game objects nor components fall back to the current world. The
  // result can be null, in which case the callers report 0 tweens.
  if (auto* go = dynamic_cast<const GameObject*>(&object)) return go->world().GetSystem<TweenSystem>();
  if (auto* c = dynamic_cast<const Component*>(&object)) return c->world().GetSystem<TweenSystem>();
  return World::HasCurrent() ? World::Current().GetSystem<TweenSystem>() : nullptr;
}
}  // namespace

int KillTweensOf(const Object& object, bool complete) {
  TweenSystem* s = SystemOf(object);
  return s ? s->KillTweensOf(object.handle(), complete) : 0;
}

int CountTweensOf(const Transform& t) {
  return CountTweensOf(t.gameObject());
}

int CountTweensOf(const Object& object) {
  TweenSystem* s = SystemOf(object);
  return s ? s->CountTweensOf(object.handle()) : 0;
}

}  // namespace engine
