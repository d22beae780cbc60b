// Plays clips from a scene object: one main clip (Play / Stop, optionally looping: the background track)
// and any number of overlapping one-shots (PlayOneShot with a volume scale: effects). The source's
// volume and mute apply to all of them at once, also while they play; the listener's volume and pause
// apply on top. Disabling the source stops everything it plays.
#pragma once

#include <cstdint>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_mixer.h"
#include "platform/engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();

  const AudioClipPtr& clip() const { return clip_; }
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  // Start the main clip whenever the source becomes enabled.
  bool playOnEnable = false;

  // Restarts the main clip from its beginning.
  void Play();
  // Stops the main clip and every one-shot of this source.
  void Stop();
  // Whether the main clip is playing (one-shots do not count).
  bool isPlaying() const;
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioMixer* Mixer() const;
  float Gain() const { return mute_ ? 0.0f : volume_; }

  AudioClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  std::uint32_t group_;
  VoiceId main_;
};

}  // namespace engine
