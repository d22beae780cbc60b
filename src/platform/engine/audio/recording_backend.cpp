/*
 * Pulls the mixer in chunks on the caller's thread, either directly through Render or from Pump
 * with the frame's time. When samples are kept, each chunk is mixed and appended up to a limit;
 * otherwise the voices are only advanced. Before Start and after Stop there is no mixer and Render
 * does nothing.
 */
#include "platform/engine/audio/recording_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

RecordingAudioBackend::RecordingAudioBackend(RecordingOptions options) : options_(options) {}

bool RecordingAudioBackend::Open(AudioFormat& format) {
  if (format.sampleRate <= 0) format.sampleRate = 48000;
  format.channels = format.channels == 1 ? 1 : 2;
  format_ = format;
  return true;
}

void RecordingAudioBackend::Start(AudioMixer& mixer) {
  mixer_ = &mixer;
  scratch_.reserve(4096 * 2);
}

void RecordingAudioBackend::Stop() {
  mixer_ = nullptr;
}

void RecordingAudioBackend::Render(int frameCount) {
  if (!mixer_ || frameCount <= 0) return;
  constexpr int kChunk = 4096;
  const std::size_t channels = static_cast<std::size_t>(format_.channels);
  scratch_.resize(kChunk * channels);
  for (int done = 0; done < frameCount;) {
    const int n = std::min(kChunk, frameCount - done);
    if (!options_.keep) {
      mixer_->Advance(n);
    } else {
      mixer_->Render(scratch_.data(), n);
      // The limit counts frames, not samples. Once it is reached nothing more is stored, yet the
      // voices and rendered_ still move on.
      const std::size_t room = options_.maxFrames > frames() ? options_.maxFrames - frames() : 0;
      const std::size_t keepFrames = std::min<std::size_t>(room, static_cast<std::size_t>(n));
      samples_.insert(samples_.end(), scratch_.begin(), scratch_.begin() + keepFrames * channels);
    }
    done += n;
    rendered_ += static_cast<std::size_t>(n);
  }
}

void RecordingAudioBackend::Pump(float realSeconds) {
  if (!options_.followFrameTime || realSeconds <= 0) return;
  pending_ += static_cast<double>(realSeconds) * format_.sampleRate;
  // The fraction is carried over so that rounding never adds up to drift: at 44100 Hz, steps of
  // 0.125 s ask for 5512.5 frames and render 5512, then 5513.
  const double whole = std::floor(pending_);
  pending_ -= whole;
  Render(static_cast<int>(whole));
}

float RecordingAudioBackend::Peak(std::size_t firstFrame, std::size_t frameCount, int channel) const {
  const std::size_t channels = static_cast<std::size_t>(format_.channels);
  // The range is cut to what was kept; an empty one gives a peak of 0.
  const std::size_t end = std::min(frames(), firstFrame + frameCount);
  float peak = 0;
  for (std::size_t f = firstFrame; f < end; ++f)
    for (std::size_t c = 0; c < channels; ++c)
      if (channel < 0 || static_cast<std::size_t>(channel) == c)
        peak = std::max(peak, std::fabs(samples_[f * channels + c]));
  return peak;
}

}  // namespace engine
