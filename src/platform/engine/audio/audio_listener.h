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
  // A second pause of its own for while the player is away, so that neither undoes the other.
  static bool suspended();
  static void SetSuspended(bool suspended);
  // Either pause: the mixer stays silent.
  static bool silenced() { return pause() || suspended(); }
  // Volume 1, not paused, not suspended (tests and scene resets).
  static void Reset();
};

}  // namespace engine
