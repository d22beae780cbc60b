/*
 * Mixes a fixed pool of voices into an output buffer, with one mutex held by each public call that
 * touches voices or format. Play fills a slot and returns an id that Find later checks, so an id
 * whose slot was reused simply finds nothing. Render and Advance move positions on and, when a
 * one-shot ends, only clear its playing flag; the clip stays in the slot until Collect, a stop or
 * a later Play takes it out. That keeps memory from being freed on the audio thread.
 */
#include "platform/engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/audio/audio_listener.h"

namespace engine {
namespace {

constexpr std::uint32_t kIndexBits = 8;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

VoiceId MakeId(std::size_t index, std::uint32_t generation) {
  // The slot index takes the low 8 bits and the generation the 24 above: slot 5 in generation 3
  // gives 3 * 256 + 5 = 773. The pool size must therefore stay within 256.
  return VoiceId{(generation << kIndexBits) | static_cast<std::uint32_t>(index)};
}

// An inaudible voice still moves on, so unmuting resumes at the right place: `distance` samples at
// once, wrapping a loop and ending a one-shot.
template <class VoiceT>
void MoveOnSilently(VoiceT& v, double distance, double length) {
  // For a clip of 100 samples at position 90, a distance of 30 puts a loop at 20 and ends a
  // one-shot.
  v.position += distance;
  if (v.position < length) return;
  if (v.loop)
    v.position = std::fmod(v.position, length);
  else
    v.playing = false;
}

}  // namespace

AudioMixer::AudioMixer(AudioFormat format) {
  SetFormat(format);
}

void AudioMixer::SetFormat(AudioFormat format) {
  std::lock_guard lock(mutex_);
  format_.sampleRate = format.sampleRate > 0 ? format.sampleRate : 48000;
  format_.channels = format.channels == 1 ? 1 : 2;
}

AudioFormat AudioMixer::format() const {
  std::lock_guard lock(mutex_);
  return format_;
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  if (!id) return nullptr;
  const std::uint32_t index = id.value & kIndexMask;
  if (index >= voices_.size()) return nullptr;
  Voice& v = voices_[index];
  // Each reuse of a slot raises its generation, so an old id cannot stop or change the sound that
  // took its place.
  return v.generation == (id.value >> kIndexBits) ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
  return const_cast<AudioMixer*>(this)->Find(id);
}

VoiceId AudioMixer::Play(AudioClipPtr clip, const VoiceParams& params) {
  if (!clip || !clip->valid()) return {};
  AudioClipPtr released;  // dropped after the lock, never on the audio thread
  std::lock_guard lock(mutex_);
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (!v.playing) {
      slot = &v;
      break;
    }
  // With no free slot, the one-shot with the lowest start serial gives way. Loops are never taken,
  // so a pool full of loops makes Play return an empty id.
  if (!slot) {
    for (Voice& v : voices_)
      if (!v.loop && (!slot || v.startSerial < slot->startSerial)) slot = &v;
  }
  if (!slot) return {};
  released = std::move(slot->clip);
  // Generations start at 1 so no id is ever 0, and wrap inside the bits left above the index.
  std::uint32_t generation = slot->generation + 1;
  // Only 24 bits are left for the generation; a larger value would lose its top bits in the id and
  // Find would no longer match it.
  if (generation >= (1u << (32 - kIndexBits))) generation = 1;
  *slot = Voice{};
  slot->generation = generation;
  slot->clip = std::move(clip);
  slot->volume = std::max(0.0f, params.volume);
  slot->groupGain = std::max(0.0f, params.groupGain);
  slot->pan = std::clamp(params.pan, -1.0f, 1.0f);
  slot->group = params.group;
  slot->loop = params.loop;
  slot->playing = true;
  slot->startSerial = ++serial_;
  return MakeId(static_cast<std::size_t>(slot - voices_.data()), slot->generation);
}

void AudioMixer::Stop(VoiceId id) {
  AudioClipPtr released;
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    v->playing = false;
    released = std::move(v->clip);
  }
}

void AudioMixer::StopGroup(std::uint32_t group) {
  // Declared before the lock because locals are destroyed in reverse order: the mutex is released
  // first, then the clips are dropped. Swapping the two would free sample memory while the audio
  // thread waits.
  std::array<AudioClipPtr, kMaxVoices> released;
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (v.group == group && v.clip) {
      v.playing = false;
      released[i] = std::move(v.clip);
    }
  }
}

void AudioMixer::StopAll() {
  std::array<AudioClipPtr, kMaxVoices> released;
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    voices_[i].playing = false;
    released[i] = std::move(voices_[i].clip);
  }
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->playing;
}

void AudioMixer::SetGroupGain(std::uint32_t group, float gain) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.group == group) v.groupGain = std::max(0.0f, gain);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->loop = loop;
}

int AudioMixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Voice& v : voices_) n += v.playing ? 1 : 0;
  return n;
}

void AudioMixer::Collect() {
  std::array<AudioClipPtr, kMaxVoices> released;
  std::lock_guard lock(mutex_);
  // The playing test matters: taking the clip from a running voice would silence it, since the mix
  // skips voices without one.
  for (std::size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].playing && voices_[i].clip) released[i] = std::move(voices_[i].clip);
}

void AudioMixer::Render(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard lock(mutex_);
  RenderLocked(out, frames);
}

void AudioMixer::Render(std::int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  constexpr int kChunk = 256;
  float scratch[kChunk * 2];
  std::lock_guard lock(mutex_);
  const int channels = format_.channels;
  for (int done = 0; done < frames;) {
    const int n = std::min(kChunk, frames - done);
    RenderLocked(scratch, n);
    for (int i = 0; i < n * channels; ++i)
      out[done * channels + i] = static_cast<std::int16_t>(std::lround(scratch[i] * 32767.0f));
    done += n;
  }
}

void AudioMixer::Advance(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  if (AudioListener::silenced()) return;
  const float master = AudioListener::volume();
  const double outRate = format_.sampleRate;
  for (Voice& v : voices_) {
    if (!v.playing || !v.clip) continue;
    const double length = static_cast<double>(v.clip->samples.size());
    // Clip samples per output frame: a 44100 Hz clip on a 48000 Hz output moves 0.91875 samples
    // each frame.
    const double step = v.clip->sampleRate / outRate;
    if (v.volume * v.groupGain * master <= 0) {
      MoveOnSilently(v, step * frames, length);
      continue;
    }
    // The same sample-by-sample steps as the mix, so a voice ends on the same frame either way.
    for (int f = 0; f < frames; ++f) {
      v.position += step;
      if (v.position >= length) {
        if (!v.loop) {
          v.playing = false;
          break;
        }
        // fmod rather than a single subtraction, because one step can be longer than a very short
        // clip.
        v.position = std::fmod(v.position, length);
      }
    }
  }
}

void AudioMixer::RenderLocked(float* out, int frames) {
  const int channels = format_.channels;
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * channels);
  // Paused: silence, and every voice keeps its place.
  if (AudioListener::silenced()) return;
  const float master = AudioListener::volume();
  const double outRate = format_.sampleRate;

  for (Voice& v : voices_) {
    if (!v.playing || !v.clip) continue;
    const float* s = v.clip->samples.data();
    const std::size_t n = v.clip->samples.size();
    const double length = static_cast<double>(n);
    const double step = v.clip->sampleRate / outRate;
    const float gain = v.volume * v.groupGain * master;
    if (gain <= 0) {
      MoveOnSilently(v, step * frames, length);
      continue;
    }
    // Panning only lowers the far side: pan 0.5 gives left half the gain and right all of it, and
    // the centre leaves both at full gain.
    const float left = gain * (v.pan > 0 ? 1 - v.pan : 1);
    const float right = gain * (v.pan < 0 ? 1 + v.pan : 1);
    for (int f = 0; f < frames; ++f) {
      // Position is below the clip length whenever a frame is mixed, since the end is handled
      // right after each step; this keeps the read of s[i] in bounds.
      const std::size_t i = static_cast<std::size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(i));
      const float a = s[i];
      // Linear interpolation needs the next sample: position 2.25 gives three quarters of s[2] and
      // one quarter of s[3]. At the last sample a loop blends into its first one to avoid a click,
      // while a one-shot holds its value.
      const float b = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : a);
      const float x = a + (b - a) * frac;
      if (channels == 2) {
        out[2 * f] += x * left;
        out[2 * f + 1] += x * right;
      } else {
        out[f] += x * gain;
      }
      v.position += step;
      if (v.position >= length) {
        if (!v.loop) {
          v.playing = false;
          break;
        }
        v.position = std::fmod(v.position, length);
      }
    }
  }
  // Clamped only after all voices are summed, so loud voices of opposite sign can still cancel
  // out.
  for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
