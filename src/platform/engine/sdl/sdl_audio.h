// The SDL2 audio device as a backend: SDL's audio thread pulls float stereo from the mixer. Works with any
// SDL driver, including "dummy" and "disk" (SDL_AUDIODRIVER, SDL_DISKAUDIOFILE) on machines without
// sound hardware.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/audio/audio_backend.h"

namespace engine {

struct SdlAudioOptions {
  int bufferFrames = 1024;  // per callback; smaller is lower latency, more wake-ups
};

class SdlAudioBackend : public AudioBackend {
 public:
  explicit SdlAudioBackend(SdlAudioOptions options = {});
  ~SdlAudioBackend() override;

  const char* name() const override { return "sdl"; }
  bool Open(AudioFormat& format) override;
  void Start(AudioMixer& mixer) override;
  void Stop() override;

  // The SDL driver in use ("pulseaudio", "dummy", "disk", ...), empty before Open.
  const std::string& driver() const { return driver_; }
  std::string failure() const override { return failure_; }

 private:
  static void Callback(void* user, std::uint8_t* stream, int length);

  SdlAudioOptions options_;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  int channels_ = 2;
  AudioMixer* mixer_ = nullptr;  // set before the device runs, cleared after it closed
  std::string driver_;
  std::string failure_;
};

}  // namespace engine
