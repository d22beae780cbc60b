// Playing effects every frame over a looping track must not touch the heap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Replaces the global allocator for the whole test binary, so allocations made inside the engine
// and the standard containers are counted too, not just those written here.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken for exhausted memory, so a zero size asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine {
namespace {

TEST(AudioAllocTest, SteadyFramesWithSoundsDoNotAllocate) {
  World world;
  world.AddSystem<AudioSystem>();
  auto& bg = world.CreateObject("Bg").AddComponent<AudioSource>();
  auto& sfx = world.CreateObject("Sfx").AddComponent<AudioSource>();
  bg.SetClip(ShareClip(synth::Tone(220, 0.5f)));
  bg.SetLoop(true);
  bg.Play();
  const AudioClipPtr shot = ShareClip(synth::Noise(0.05f, 0.5f));
  // The clips are built and the first frames run before the baseline is read, so one-time setup
  // allocations stay out of the count.
  world.StepFrames(3, 1.0f / 60);
  const long before = gAllocations.load();
  for (int i = 0; i < 60; ++i) {
    sfx.PlayOneShot(shot, 0.5f);
    world.Step(1.0f / 60);
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_TRUE(bg.isPlaying());
}

}  // namespace
}  // namespace engine
