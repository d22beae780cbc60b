/*
 * Synthesizes the game's sounds in code instead of loading recordings. Each builder makes tones,
 * sweeps or noise, shapes them with filters and envelopes, and mixes the layers with AddAt. Peak
 * normalization comes last, because the layers add up and the final peak is known only after
 * mixing. Synthesize picks the builder for a clip and names the result, and BuildSoundTable does
 * this for the whole set.
 */
#include "ui/game_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/synth.h"

namespace game_sounds {
namespace {

using engine::AudioClip;
using engine::synth::Envelope;
using engine::synth::NoteHz;
using engine::synth::Waveform;
namespace synth = engine::synth;

// Adds `src` into `dst` at `offset` seconds; `dst` grows only when `grow` is set (the loop must keep
// its exact length).
void AddAt(AudioClip& dst, const AudioClip& src, float offset, float gain = 1.0f, bool grow = true) {
  // Seconds become a sample index at the destination's rate, so both clips must share one rate. At
  // 44100 samples per second, 0.07 s is index 3087.
  const auto start = static_cast<std::size_t>(std::lround(static_cast<double>(offset) * dst.sampleRate));
  // The added tail is zero, so mixing into it leaves just the source.
  if (grow && dst.samples.size() < start + src.samples.size())
    dst.samples.resize(start + src.samples.size(), 0);
  // The second bound cuts off whatever passes the end when growing is off.
  for (std::size_t i = 0; i < src.samples.size() && start + i < dst.samples.size(); ++i)
    dst.samples[start + i] += src.samples[i] * gain;
}

// One plucked note from a MIDI number, made at full level; the caller sets its loudness through
// AddAt's gain. The short attack and release keep the ends from clicking.
AudioClip Pluck(int midi, float seconds, Waveform wave, float halfLife, int rate) {
  AudioClip c = synth::Tone(NoteHz(midi), seconds, wave, 1.0f, rate);
  synth::ApplyEnvelope(c, {.attack = 0.004f, .decay = 0.0f, .sustain = 1.0f, .release = 0.03f});
  synth::ApplyDecay(c, halfLife);
  return c;
}

AudioClip Empty(float seconds, int rate) {
  return synth::Silence(seconds, rate);
}

AudioClip Click(int rate) {
  AudioClip c = synth::Sweep(1900, 1300, 0.045f, Waveform::Sine, 1.0f, rate);
  synth::ApplyEnvelope(c, {.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 0.02f});
  synth::ApplyDecay(c, 0.012f);
  // The 12 ms tick fits inside the 45 ms sweep, so mixing it in does not lengthen the clip.
  AudioClip tick = synth::Noise(0.012f, 0.35f, 7, rate);
  synth::LowPass(tick, 5000);
  AddAt(c, tick, 0);
  synth::NormalizePeak(c, 0.8f);
  return c;
}

AudioClip Unlock(int rate) {
  // A rising major arpeggio with a sparkle on top: the sound of getting something.
  AudioClip c = Empty(0.75f, rate);
  // MIDI notes C, E, G and the C above, started 0.07 s apart. The last starts at 0.21 s and ends
  // at 0.66 s, inside the 0.75 s clip.
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    AddAt(c, Pluck(notes[i], 0.45f, Waveform::Triangle, 0.12f, rate), 0.07f * i, 0.6f);
    // The sparkle is the same note an octave higher, 10 ms late and quieter.
    AddAt(c, Pluck(notes[i] + 12, 0.3f, Waveform::Sine, 0.06f, rate), 0.07f * i + 0.01f, 0.25f);
  }
  synth::NormalizePeak(c, 0.85f);
  return c;
}

AudioClip Complete(int rate) {
  // Fanfare: three quick notes, then the full chord held and fading.
  AudioClip c = Empty(1.6f, rate);
  const int lead[] = {67, 72, 76};
  // The notes start at 0, 0.11 and 0.22 s, so the chord at 0.33 s falls on the next step; the last
  // note still rings under it until 0.42 s.
  for (int i = 0; i < 3; ++i) AddAt(c, Pluck(lead[i], 0.2f, Waveform::Square, 0.08f, rate), 0.11f * i, 0.25f);
  const int chord[] = {60, 64, 67, 72, 79};
  for (int n : chord) {
    AudioClip held = synth::Tone(NoteHz(n), 1.25f, Waveform::Saw, 1.0f, rate);
    synth::LowPass(held, 2600);
    synth::ApplyEnvelope(held, {.attack = 0.01f, .decay = 0.25f, .sustain = 0.6f, .release = 0.6f});
    // Five voices sound together, hence the low gain for each. They end at 1.58 s, just inside the
    // 1.6 s clip.
    AddAt(c, held, 0.33f, 0.16f);
  }
  AudioClip shimmer = synth::Noise(0.5f, 0.15f, 11, rate);
  synth::LowPass(shimmer, 9000);
  synth::ApplyDecay(shimmer, 0.08f);
  AddAt(c, shimmer, 0.33f);
  synth::NormalizePeak(c, 0.85f);
  return c;
}

AudioClip Fail(int rate) {
  // Two falling "wah" notes: the sad trombone of a lost level.
  AudioClip c = Empty(1.1f, rate);
  // The four arrays are read by the same index, one entry per note. The first note ends at 0.3 s,
  // leaving a 20 ms gap before the second, which ends at 1.07 s of 1.1.
  const float starts[] = {0.0f, 0.32f};
  const float from[] = {330, 262};
  const float to[] = {300, 150};
  const float length[] = {0.3f, 0.75f};
  for (int i = 0; i < 2; ++i) {
    AudioClip n = synth::Sweep(from[i], to[i], length[i], Waveform::Saw, 1.0f, rate);
    synth::LowPass(n, 1100);
    synth::ApplyEnvelope(n, {.attack = 0.02f, .decay = 0.1f, .sustain = 0.8f, .release = 0.15f});
    AddAt(c, n, starts[i], 0.7f);
  }
  synth::NormalizePeak(c, 0.8f);
  return c;
}

AudioClip Shoot(int rate) {
  // The web leaving the wrist: a fast falling whistle over a breathy hiss.
  AudioClip c = synth::Sweep(2400, 500, 0.16f, Waveform::Sine, 0.6f, rate);
  synth::ApplyEnvelope(c, {.attack = 0.002f, .decay = 0.0f, .sustain = 1.0f, .release = 0.05f});
  // The hiss is shorter than the whistle, so the sweep alone sets the clip's length.
  AudioClip hiss = synth::Noise(0.14f, 0.5f, 3, rate);
  synth::LowPass(hiss, 6000);
  synth::ApplyDecay(hiss, 0.03f);
  AddAt(c, hiss, 0);
  synth::NormalizePeak(c, 0.8f);
  return c;
}

AudioClip Hit(int rate) {
  // A punch: a low thump with a short crack on top.
  AudioClip c = synth::Sweep(170, 55, 0.2f, Waveform::Sine, 1.0f, rate);
  synth::ApplyEnvelope(c, {.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 0.06f});
  synth::ApplyDecay(c, 0.05f);
  // Filtered and faded separately from the thump, so the crack stays brief and does not dull the
  // low sweep.
  AudioClip crack = synth::Noise(0.05f, 0.7f, 5, rate);
  synth::LowPass(crack, 3500);
  synth::ApplyDecay(crack, 0.01f);
  AddAt(c, crack, 0);
  synth::NormalizePeak(c, 0.9f);
  return c;
}

AudioClip WebHit(int rate) {
  // A wet splat: muffled noise with a soft falling tone.
  AudioClip c = synth::Noise(0.16f, 1.0f, 9, rate);
  // The noise is muffled before the tone is mixed in; filtering afterwards would dull the tone as
  // well.
  synth::LowPass(c, 1400);
  synth::ApplyEnvelope(c, {.attack = 0.002f, .decay = 0.0f, .sustain = 1.0f, .release = 0.06f});
  synth::ApplyDecay(c, 0.035f);
  AudioClip tone = synth::Sweep(520, 180, 0.12f, Waveform::Triangle, 0.5f, rate);
  synth::ApplyDecay(tone, 0.04f);
  AddAt(c, tone, 0);
  synth::NormalizePeak(c, 0.8f);
  return c;
}

AudioClip EnemyDeath(int rate) {
  // A heavy knock-out: deep boom, rumble and a falling groan.
  AudioClip c = synth::Sweep(110, 38, 0.6f, Waveform::Sine, 1.0f, rate);
  synth::ApplyEnvelope(c, {.attack = 0.002f, .decay = 0.0f, .sustain = 1.0f, .release = 0.2f});
  synth::ApplyDecay(c, 0.16f);
  AudioClip rumble = synth::Noise(0.45f, 0.6f, 13, rate);
  synth::LowPass(rumble, 700);
  synth::ApplyDecay(rumble, 0.09f);
  AddAt(c, rumble, 0);
  // The groan enters 40 ms after the boom and ends at 0.44 s, within the boom's 0.6 s.
  AudioClip groan = synth::Sweep(240, 90, 0.4f, Waveform::Saw, 0.25f, rate);
  synth::LowPass(groan, 900);
  synth::ApplyEnvelope(groan, {.attack = 0.03f, .decay = 0.1f, .sustain = 0.7f, .release = 0.15f});
  AddAt(c, groan, 0.04f);
  synth::NormalizePeak(c, 0.9f);
  return c;
}

AudioClip Gong(int rate) {
  // Inharmonic partials, each decaying at its own pace, as a struck metal plate does.
  AudioClip c = Empty(2.6f, rate);
  const float partials[] = {110.0f, 156.2f, 227.4f, 301.8f, 412.5f, 533.0f};
  const float levels[] = {1.0f, 0.7f, 0.55f, 0.4f, 0.3f, 0.2f};
  for (int i = 0; i < 6; ++i) {
    // Loudness is set in the tone itself, so AddAt keeps its default gain of 1.
    AudioClip p = synth::Tone(partials[i], 2.6f, Waveform::Sine, levels[i], rate);
    synth::ApplyEnvelope(p, {.attack = 0.004f, .decay = 0.0f, .sustain = 1.0f, .release = 0.4f});
    // Higher partials get a shorter decay time: 0.7 for the first, 0.7 / 3 or about 0.23 for the
    // sixth, so the sound darkens as it rings.
    synth::ApplyDecay(p, 0.7f / (1.0f + 0.4f * i));
    AddAt(c, p, 0);
  }
  AudioClip strike = synth::Noise(0.03f, 0.4f, 17, rate);
  synth::LowPass(strike, 2500);
  AddAt(c, strike, 0);
  synth::NormalizePeak(c, 0.85f);
  return c;
}

AudioClip Background(int rate) {
  // Four bars of C - Am - F - G at 120 beats per minute: bass on the beats, a plucked arpeggio on the
  // eighths, a soft kick. Every note ends inside the loop, so it repeats without a click.
  constexpr float kBeat = 0.5f;
  // Four bars of four half-second beats take 8 s. Each AddAt below passes false for grow, so the
  // loop keeps the length set here.
  AudioClip c = Empty(kBackgroundSeconds, rate);
  const int roots[] = {48, 45, 41, 43};
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  // The kick is the same each time, so it is made once and mixed in repeatedly.
  AudioClip kick = synth::Sweep(120, 45, 0.18f, Waveform::Sine, 1.0f, rate);
  synth::ApplyEnvelope(kick, {.attack = 0.001f, .decay = 0.0f, .sustain = 1.0f, .release = 0.05f});
  synth::ApplyDecay(kick, 0.05f);
  for (int bar = 0; bar < 4; ++bar) {
    const float barStart = bar * 4 * kBeat;
    for (int beat = 0; beat < 4; ++beat) {
      const float at = barStart + beat * kBeat;
      // Each bass note lasts 0.45 s of its 0.5 s beat and is over before the next one starts.
      AudioClip bass = Pluck(roots[bar], kBeat * 0.9f, Waveform::Triangle, 0.25f, rate);
      synth::LowPass(bass, 900);
      AddAt(c, bass, at, 0.5f, false);
      // The kick falls on the first and third beats of a bar.
      if (beat % 2 == 0) AddAt(c, kick, at, 0.35f, false);
    }
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int pattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
      // The pattern picks a chord note, and the second half of the bar moves up an octave. In bar
      // 0 the sixth eighth takes entry 2, so 67 + 12 = 79, at 1.25 s.
      int note = chords[bar][pattern[eighth]] + (eighth >= 4 ? 12 : 0);
      AddAt(c, Pluck(note, kBeat * 0.45f, Waveform::Sine, 0.07f, rate), barStart + eighth * kBeat * 0.5f,
            0.22f, false);
    }
    for (int n : chords[bar]) {
      // A quiet pad holds the chord an octave lower for the whole 2 s bar. Its slow attack and
      // release fade it at both ends, so the chord changes and the loop point stay smooth.
      AudioClip pad = synth::Tone(NoteHz(n - 12), 4 * kBeat, Waveform::Saw, 1.0f, rate);
      synth::LowPass(pad, 700);
      synth::ApplyEnvelope(pad, {.attack = 0.3f, .decay = 0.3f, .sustain = 0.8f, .release = 0.4f});
      AddAt(c, pad, barStart, 0.05f, false);
    }
  }
  // A lower peak than the effects use (0.8 to 0.9) keeps the music beneath them.
  synth::NormalizePeak(c, 0.6f);
  return c;
}

}  // namespace

// A value outside the listed clips leaves the samples of a default clip. The name is set after the
// switch because each assignment replaces the whole clip.
engine::AudioClip Synthesize(SoundClip clip, int rate) {
  engine::AudioClip c;
  switch (clip) {
    case SoundClip::bg:
      c = Background(rate);
      break;
    case SoundClip::click:
      c = Click(rate);
      break;
    case SoundClip::unlock:
      c = Unlock(rate);
      break;
    case SoundClip::complete:
      c = Complete(rate);
      break;
    case SoundClip::fail:
      c = Fail(rate);
      break;
    case SoundClip::shoot:
      c = Shoot(rate);
      break;
    case SoundClip::hit:
      c = Hit(rate);
      break;
    case SoundClip::onWebHit:
      c = WebHit(rate);
      break;
    case SoundClip::onEnemyDeath:
      c = EnemyDeath(rate);
      break;
    case SoundClip::gong:
      c = Gong(rate);
      break;
  }
  c.name = SoundClipName(clip);
  return c;
}

// Each clip is synthesized during this call, so the cost is paid up front. The cast relies on the
// SoundClip values running from 0 without gaps; a clip's position in the table then equals its
// value.
std::vector<SoundClipInfo> BuildSoundTable(int rate) {
  std::vector<SoundClipInfo> table;
  table.reserve(kSoundClipCount);
  for (int i = 0; i < kSoundClipCount; ++i) {
    const auto clip = static_cast<SoundClip>(i);
    table.push_back({clip, engine::ShareClip(Synthesize(clip, rate))});
  }
  return table;
}

}  // namespace game_sounds
