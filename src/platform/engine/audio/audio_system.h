// The audio module: owns the mixer and the output backend. Without a backend (or when the chosen one
// cannot open) it uses the null backend, so sounds still start, run their course and end.
#pragma once

#include <memory>

#include "platform/engine/audio/audio_backend.h"
#include "platform/engine/audio/audio_mixer.h"
#include "platform/engine/core/system.h"

namespace engine {

class AudioSystem : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr, AudioFormat format = {});
  ~AudioSystem() override;

  AudioMixer& mixer() { return mixer_; }
  AudioBackend& backend() { return *backend_; }
  AudioFormat format() const { return mixer_.format(); }

  // Releases finished voices and lets a clock-less backend render the frame's share.
  void OnFrameDone(World& world) override;

 private:
  AudioMixer mixer_;
  std::unique_ptr<AudioBackend> backend_;  // after the mixer: stopped and destroyed first
};

}  // namespace engine
