// A backend without a device: renders the mixer into memory, either when asked (Render) or following
// the frame time (Pump), so tests can inspect exactly what would have been heard and headless runs let
// sounds run their course. As the null backend it keeps nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/audio/audio_backend.h"

namespace engine {

struct RecordingOptions {
  // Render as much audio as each frame's real time (otherwise only on Render calls).
  bool followFrameTime = false;
  // Keep what was rendered (the null backend discards it).
  bool keep = true;
  // Most frames kept; later audio is still rendered but not kept.
  std::size_t maxFrames = 48000 * 60;
};

class RecordingAudioBackend : public AudioBackend {
 public:
  explicit RecordingAudioBackend(RecordingOptions options = {});

  const char* name() const override { return "recording"; }
  bool Open(AudioFormat& format) override;
  void Start(AudioMixer& mixer) override;
  void Stop() override;
  void Pump(float realSeconds) override;

  // Pulls `frames` frames from the mixer now.
  void Render(int frames);

  AudioFormat format() const { return format_; }
  // Interleaved samples of everything kept so far.
  const std::vector<float>& samples() const { return samples_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(format_.channels); }
  std::size_t renderedFrames() const { return rendered_; }
  void Clear() { samples_.clear(); }
  // Largest absolute sample over a range of kept frames (all channels, or one).
  float Peak(std::size_t firstFrame, std::size_t frameCount, int channel = -1) const;

 private:
  RecordingOptions options_;
  AudioFormat format_;
  AudioMixer* mixer_ = nullptr;
  std::vector<float> samples_;
  std::vector<float> scratch_;
  double pending_ = 0;
  std::size_t rendered_ = 0;
};

// Makes sounds run their course in real time without any output.
inline RecordingOptions NullAudioOptions() {
  return {.followFrameTime = true, .keep = false, .maxFrames = 0};
}

}  // namespace engine
