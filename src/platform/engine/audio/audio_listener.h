// The master output: a volume that scales every source (the sound setting turns it to 0) and a pause
// that freezes every voice where it is (the no-internet panel uses it). Read by the mixer on the audio
// thread, so both are atomics.
#pragma once

namespace engine {

class AudioListener {
 public:
  static float volume();
  static void SetVolume(float volume);  // clamped to [0, 1]
  static bool pause();
  static void SetPause(bool paused);
  // Volume 1, not paused (tests and scene resets).
  static void Reset();
};

}  // namespace engine
