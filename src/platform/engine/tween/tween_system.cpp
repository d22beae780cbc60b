/*
 * Advances pooled tween records through time and writes the interpolated values to transforms or
 * setters. A factory allocates a record and returns a handle of system serial, slot and
 * generation. A frame or physics pass sweeps dead records, then Tick spends the delay, takes start
 * values and hands an absolute time to MoveTo, which finds the loop, applies the value and fires
 * callbacks. Records inside a sequence are skipped by the passes and moved by their parent through
 * SequenceSegment and ApplyChild. User callbacks can kill or rewind the record being processed, so
 * aliveness and generation are checked again after they run.
 */
#include "platform/engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/tween/tween_record.h"

// Sections: registry | pool | factories | ticking | evaluation | sequences | control

namespace engine {

using tween_detail::kEps;
using tween_detail::Kind;
using tween_detail::kNoParent;
using tween_detail::Prop;

namespace tween_detail {

// The system pointer is not owned: the TweenSystem constructor adds the entry and the destructor
// removes it.
struct RegistryEntry {
  std::uint32_t serial;
  TweenSystem* system;
};

// Handles name their system by serial, so a handle kept past its world (a static field of a
// gameplay class, say) tests false instead of reaching freed memory.
std::vector<RegistryEntry>& Registry() {
  // A function-local static is built on first use, so it exists even when a system is created
  // during static initialization.
  static std::vector<RegistryEntry> entries;
  return entries;
}
// Starts at 1 because serial 0 is what a default-constructed handle carries, and FindSystem
// answers null for it.
std::uint32_t gNextSerial = 1;

TweenSystem* FindSystem(std::uint32_t serial) {
  if (serial == 0) return nullptr;
  for (const RegistryEntry& e : Registry())
    if (e.serial == serial) return e.system;
  return nullptr;
}

}  // namespace tween_detail

namespace {

using Record = TweenSystem::Record;

// Runs a stored callback without letting it destroy itself mid-call: it is moved out for the call
// and put back unless the tween was killed or the callback replaced. False when the tween died.
bool Fire(Record& r, std::function<void()> Record::*member) {
  if (!(r.*member)) return r.alive;
  const std::uint32_t gen = r.generation;
  std::function<void()> fn = std::move(r.*member);
  r.*member = nullptr;
  fn();
  // The generation is compared as well as the alive flag, since a kill bumps it and the slot may
  // later hold a different tween.
  const bool same = r.alive && r.generation == gen;
  if (same && !(r.*member)) r.*member = std::move(fn);
  return same;
}

// The factor is not clamped, so easing curves that overshoot 0..1 carry the value past its ends.
Vec3 Mix(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

// The zero-length test comes first, so an endless tween of no length totals 0 rather than
// infinity. Otherwise 2 seconds with 3 loops gives 6, and a loop count of 0 counts as one loop.
double TotalDuration(const Record& r) {
  if (r.duration <= 0) return 0;
  if (r.loops < 0) return std::numeric_limits<double>::infinity();
  return r.duration * std::max(1, r.loops);
}

// Loop index and time inside that loop (yoyo not applied) at `elapsed`.
void LoopPosition(const Record& r, double elapsed, std::int64_t& loop, double& local) {
  // Needs a duration above zero, because it divides by it. With 2 seconds and 3 loops, elapsed 5
  // gives loop 2 at local 1, while elapsed 6 gives loop 2 at local 2: the final end belongs to the
  // last loop, not to a fourth one.
  const double dur = r.duration;
  const double total = TotalDuration(r);
  if (r.loops >= 0 && elapsed >= total - kEps) {
    loop = std::max(1, r.loops) - 1;
    local = dur;
    return;
  }
  // The tolerance moves a time just short of a boundary into the next loop. The remainder may then
  // be slightly negative, which the clamp turns into 0.
  loop = static_cast<std::int64_t>(std::floor((elapsed + kEps) / dur));
  local = std::clamp(elapsed - static_cast<double>(loop) * dur, 0.0, dur);
}

// Odd loops run backwards under Yoyo: with a duration of 2, loop 1 at local 0.5 reads the value at
// 1.5.
double Mirror(const Record& r, std::int64_t loop, double local) {
  return (r.loopType == LoopType::Yoyo && (loop & 1)) ? r.duration - local : local;
}

// Result lies above -180 and up to and including 180: 350 becomes -10, -270 becomes 90, and -180
// becomes 180, so an exact half turn is positive.
float WrapDelta(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace

// ---------------------------------------------------------------- registry

TweenSystem::TweenSystem() : serial_(tween_detail::gNextSerial++) {
  tween_detail::Registry().push_back({serial_, this});
}

TweenSystem::~TweenSystem() {
  auto& reg = tween_detail::Registry();
  std::erase_if(reg, [&](const tween_detail::RegistryEntry& e) { return e.system == this; });
}

// Creates the system on first request, so a world needs no setup before its first tween.
TweenSystem& TweenSystem::Of(World& world) {
  if (TweenSystem* s = world.GetSystem<TweenSystem>()) return *s;
  return world.AddSystem<TweenSystem>();
}

// ---------------------------------------------------------------- pool

Record& TweenSystem::Allocate(std::uint32_t& slot) {
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(records_.size());
    // Records live behind unique_ptr, so a Record reference held across a callback stays valid
    // when that callback creates tweens and this vector grows.
    records_.push_back(std::make_unique<Record>());
  }
  Record& r = *records_[slot];
  // Reset leaves the generation alone, so handles to the slot's previous tween keep failing to
  // resolve.
  r.Reset();
  r.slot = slot;
  r.alive = true;
  active_.push_back(slot);
  return r;
}

Tween TweenSystem::HandleOf(std::uint32_t slot) const {
  return Tween(serial_, slot, records_[slot]->generation);
}

// A handle resolves when it names this system, its slot exists, and the record is alive with the
// same generation. A stale handle gives null, even if its slot has been reused.
Record* TweenSystem::Resolve(const Tween& t) {
  if (t.system_ != serial_ || t.slot_ >= records_.size()) return nullptr;
  Record& r = *records_[t.slot_];
  return r.alive && r.generation == t.generation_ ? &r : nullptr;
}

const Record* TweenSystem::Resolve(const Tween& t) const {
  return const_cast<TweenSystem*>(this)->Resolve(t);
}

// Hands the vectors to shared spare lists, so their capacity can serve whichever slot next becomes
// a sequence or a shake instead of sitting in a record that may be reused as a plain value tween.
void TweenSystem::Recycle(Record& r) {
  if (r.children.capacity()) {
    r.children.clear();
    spareChildren_.push_back(std::move(r.children));
    r.children = {};
  }
  if (r.callbacks.capacity()) {
    r.callbacks.clear();
    spareCallbacks_.push_back(std::move(r.callbacks));
    r.callbacks = {};
  }
  if (r.shakePoints.capacity()) {
    r.shakePoints.clear();
    spareShakePoints_.push_back(std::move(r.shakePoints));
    r.shakePoints = {};
  }
}

// Call after setting the kind, which decides the buffers to take. A vector that already has
// capacity is left as it is.
void TweenSystem::TakeSpareBuffers(Record& r) {
  if (r.kind == Kind::Sequence) {
    if (r.children.capacity() == 0 && !spareChildren_.empty()) {
      r.children = std::move(spareChildren_.back());
      spareChildren_.pop_back();
    }
    if (r.callbacks.capacity() == 0 && !spareCallbacks_.empty()) {
      r.callbacks = std::move(spareCallbacks_.back());
      spareCallbacks_.pop_back();
    }
  } else if (r.kind == Kind::Shake && r.shakePoints.capacity() == 0 && !spareShakePoints_.empty()) {
    r.shakePoints = std::move(spareShakePoints_.back());
    spareShakePoints_.pop_back();
  }
}

// Slots become reusable here and not at the kill, so a record killed during a pass cannot turn
// into another tween while the pass still indexes it. Dead slots leave the active list in the same
// call, before they can be allocated again, which keeps a slot from being listed twice. Nested
// tweens leave it too, since their sequence moves them.
void TweenSystem::Sweep() {
  for (std::uint32_t slot : dying_) {
    Recycle(*records_[slot]);
    free_.push_back(slot);
  }
  dying_.clear();
  std::erase_if(active_, [&](std::uint32_t slot) {
    const Record& r = *records_[slot];
    return !r.alive || r.parent != kNoParent;
  });
}

double TweenSystem::NextRandom() {
  // splitmix64: small, fast and the same on every platform.
  std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53: the result is
  // at least 0 and below 1.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// ---------------------------------------------------------------- factories

Record* TweenSystem::BindTransform(Transform& t, std::uint32_t& slot) {
  Record& r = Allocate(slot);
  r.transform = &t;
  // The raw transform pointer is usable just as long as this handle resolves; LinkAlive tests it
  // before the pointer is used.
  r.target = t.gameObject().handle();
  r.hasTarget = true;
  return &r;
}

Tween TweenSystem::Position(Transform& t, Vec3 to, float duration, bool local) {
  std::uint32_t slot;
  Record& r = *BindTransform(t, slot);
  r.prop = local ? Prop::LocalPosition : Prop::Position;
  r.endV = to;
  r.duration = std::max(0.0f, duration);
  return HandleOf(slot);
}

Tween TweenSystem::PositionY(Transform& t, float y, float duration, bool local) {
  std::uint32_t slot;
  Record& r = *BindTransform(t, slot);
  r.prop = local ? Prop::LocalPositionY : Prop::PositionY;
  // The single y value travels in the x component of the vectors; CaptureStart and ApplyValue read
  // it from there.
  r.endV = Vec3(y, 0, 0);
  r.duration = std::max(0.0f, duration);
  return HandleOf(slot);
}

Tween TweenSystem::Rotation(Transform& t, Vec3 euler, float duration, RotateMode mode, bool local) {
  std::uint32_t slot;
  Record& r = *BindTransform(t, slot);
  r.prop = local ? Prop::LocalEuler : Prop::Euler;
  r.rotateMode = mode;
  // Stored as given: the short way round depends on the start angles, which are not known until
  // CaptureStart.
  r.endV = euler;
  r.duration = std::max(0.0f, duration);
  return HandleOf(slot);
}

Tween TweenSystem::Rotation(Transform& t, Quat to, float duration, bool local) {
  std::uint32_t slot;
  Record& r = *BindTransform(t, slot);
  r.prop = local ? Prop::LocalQuaternion : Prop::Quaternion;
  r.endQ = glm::normalize(to);
  r.duration = std::max(0.0f, duration);
  return HandleOf(slot);
}

Tween TweenSystem::Scale(Transform& t, Vec3 to, float duration) {
  std::uint32_t slot;
  Record& r = *BindTransform(t, slot);
  r.prop = Prop::Scale;
  r.endV = to;
  r.duration = std::max(0.0f, duration);
  return HandleOf(slot);
}

Tween TweenSystem::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                         float duration, const Object* link) {
  std::uint32_t slot;
  Record& r = Allocate(slot);
  r.prop = Prop::Float;
  r.getF = std::move(getter);
  r.setF = std::move(setter);
  r.endV = Vec3(to, 0, 0);
  r.duration = std::max(0.0f, duration);
  if (link) {
    r.link = link->handle();
    r.hasLink = true;
  }
  return HandleOf(slot);
}

Tween TweenSystem::Vector(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                          float duration, const Object* link) {
  std::uint32_t slot;
  Record& r = Allocate(slot);
  r.prop = Prop::Vector;
  r.getV = std::move(getter);
  r.setV = std::move(setter);
  r.endV = to;
  r.duration = std::max(0.0f, duration);
  if (link) {
    r.link = link->handle();
    r.hasLink = true;
  }
  return HandleOf(slot);
}

Tween TweenSystem::Shake(Transform& t, float duration, float strength, int vibrato, float randomness,
                         bool snapping, bool fadeOut) {
  std::uint32_t slot;
  Record& r = *BindTransform(t, slot);
  r.kind = Kind::Shake;
  r.prop = Prop::LocalPosition;
  r.ease = Ease::Linear;
  r.duration = std::max(0.0f, duration);
  r.strength = std::max(0.0f, strength);
  // At least one shake, because CaptureStart divides by this count when fading.
  r.vibrato = std::max(1, vibrato);
  r.randomness = std::clamp(randomness, 0.0f, 180.0f);
  r.snapping = snapping;
  r.fadeOut = fadeOut;
  TakeSpareBuffers(r);
  return HandleOf(slot);
}

Sequence TweenSystem::NewSequence() {
  std::uint32_t slot;
  Record& r = Allocate(slot);
  r.kind = Kind::Sequence;
  r.ease = Ease::Linear;
  TakeSpareBuffers(r);
  return Sequence(serial_, slot, r.generation);
}

// ---------------------------------------------------------------- ticking

void TweenSystem::OnTweens(World& world) {
  Sweep();
  const double dt = world.time().deltaTime();
  const double realDt = world.time().unscaledDeltaTime();
  // Tweens made by callbacks during this pass wait for the next one.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = *records_[active_[i]];
    // The parent test is still needed after Sweep: a callback earlier in this pass may have placed
    // the tween in a sequence, which now moves it.
    if (!r.alive || r.parent != kNoParent || r.update == UpdateType::Fixed) continue;
    Tick(r, r.update == UpdateType::Unscaled ? realDt : dt);
  }
}

// The same pass for Fixed tweens, run with the step length instead of the frame time.
void TweenSystem::OnPhysicsStep(World&, float dt) {
  Sweep();
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = *records_[active_[i]];
    if (!r.alive || r.parent != kNoParent || r.update != UpdateType::Fixed) continue;
    Tick(r, dt);
  }
}

bool TweenSystem::LinkAlive(const Record& r) const {
  if (r.hasTarget && !detail::ResolveHandle(r.target)) return false;
  if (r.hasLink && !detail::ResolveHandle(r.link)) return false;
  return true;
}

void TweenSystem::Tick(Record& r, double dt) {
  if (r.paused || r.complete) return;
  if (!LinkAlive(r)) {
    // Silent, so onKill does not run for a target that has gone away.
    KillRecord(r, true);
    return;
  }
  if (r.delayElapsed < r.delay) {
    r.delayElapsed += dt;
    if (r.delayElapsed + kEps < r.delay) return;
    // Time left over from the delay goes into the tween, so its timing does not depend on the
    // frame rate. With a delay of 0.5, 0.48 already waited and a step of 0.05, the tween moves by
    // 0.03 at once.
    dt = std::max(0.0, r.delayElapsed - r.delay);
    r.delayElapsed = r.delay;
  }
  const std::uint32_t gen = r.generation;
  if (!r.started) {
    Startup(r);
    // OnStart may have killed or paused the tween; in either case this step moves nothing.
    if (!r.alive || r.generation != gen || r.paused) return;
  }
  const double from = r.evaluated ? r.elapsed : 0;
  if (MoveTo(r, from + dt) && r.alive && r.generation == gen) Finish(r);
}

void TweenSystem::Startup(Record& r) {
  // Set before the callback runs, so completing the tween from inside OnStart does not start it a
  // second time. RewindRecord leaves both flags set, so a replay keeps the first start values.
  r.started = true;
  if (!r.captured) CaptureStart(r);
  Fire(r, &Record::onStart);
}

void TweenSystem::CaptureStart(Record& r) {
  r.captured = true;
  Transform* t = r.transform;
  switch (r.prop) {
    case Prop::None:
      break;
    case Prop::Position:
      r.startV = t->position();
      break;
    case Prop::LocalPosition:
      r.startV = t->localPosition();
      break;
    case Prop::PositionY:
      r.startV = Vec3(t->position().y, 0, 0);
      break;
    case Prop::LocalPositionY:
      r.startV = Vec3(t->localPosition().y, 0, 0);
      break;
    case Prop::Euler:
    case Prop::LocalEuler: {
      const Quat q = r.prop == Prop::Euler ? t->rotation() : t->localRotation();
      // Both forms are kept: the axis-add modes turn from the quaternion, the other modes
      // interpolate the angles.
      r.startQ = q;
      r.startV = ToEuler(q);
      break;
    }
    case Prop::Quaternion:
      r.startQ = t->rotation();
      break;
    case Prop::LocalQuaternion:
      r.startQ = t->localRotation();
      break;
    case Prop::Scale:
      r.startV = t->localScale();
      break;
    case Prop::Float:
      r.startV = Vec3(r.getF ? r.getF() : 0.0f, 0, 0);
      break;
    case Prop::Vector:
      r.startV = r.getV ? r.getV() : Vec3(0);
      break;
  }
  if (r.fromSet) {
    // An explicit start overrides the value just read. Quaternion tweens take it as Euler angles
    // and convert it.
    r.startV = r.fromV;
    if (r.prop == Prop::Quaternion || r.prop == Prop::LocalQuaternion) r.startQ = Euler(r.fromV);
  }
  const bool axisAdd = r.rotateMode == RotateMode::WorldAxisAdd || r.rotateMode == RotateMode::LocalAxisAdd;
  if (r.prop == Prop::Quaternion || r.prop == Prop::LocalQuaternion) {
    // The start rotation applies first and the offset after it, so the offset turns about the
    // parent's axes.
    if (r.relative) r.endQ = glm::normalize(r.endQ * r.startQ);
  } else if ((r.prop == Prop::Euler || r.prop == Prop::LocalEuler) && axisAdd) {
    // endV stays the rotation to add.
  } else if (r.relative) {
    // The end becomes absolute here, so running this twice would add the offset twice; the
    // captured flag in Startup prevents that.
    r.endV = r.startV + r.endV;
  } else if ((r.prop == Prop::Euler || r.prop == Prop::LocalEuler) && r.rotateMode == RotateMode::Fast) {
    // From 350 to 10 the difference of -340 wraps to 20, so the end becomes 370 and the object
    // turns 20 degrees forward.
    r.endV = r.startV + Vec3(WrapDelta(r.endV.x - r.startV.x), WrapDelta(r.endV.y - r.startV.y),
                             WrapDelta(r.endV.z - r.startV.z));
  }

  if (r.kind == Kind::Shake) {
    // Each shake turns away from the one before, so the motion jitters instead of drifting.
    const int n = r.vibrato;
    // One zero offset at each end and the shakes between them, so the motion leaves from and
    // returns to the start position.
    r.shakePoints.resize(static_cast<std::size_t>(n) + 2);
    r.shakePoints[0] = Vec3(0);
    r.shakePoints[n + 1] = Vec3(0);
    // A uniform height and a uniform angle around it give directions spread evenly over the
    // sphere. The max guards the square root against rounding below zero.
    auto randomUnit = [&] {
      const double z = 2 * NextRandom() - 1;
      const double phi = 2 * 3.14159265358979323846 * NextRandom();
      const double s = std::sqrt(std::max(0.0, 1 - z * z));
      return Vec3(static_cast<float>(s * std::cos(phi)), static_cast<float>(s * std::sin(phi)),
                  static_cast<float>(z));
    };
    Vec3 dir = randomUnit();
    for (int i = 1; i <= n; ++i) {
      if (i > 1) {
        const Vec3 back = -dir;
        Vec3 axis = Normalize(glm::cross(back, randomUnit()));
        // A random direction parallel to `back` gives no usable axis. Up() serves instead, unless
        // `back` is itself nearly vertical, where Right() does.
        if (axis == Vec3(0)) axis = Normalize(glm::cross(back, std::abs(back.y) < 0.9f ? Up() : Right()));
        // Between minus and plus `randomness` degrees away from the exact opposite direction; with
        // 0 the shakes swing back and forth along one line.
        const float angle = static_cast<float>((2 * NextRandom() - 1) * r.randomness);
        dir = Normalize(AngleAxis(angle, axis) * back);
      }
      // With 10 shakes the first has full strength and the last a tenth of it.
      const float fade = r.fadeOut ? static_cast<float>(n - i + 1) / static_cast<float>(n) : 1.0f;
      r.shakePoints[i] = dir * (r.strength * fade);
    }
  }
}

// ---------------------------------------------------------------- evaluation

void TweenSystem::ApplyValue(Record& r, float e) {
  Transform* t = r.transform;
  switch (r.prop) {
    case Prop::None:
      break;
    case Prop::Position:
      t->SetPosition(Mix(r.startV, r.endV, e));
      break;
    case Prop::LocalPosition:
      t->SetLocalPosition(Mix(r.startV, r.endV, e));
      break;
    case Prop::PositionY: {
      // Reads the current position on each update and replaces y alone, so x and z changes made by
      // other code survive.
      Vec3 p = t->position();
      p.y = LerpUnclamped(r.startV.x, r.endV.x, e);
      t->SetPosition(p);
      break;
    }
    case Prop::LocalPositionY: {
      Vec3 p = t->localPosition();
      p.y = LerpUnclamped(r.startV.x, r.endV.x, e);
      t->SetLocalPosition(p);
      break;
    }
    case Prop::Euler:
    case Prop::LocalEuler: {
      Quat q;
      // Multiplying on the left turns about the parent's axes, on the right about the object's
      // own. The angles are scaled before conversion, so 720 degrees really makes two turns, which
      // interpolating between two quaternions could not express.
      if (r.rotateMode == RotateMode::WorldAxisAdd)
        q = Euler(r.endV * e) * r.startQ;
      else if (r.rotateMode == RotateMode::LocalAxisAdd)
        q = r.startQ * Euler(r.endV * e);
      else
        q = Euler(Mix(r.startV, r.endV, e));
      q = glm::normalize(q);
      if (r.prop == Prop::Euler)
        t->SetRotation(q);
      else
        t->SetLocalRotation(q);
      break;
    }
    case Prop::Quaternion:
    case Prop::LocalQuaternion: {
      // glm's slerp extrapolates past 0..1, which the overshooting curves need.
      const Quat q = glm::normalize(glm::slerp(r.startQ, r.endQ, e));
      if (r.prop == Prop::Quaternion)
        t->SetRotation(q);
      else
        t->SetLocalRotation(q);
      break;
    }
    case Prop::Scale:
      t->SetLocalScale(Mix(r.startV, r.endV, e));
      break;
    case Prop::Float:
      if (r.setF) r.setF(LerpUnclamped(r.startV.x, r.endV.x, e));
      break;
    case Prop::Vector:
      if (r.setV) r.setV(Mix(r.startV, r.endV, e));
      break;
  }
}

void TweenSystem::ApplyAt(Record& r, double local) {
  // A zero-length tween has no fraction to compute and goes straight to its end value.
  const float t = r.duration > 0 ? static_cast<float>(local / r.duration) : 1.0f;
  const float e = EaseValue(r.ease, t);
  if (r.kind != Kind::Shake) {
    ApplyValue(r, e);
    return;
  }
  Vec3 p = r.startV;
  // At or beyond either end the exact start position is written, with no offset and no snapping.
  if (e > 0 && e < 1 && r.shakePoints.size() >= 2) {
    const std::size_t segments = r.shakePoints.size() - 1;
    const float x = e * static_cast<float>(segments);
    // With 10 shakes there are 12 points and 11 segments: an eased value of 0.5 gives x = 5.5,
    // halfway between points 5 and 6. The min keeps k + 1 inside the array if x rounds up.
    const std::size_t k = std::min(static_cast<std::size_t>(x), segments - 1);
    p += Mix(r.shakePoints[k], r.shakePoints[k + 1], x - static_cast<float>(k));
    if (r.snapping) p = glm::round(p);
  }
  r.transform->SetLocalPosition(p);
}

// Moves to an absolute time, counted after the delay and across loops, and returns true if the
// tween is complete once its callbacks have run. False also covers a tween that died on the way,
// so callers must not take it to mean still playing.
bool TweenSystem::MoveTo(Record& r, double target) {
  const double dur = r.duration;
  const double total = TotalDuration(r);
  const bool endless = r.loops < 0 && dur > 0;
  const int loops = endless ? 0 : std::max(1, r.loops);
  target = std::clamp(target, 0.0, total);
  const double prev = r.evaluated ? r.elapsed : 0;
  // Stored before anything is applied, so callbacks see the new position and a rewind made by one
  // of them is not overwritten afterwards.
  r.elapsed = target;
  r.evaluated = true;
  const bool reachedEnd = !endless && target >= total - kEps;
  const std::uint32_t gen = r.generation;
  auto same = [&] { return r.alive && r.generation == gen; };

  std::int64_t loop = 0;
  double local = 0;
  if (dur <= 0) {
    // A negative `from` tells SequenceSegment that callbacks placed at time 0 are still due.
    if (r.kind == Kind::Sequence)
      SequenceSegment(r, r.seqFresh ? -1.0 : 0.0, 0.0, true);
    else
      ApplyAt(r, 0);
    r.seqFresh = false;
  } else {
    LoopPosition(r, target, loop, local);
    if (r.kind != Kind::Sequence) {
      // Plain values need just the final position, however many loops this move crossed; the loops
      // are counted below.
      ApplyAt(r, Mirror(r, loop, local));
    } else if (target + 1e-12 < prev) {
      // A jump backwards (Goto): straight to the place, no callbacks.
      const double m = Mirror(r, loop, local);
      SequenceSegment(r, r.seqTime, dur * EaseValue(r.ease, static_cast<float>(m / dur)), false);
    } else {
      double p = prev;
      // Walks the move loop by loop so that callbacks in crossed loops run. With a duration of 1
      // and Restart, going from 0.75 to 2.25 plays 0.75 to 1, then 0 to 1, then 0 to 0.25. The
      // guard bounds the loops handled in one call.
      for (int guard = 0; guard < 100000 && same(); ++guard) {
        std::int64_t k;
        double a;
        LoopPosition(r, p, k, a);
        const double loopStart = static_cast<double>(k) * dur;
        const double loopEnd = loopStart + dur;
        const double segEnd = std::min(target, loopEnd);
        const double b = std::clamp(segEnd - loopStart, 0.0, dur);
        const bool backwards = r.loopType == LoopType::Yoyo && (k & 1);
        const double ma = Mirror(r, k, a), mb = Mirror(r, k, b);
        // The ease bends the timeline's own clock, so children and callbacks are reached at eased
        // times.
        const double ea = dur * EaseValue(r.ease, static_cast<float>(ma / dur));
        const double eb = dur * EaseValue(r.ease, static_cast<float>(mb / dur));
        const bool fresh = r.seqFresh && !backwards;
        r.seqFresh = false;
        SequenceSegment(r, fresh ? -1.0 : ea, eb, !backwards);
        if (!same()) return false;
        const bool lastLoop = !endless && k >= loops - 1;
        if (segEnd >= loopEnd - kEps && !lastLoop) {
          if (r.loopType == LoopType::Restart) {
            // Takes the children back to their start values without callbacks, then marks the
            // callbacks at time 0 as due for the new loop.
            SequenceSegment(r, r.seqTime, 0.0, false);
            r.seqFresh = true;
          }
          p = loopEnd;
          // A move that lands on the boundary stops here; the next loop begins with the next move.
          if (loopEnd >= target - kEps) break;
          continue;
        }
        break;
      }
    }
  }
  if (!same()) return false;

  // The cap keeps the loop index of a very long endless run within an int.
  const int done = reachedEnd ? loops : static_cast<int>(std::min<std::int64_t>(loop, 1 << 30));
  const int steps = done - r.completedLoops;
  r.completedLoops = done;
  r.complete = reachedEnd;
  // A long step that crossed three loops fires three times. After a backward jump `steps` is
  // negative and nothing fires.
  for (int i = 0; i < steps && i < 1000; ++i)
    if (!Fire(r, &Record::onStepComplete)) return false;
  if (!Fire(r, &Record::onUpdate)) return false;
  // Read again rather than returning reachedEnd, because a callback may have rewound the tween.
  return r.complete;
}

void TweenSystem::Finish(Record& r) {
  if (!Fire(r, &Record::onComplete)) return;
  // A callback that rewound or restarted the tween keeps it.
  if (r.complete && r.autoKill) KillRecord(r, false);
}

// ---------------------------------------------------------------- sequences

void TweenSystem::SequenceSegment(Record& s, double from, double to, bool callbacks) {
  s.seqTime = to;
  const std::uint32_t gen = s.generation;
  auto same = [&] { return s.alive && s.generation == gen; };
  if (to + 1e-12 < from) {
    // Backwards: later tweens first, so earlier ones on the same value win.
    for (std::size_t k = s.children.size(); k-- > 0;) {
      Record& c = *records_[s.children[k].slot];
      // Children the sequence has not reached yet have no start values to return to.
      if (!c.alive || c.childDead || !c.started) continue;
      ApplyChild(s, k, to - s.children[k].start);
      if (!same()) return;
    }
    return;
  }
  // The start of the range is excluded and its end included, so a callback at 1.0 fires in the
  // move from 0.9 to 1.0 and not again from 1.0 to 1.1.
  auto callbackDue = [&](double at) { return (from < 0 || at > from + kEps) && at <= to + kEps; };
  std::size_t i = 0, ci = 0;
  while (same()) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nextChild = i < s.children.size() ? s.children[i].start : inf;
    const double nextCall = ci < s.callbacks.size() ? s.callbacks[ci].at : inf;
    if (nextChild > to + kEps && nextCall > to + kEps) break;
    // On a tie the callback runs before the tweens, so they take start values that include its
    // changes.
    if (nextCall <= nextChild) {
      if (callbacks && callbackDue(nextCall) && s.callbacks[ci].fn) {
        std::function<void()> fn = std::move(s.callbacks[ci].fn);
        s.callbacks[ci].fn = nullptr;
        fn();
        if (!same()) return;
        // Put back for later loops, unless the callback installed a replacement.
        if (ci < s.callbacks.size() && !s.callbacks[ci].fn) s.callbacks[ci].fn = std::move(fn);
      }
      ++ci;
      continue;
    }
    // Tweens that start together take their start values together, before any of them moves, so
    // several tweens of one shared value act as one.
    std::size_t j = i;
    while (j < s.children.size() && s.children[j].start == nextChild) ++j;
    for (std::size_t k = i; k < j; ++k) {
      Record& c = *records_[s.children[k].slot];
      if (!c.alive || c.childDead) continue;
      if (!LinkAlive(c)) {
        // A child whose target is gone is skipped from now on, while the rest of the sequence
        // plays on.
        c.childDead = true;
        continue;
      }
      if (!c.started) Startup(c);
      if (!same()) return;
    }
    // Earlier children are visited again on each forward move; ApplyChild drops those whose local
    // time has not changed.
    for (std::size_t k = i; k < j && k < s.children.size(); ++k) {
      Record& c = *records_[s.children[k].slot];
      if (!c.alive || c.childDead || !c.started) continue;
      ApplyChild(s, k, to - s.children[k].start);
      if (!same()) return;
    }
    i = j;
  }
}

void TweenSystem::ApplyChild(Record& s, std::size_t index, double local) {
  Child& ch = s.children[index];
  // A child starting at 1 with a span of 0.5 gets local time 1 when the sequence reaches 2,
  // clamped to 0.5, so it lands exactly on its end.
  local = std::clamp(local, 0.0, ch.span);
  // A finished child stops writing, which lets later tweens or other code take over the same
  // value. The initial -1 lets the first call through.
  if (ch.lastLocal >= 0 && std::abs(local - ch.lastLocal) < 1e-12) return;
  ch.lastLocal = local;
  Record& c = *records_[ch.slot];
  if (!LinkAlive(c)) {
    c.childDead = true;
    return;
  }
  const bool wasComplete = c.complete;
  // Fires on the change to complete, so a looping sequence fires it again after taking the child
  // back. Finish is not used: auto-kill would remove a child that the next loop needs.
  if (MoveTo(c, local) && !wasComplete) Fire(c, &Record::onComplete);
}

void TweenSystem::Nest(const Tween& seq, const Tween& tween, double at, bool join) {
  Record* s = Resolve(seq);
  Record* c = Resolve(tween);
  if (!s || !c || s->kind != Kind::Sequence) return;
  if (c->parent != kNoParent) {
    Log::Warning("tween: a tween can be placed in one sequence only");
    return;
  }
  if (c->started || c->evaluated) {
    Log::Warning("tween: a tween that already played cannot be placed in a sequence");
    return;
  }
  // Climbs from the sequence through its parents; finding the tween there would close a cycle and
  // make the recursive walks endless.
  for (Record* p = s;;) {
    if (p == c) return;  // a sequence inside itself
    if (p->parent == kNoParent) break;
    p = records_[p->parent].get();
  }
  // A negative time stands for the current end of the sequence.
  Add(*s, c->slot, at < 0 ? s->duration : at, join);
}

void TweenSystem::Add(Record& seq, std::uint32_t slot, double at, bool join) {
  Record& c = *records_[slot];
  if (c.loops < 0) {
    Log::Warning("tween: an endless tween cannot be placed in a sequence; it plays once there");
    // An infinite span would make the sequence's duration infinite.
    c.loops = 1;
  }
  c.parent = seq.slot;
  c.delayElapsed = 0;
  if (join) at = seq.lastAddedAt;
  at = std::max(0.0, at);
  // The child's delay becomes part of its place on the timeline. Placed at 2 with a delay of 0.5
  // and a length of 1, it starts at 2.5 and extends the sequence to 3.5.
  const double start = at + c.delay;
  const double span = TotalDuration(c);
  // Keeps the children sorted, as SequenceSegment requires, and puts equal starts in the order
  // they were added.
  auto pos = std::upper_bound(seq.children.begin(), seq.children.end(), start,
                              [](double v, const Child& ch) { return v < ch.start; });
  seq.children.insert(pos, Child{slot, at, start, span, -1});
  // The placement without the delay, so a joined tween lines up with where this one was placed,
  // not with its delayed start.
  seq.lastAddedAt = at;
  seq.duration = std::max(seq.duration, start + span);
}

// ---------------------------------------------------------------- control

void TweenSystem::KillRecord(Record& r, bool silent) {
  if (!r.alive) return;
  if (!silent) Fire(r, &Record::onKill);
  // The onKill callback ran on a live record and may itself have killed it; going on would queue
  // the slot twice.
  if (!r.alive) return;
  r.alive = false;
  ++r.generation;
  for (const Child& ch : r.children) KillRecord(*records_[ch.slot], silent);
  // Releases whatever the callbacks captured now, without waiting for the slot to be reused.
  r.ClearCallbacks();
  for (TimedCallback& cb : r.callbacks) cb.fn = nullptr;
  dying_.push_back(r.slot);
}

void TweenSystem::RewindRecord(Record& r) {
  // Without captured values there is nothing to restore, and a dead target must not be written to.
  if (r.captured && LinkAlive(r)) {
    if (r.kind == Kind::Sequence)
      SequenceSegment(r, r.seqTime, 0.0, false);
    else
      ApplyAt(r, 0);
  }
  r.elapsed = 0;
  r.evaluated = false;
  r.seqFresh = true;
  r.delayElapsed = 0;
  r.complete = false;
  r.completedLoops = 0;
  r.paused = true;
}

void TweenSystem::CompleteRecord(Record& r) {
  // A nested tween is left alone, since its position follows from the sequence's time.
  if (r.complete || r.parent != kNoParent) return;
  if (!LinkAlive(r)) {
    KillRecord(r, true);
    return;
  }
  const std::uint32_t gen = r.generation;
  if (!r.started) {
    Startup(r);
    if (!r.alive || r.generation != gen) return;
  }
  r.delayElapsed = r.delay;
  double end = TotalDuration(r);
  const bool endless = std::isinf(end);
  // With a duration of 2 and 5 seconds elapsed this gives 6, the end of the third loop. Endless
  // implies a duration above zero, so the division is valid.
  if (endless) end = (std::floor(r.elapsed / r.duration + kEps) + 1) * r.duration;
  MoveTo(r, end);
  if (!r.alive || r.generation != gen) return;
  // MoveTo does not mark an endless tween complete, so it is set here before Finish tests it.
  r.complete = true;
  Finish(r);
}

int TweenSystem::KillTweensOf(ObjectHandle target, bool complete) {
  int count = 0;
  // Tweens created by callbacks during the loop are appended beyond this count and survive.
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = *records_[active_[i]];
    if (!r.alive || r.parent != kNoParent) continue;
    if (!((r.hasTarget && r.target == target) || (r.hasLink && r.link == target))) continue;
    ++count;
    if (complete) CompleteRecord(r);
    // Does nothing if completing already killed the tween; it is needed when auto-kill is off or
    // the tween was complete before.
    KillRecord(r, false);
  }
  return count;
}

int TweenSystem::CountTweensOf(ObjectHandle target) const {
  int count = 0;
  for (std::uint32_t slot : active_) {
    const Record& r = *records_[slot];
    if (r.alive && r.parent == kNoParent &&
        ((r.hasTarget && r.target == target) || (r.hasLink && r.link == target)))
      ++count;
  }
  return count;
}

void TweenSystem::KillAll(bool complete) {
  const std::size_t n = active_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = *records_[active_[i]];
    if (!r.alive || r.parent != kNoParent) continue;
    if (complete) CompleteRecord(r);
    KillRecord(r, false);
  }
}

// Counts instead of returning the list's size, because killed and newly nested tweens stay listed
// until the next Sweep.
int TweenSystem::activeCount() const {
  int count = 0;
  for (std::uint32_t slot : active_) {
    const Record& r = *records_[slot];
    if (r.alive && r.parent == kNoParent) ++count;
  }
  return count;
}

}  // namespace engine
