/*
 * Builds sounds sample by sample as floats, then reshapes them in place. The generators convert
 * seconds to a sample count with FramesFor and return a new clip. The effects overwrite the clip
 * they are given and read its sample rate to turn seconds or hertz into per-sample steps. Mix
 * returns a new clip, while Append extends its first argument. No step clamps the samples, so
 * gains and mixes can exceed 1 until NormalizePeak scales them back.
 */
#include "platform/engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/core/random.h"
#include "platform/engine/log/log.h"

namespace engine::synth {
namespace {

// Rounds to the nearest sample, so 0.5 s at 44100 gives 22050. Zero or negative input gives 0,
// which keeps a negative number out of the unsigned cast.
std::size_t FramesFor(float seconds, int rate) {
  if (seconds <= 0 || rate <= 0) return 0;
  return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * rate));
}

float Oscillate(Waveform wave, double phase) {  // phase in cycles, [0, 1)
  switch (wave) {
    case Waveform::Sine:
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    case Waveform::Square:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Waveform::Saw:
      return static_cast<float>(2.0 * phase - 1.0);
    case Waveform::Triangle:
      // Starts at -1, peaks at 1 half way through the cycle and falls back; phases 0.25 and 0.75
      // both give 0.
      return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
  }
  return 0;
}

}  // namespace

float NoteHz(int midiNote) {
  // Twelve semitones double the frequency: note 81 gives 440 * 2^1 = 880 Hz. The float divisor
  // keeps the fraction for notes between octaves.
  return 440.0f * std::exp2((midiNote - 69) / 12.0f);
}

AudioClip Silence(float seconds, int rate) {
  AudioClip c;
  c.name = "silence";
  c.sampleRate = rate;
  c.samples.assign(FramesFor(seconds, rate), 0.0f);
  return c;
}

AudioClip Tone(float frequency, float seconds, Waveform wave, float amplitude, int rate) {
  // Equal ends make the ratio 1, so the frequency stays constant.
  return Sweep(frequency, frequency, seconds, wave, amplitude, rate);
}

AudioClip Sweep(float fromHz, float toHz, float seconds, Waveform wave, float amplitude, int rate) {
  AudioClip c;
  c.name = "tone";
  c.sampleRate = rate;
  const std::size_t n = FramesFor(seconds, rate);
  c.samples.resize(n);
  // Both ends must be above zero, because the ratio divides by one and a geometric glide cannot
  // reach zero.
  fromHz = std::max(fromHz, 0.01f);
  toHz = std::max(toHz, 0.01f);
  // The frequency moves from `fromHz` to `toHz` exponentially: by the same factor every sample.
  const double ratio = static_cast<double>(toHz) / fromHz;
  // There are n - 1 steps between n samples, so the last one lands on `toHz`: 100 to 400 Hz over
  // three samples has a step of 2 and plays 100, 200, 400. A single sample skips the division by
  // zero.
  const double step = n > 1 ? std::pow(ratio, 1.0 / static_cast<double>(n - 1)) : 1.0;
  double hz = fromHz;
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    c.samples[i] = amplitude * Oscillate(wave, phase);
    // Adding up the phase keeps the wave continuous while the frequency changes; the wrap below
    // keeps it in the range Oscillate expects.
    phase += hz / rate;
    phase -= std::floor(phase);
    hz *= step;
  }
  return c;
}

AudioClip Noise(float seconds, float amplitude, std::uint32_t seed, int rate) {
  AudioClip c;
  c.name = "noise";
  c.sampleRate = rate;
  const std::size_t n = FramesFor(seconds, rate);
  c.samples.resize(n);
  // A xorshift generator started at zero stays at zero, so a zero seed is replaced.
  std::uint32_t x = seed ? seed : 0x9e3779b9u;
  for (std::size_t i = 0; i < n; ++i) {
    XorShift32(x);
    // Maps the 32-bit range onto -amplitude to amplitude.
    c.samples[i] = amplitude * (static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f);
  }
  return c;
}

void ApplyEnvelope(AudioClip& clip, const Envelope& env) {
  const std::size_t n = clip.samples.size();
  if (n == 0 || clip.sampleRate <= 0) return;
  const float rate = static_cast<float>(clip.sampleRate);
  const float a = std::max(0.0f, env.attack) * rate;
  const float d = std::max(0.0f, env.decay) * rate;
  const float r = std::max(0.0f, env.release) * rate;
  // Stage lengths are in samples. A release longer than the clip starts at sample 0 already partly
  // faded: 100 samples with a release of 200 begin at a factor of 0.5.
  const float releaseStart = std::max(0.0f, static_cast<float>(n) - r);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i);
    float level;
    // A zero-length attack or decay never passes its test, so neither division sees a zero.
    if (t < a)
      level = t / a;
    else if (t < a + d)
      level = 1.0f + (env.sustain - 1.0f) * ((t - a) / d);
    else
      level = env.sustain;
    // The release multiplies the level of the current stage, so it may overlap the attack or decay
    // without a jump.
    if (t >= releaseStart && r > 0) level *= std::max(0.0f, (static_cast<float>(n) - t) / r);
    clip.samples[i] *= level;
  }
}

void ApplyDecay(AudioClip& clip, float halfLife) {
  if (halfLife <= 0 || clip.sampleRate <= 0) return;
  // Per-sample factor: with a half-life of 0.5 s at 44100 Hz, 22050 multiplications by k give one
  // half.
  const double k = std::exp2(-1.0 / (static_cast<double>(halfLife) * clip.sampleRate));
  double level = 1;
  for (float& s : clip.samples) {
    s = static_cast<float>(s * level);
    level *= k;
  }
}

void LowPass(AudioClip& clip, float cutoffHz) {
  if (cutoffHz <= 0 || clip.sampleRate <= 0) return;
  const float dt = 1.0f / clip.sampleRate;
  const float rc = 1.0f / (2.0f * std::numbers::pi_v<float> * cutoffHz);
  const float alpha = dt / (rc + dt);
  float y = 0;
  for (float& s : clip.samples) {
    // Moves the output a fraction alpha towards the input. Alpha lies between 0 and 1 and grows
    // with the cutoff: 1000 Hz at 44100 gives about 0.125.
    y += alpha * (s - y);
    s = y;
  }
}

void Gain(AudioClip& clip, float gain) {
  for (float& s : clip.samples) s *= gain;
}

float Peak(const AudioClip& clip) {
  float p = 0;
  for (float s : clip.samples) p = std::max(p, std::fabs(s));
  return p;
}

void NormalizePeak(AudioClip& clip, float peak) {
  const float p = Peak(clip);
  // A silent clip has no peak to scale from and stays as it is.
  if (p > 0) Gain(clip, peak / p);
}

AudioClip Mix(const AudioClip& a, const AudioClip& b, float gainB, float offsetSeconds) {
  AudioClip out = a;
  if (b.sampleRate != a.sampleRate) {
    Log::Warning("Synth: cannot mix clips of different sample rates");
    return out;
  }
  const std::size_t offset = FramesFor(offsetSeconds, a.sampleRate);
  // Only ever grows the result: 100 samples mixed with 80 at offset 50 become 130. A negative
  // offset counts as 0.
  if (out.samples.size() < offset + b.samples.size()) out.samples.resize(offset + b.samples.size(), 0.0f);
  for (std::size_t i = 0; i < b.samples.size(); ++i) out.samples[offset + i] += gainB * b.samples[i];
  return out;
}

void Append(AudioClip& a, const AudioClip& b) {
  if (b.sampleRate != a.sampleRate) {
    Log::Warning("Synth: cannot append a clip of a different sample rate");
    return;
  }
  a.samples.insert(a.samples.end(), b.samples.begin(), b.samples.end());
}

}  // namespace engine::synth
