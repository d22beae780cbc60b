// A sound: mono float PCM at a sample rate. Clips are made by our own synthesis code (synth.h) and
// shared read-only between the sources that play them and the mixer.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, nominally in [-1, 1]

  std::size_t frames() const { return samples.size(); }
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
  bool valid() const { return sampleRate > 0 && !samples.empty(); }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

inline AudioClipPtr ShareClip(AudioClip clip) {
  return std::make_shared<const AudioClip>(std::move(clip));
}

}  // namespace engine
