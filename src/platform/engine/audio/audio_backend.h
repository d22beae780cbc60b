// Where the mixed sound goes. A backend opens an output, then pulls the mixer from its own thread (the
// SDL device) or when asked (the recording backend used by tests and headless runs).
#pragma once

#include <string>

#include "platform/engine/audio/audio_mixer.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // Opens the output. `format` holds the wish and comes back as what the output really uses. False
  // (after logging why) when there is no output.
  virtual bool Open(AudioFormat& format) = 0;
  // Why the last Open failed, for the one line that says the game runs without sound.
  virtual std::string failure() const { return {}; }
  // Starts pulling from `mixer`, which outlives the backend's use of it (Stop is called first).
  virtual void Start(AudioMixer& mixer) = 0;
  virtual void Stop() = 0;
  // Called once per frame with the real time that passed (backends without a clock of their own).
  virtual void Pump(float /*realSeconds*/) {}
};

}  // namespace engine
