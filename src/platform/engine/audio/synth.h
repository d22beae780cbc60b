// Building blocks for the game's synthesized sounds: oscillators, glides, noise, envelopes, a simple
// low-pass filter and ways to combine clips. Everything is deterministic (noise takes a seed).
#pragma once

#include <cstdint>

#include "platform/engine/audio/audio_clip.h"

namespace engine::synth {

inline constexpr int kDefaultRate = 44100;

enum class Waveform : std::uint8_t { Sine, Square, Saw, Triangle };

// Attack, decay and release in seconds; sustain is a level. The release ends the clip.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
};

// Frequency of a MIDI note (69 = A4 = 440 Hz).
float NoteHz(int midiNote);

AudioClip Silence(float seconds, int rate = kDefaultRate);
AudioClip Tone(float frequency, float seconds, Waveform wave = Waveform::Sine, float amplitude = 1.0f,
               int rate = kDefaultRate);
// Exponential glide from one frequency to another.
AudioClip Sweep(float fromHz, float toHz, float seconds, Waveform wave = Waveform::Sine,
                float amplitude = 1.0f, int rate = kDefaultRate);
AudioClip Noise(float seconds, float amplitude = 1.0f, std::uint32_t seed = 1, int rate = kDefaultRate);

void ApplyEnvelope(AudioClip& clip, const Envelope& envelope);
// Exponential fade to silence: the level halves every `halfLife` seconds.
void ApplyDecay(AudioClip& clip, float halfLife);
void LowPass(AudioClip& clip, float cutoffHz);
void Gain(AudioClip& clip, float gain);
// Scales the clip so its largest absolute sample is `peak`.
void NormalizePeak(AudioClip& clip, float peak = 1.0f);
float Peak(const AudioClip& clip);

// `b` added onto `a` starting at `offsetSeconds` (the result is long enough for both). Rates must match;
// a clip of another rate is skipped with a warning.
AudioClip Mix(const AudioClip& a, const AudioClip& b, float gainB = 1.0f, float offsetSeconds = 0);
void Append(AudioClip& a, const AudioClip& b);

}  // namespace engine::synth
