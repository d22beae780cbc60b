// The tween engine of a world: owns the pooled tween records and advances them in the frame's tween
// phase (game-time and real-time tweens) and in every physics step (fixed-step tweens). Records are
// reused, so tweening in steady play allocates nothing once the pool has grown to its working size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/system.h"
#include "platform/engine/tween/tween.h"

namespace engine {

class World;

class TweenSystem final : public System {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The world's tween system, added on first use.
  static TweenSystem& Of(World& world);

  void OnTweens(World& world) override;
  void OnPhysicsStep(World& world, float dt) override;

  // Factories (see tween.h for the free-function forms).
  Tween Position(Transform& t, Vec3 to, float duration, bool local);
  Tween PositionY(Transform& t, float y, float duration, bool local);
  Tween Rotation(Transform& t, Vec3 euler, float duration, RotateMode mode, bool local);
  Tween Rotation(Transform& t, Quat to, float duration, bool local);
  Tween Scale(Transform& t, Vec3 to, float duration);
  Tween Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
              const Object* link);
  Tween Vector(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration,
               const Object* link);
  Tween Shake(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
              bool fadeOut);
  Sequence NewSequence();

  int KillTweensOf(ObjectHandle target, bool complete);
  int CountTweensOf(ObjectHandle target) const;
  void KillAll(bool complete = false);
  // Live top-level tweens (sequences count once).
  int activeCount() const;
  // Records in the pool, live or free (for benchmarks and leak checks).
  std::size_t poolSize() const { return records_.size(); }

  // Seeds the generator that shakes draw their directions from.
  void SetRandomSeed(std::uint64_t seed) { rng_ = seed ? seed : 1; }

  // Defined in tween_record.h, internal to the module.
  struct Record;
  struct Child;
  struct TimedCallback;

 private:
  friend class Tween;
  friend class Sequence;

  Record* Resolve(const Tween& t);
  const Record* Resolve(const Tween& t) const;
  Record& Allocate(std::uint32_t& slot);
  Tween HandleOf(std::uint32_t slot) const;
  Record* BindTransform(Transform& t, std::uint32_t& slot);

  void Tick(Record& r, double dt);
  void Startup(Record& r);
  void CaptureStart(Record& r);
  // Moves a record to `target` seconds after its delay; returns true when it reached its end.
  bool MoveTo(Record& r, double target);
  void ApplyValue(Record& r, float eased);
  void ApplyAt(Record& r, double localTime);
  void SequenceSegment(Record& s, double from, double to, bool callbacks);
  void ApplyChild(Record& s, std::size_t childIndex, double local);
  void Finish(Record& r);
  void KillRecord(Record& r, bool silent);
  void RewindRecord(Record& r);
  void CompleteRecord(Record& r);
  bool LinkAlive(const Record& r) const;
  // Places `tween` in `seq` at `at` (< 0: at the end; `join`: with the item added last).
  void Nest(const Tween& seq, const Tween& tween, double at, bool join);
  void Add(Record& seq, std::uint32_t slot, double at, bool join);
  void Sweep();
  // Buffers of freed sequences and shakes go to spare lists, so whichever slot the next sequence or
  // shake gets, it reuses grown buffers instead of allocating.
  void Recycle(Record& r);
  void TakeSpareBuffers(Record& r);
  double NextRandom();

  std::uint32_t serial_ = 0;
  std::vector<std::unique_ptr<Record>> records_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> dying_;
  std::vector<std::uint32_t> active_;
  std::vector<std::vector<Child>> spareChildren_;
  std::vector<std::vector<TimedCallback>> spareCallbacks_;
  std::vector<std::vector<Vec3>> spareShakePoints_;
  std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace engine
