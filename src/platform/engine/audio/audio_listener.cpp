/*
 * Keeps the master volume and two independent pause flags in process-wide atomics, so the audio
 * thread can read them while another thread writes. Relaxed ordering suits values that stand
 * alone, but gives no promise that two of them are seen changing together. Reset changes them one
 * after another, not as one step.
 */
#include "platform/engine/audio/audio_listener.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
std::atomic<float> gVolume{1.0f};
std::atomic<bool> gPaused{false};
std::atomic<bool> gSuspended{false};
}  // namespace

float AudioListener::volume() {
  return gVolume.load(std::memory_order_relaxed);
}
void AudioListener::SetVolume(float volume) {
  gVolume.store(volume >= 0 ? std::min(volume, 1.0f) : 0.0f, std::memory_order_relaxed);  // NaN -> 0
}
bool AudioListener::pause() {
  return gPaused.load(std::memory_order_relaxed);
}
void AudioListener::SetPause(bool paused) {
  gPaused.store(paused, std::memory_order_relaxed);
}
bool AudioListener::suspended() {
  return gSuspended.load(std::memory_order_relaxed);
}
void AudioListener::SetSuspended(bool suspended) {
  gSuspended.store(suspended, std::memory_order_relaxed);
}
void AudioListener::Reset() {
  SetVolume(1.0f);
  SetPause(false);
  SetSuspended(false);
}

}  // namespace engine
