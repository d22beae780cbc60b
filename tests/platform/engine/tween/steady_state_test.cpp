// Counts heap allocations in this test executable to prove that tweening in steady play allocates
// nothing once the pool is warm.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/tween/tween.h"
#include "platform/engine/tween/tween_system.h"

namespace {
std::atomic<long long> gAllocations{0};
}

// Replacing the global operators counts allocations made through new anywhere in the executable,
// including the engine and the standard containers.
void* operator new(std::size_t size) {
  // Relaxed order is enough, as the counter is only a number and guards no other data.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
// Memory comes from malloc above, so each delete form must hand it to free.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine {
namespace {

TEST(TweenSteadyState, PlayingAndReusingTweensAllocatesNothing) {
  World world;
  TweenSystem& tweens = world.AddSystem<TweenSystem>();
  std::vector<GameObject*> objects;
  // Objects and the pointer list are made before counting begins, so their allocations do not show
  // up in the result.
  for (int i = 0; i < 16; ++i) objects.push_back(&world.CreateObject("o"));
  float values[16] = {};

  // One "wave" of play: moves, fades, a shake and a sequence, all short enough to finish.
  auto wave = [&] {
    for (int i = 0; i < 16; ++i) {
      Transform& t = objects[i]->transform();
      TweenLocalPosition(t, Vec3(static_cast<float>(i), 1, 0), 0.25f).SetEase(Ease::OutBack);
      // The longest part of a wave: two loops of 0.25 s take 0.5 s, well inside the 40 frames
      // (about 0.67 s) run after it.
      TweenScale(t, 1.25f, 0.25f).SetLoops(2, LoopType::Yoyo);
      float* v = &values[i];
      // The lambdas copy the pointer, because the local v is gone by the time they run.
      TweenFloat([v] { return *v; }, [v](float x) { *v = x; }, 1, 0.3f).OnComplete([v] { *v = 0; });
    }
    ShakePosition(objects[0]->transform(), 0.4f, 0.15f, 25);
    Sequence s = NewSequence();
    float* v = &values[0];
    s.Append(TweenFloat([v] { return *v; }, [v](float x) { *v = x; }, 2, 0.2f))
        .AppendInterval(0.1f)
        .Insert(0.1f, TweenLocalRotation(objects[1]->transform(), Vec3(0, 90, 0), 0.2f))
        .AppendCallback([v] { *v = 3; });
  };

  // Warm-up rounds let the pool and other buffers grow to the size a wave needs.
  for (int round = 0; round < 4; ++round) {
    wave();
    world.StepFrames(40, 1.0f / 60.0f);
  }
  // A tween still alive here would hold its slot, and the next wave could then need a larger pool.
  ASSERT_EQ(tweens.activeCount(), 0);
  const std::size_t pool = tweens.poolSize();

  const long long before = gAllocations.load();
  for (int round = 0; round < 4; ++round) {
    wave();
    world.StepFrames(40, 1.0f / 60.0f);
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  // An unchanged pool shows that the measured waves reused the slots of finished tweens.
  EXPECT_EQ(tweens.poolSize(), pool);
}

}  // namespace
}  // namespace engine
