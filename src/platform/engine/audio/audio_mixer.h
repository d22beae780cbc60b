// Our own mixer: a fixed pool of voices, each a clip playing at a position with a volume, summed into an
// interleaved output buffer (float or int16, mono or stereo) at the output rate, with linear resampling
// from the clip's rate. The main thread starts and stops voices; a backend pulls Render from its own
// thread. One mutex guards the voices; clips are only ever released on the main thread (Collect).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/engine/audio/audio_clip.h"

namespace engine {

struct AudioFormat {
  int sampleRate = 48000;
  int channels = 2;  // 1 or 2
};

struct VoiceId {
  std::uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const VoiceId&) const = default;
};

struct VoiceParams {
  float volume = 1;     // this voice's own scale (a one-shot's volume scale)
  float groupGain = 1;  // shared by every voice of the group (its source's volume and mute)
  std::uint32_t group = 0;
  bool loop = false;
  float pan = 0;  // -1 left .. 1 right
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 48;

  explicit AudioMixer(AudioFormat format = {});
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Set before a backend starts pulling.
  void SetFormat(AudioFormat format);
  AudioFormat format() const;

  // ---- Main thread ----
  // When every voice is busy the oldest one-shot is replaced; an empty result means nothing could play.
  VoiceId Play(AudioClipPtr clip, const VoiceParams& params);
  void Stop(VoiceId voice);
  void StopGroup(std::uint32_t group);
  void StopAll();
  bool IsPlaying(VoiceId voice) const;
  void SetGroupGain(std::uint32_t group, float gain);
  void SetLoop(VoiceId voice, bool loop);
  int activeVoices() const;
  // Releases the clips of voices that ended on the audio thread.
  void Collect();

  // ---- Audio thread (or the recording backend) ----
  // Overwrites `frames` frames of interleaved output.
  void Render(float* out, int frames);
  void Render(std::int16_t* out, int frames);
  // Moves every voice on by `frames` frames exactly as Render would, without mixing anything: for an
  // output that nobody hears.
  void Advance(int frames);

 private:
  struct Voice {
    AudioClipPtr clip;
    double position = 0;  // in clip frames
    float volume = 1;
    float groupGain = 1;
    float pan = 0;
    std::uint32_t group = 0;
    std::uint32_t generation = 0;
    std::uint64_t startSerial = 0;
    bool loop = false;
    bool playing = false;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void RenderLocked(float* out, int frames);

  mutable std::mutex mutex_;
  AudioFormat format_;
  std::array<Voice, kMaxVoices> voices_{};
  std::uint64_t serial_ = 0;
};

}  // namespace engine
