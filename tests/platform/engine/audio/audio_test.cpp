/*
 * Renders sound into memory and checks the samples, so levels, timing and voice lifetimes are
 * tested without a sound device. The fixture ties a world, its audio system and a recording
 * backend together: a test starts clips on sources, pulls frames through the recorder and measures
 * the peak of just those frames. Constant clips make gains readable and ramps make positions
 * readable. Later tests drive the mixer or the synth directly, or step a world that was given no
 * backend.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/recording_backend.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

constexpr int kRate = 48000;

// A clip holding one value, at the output rate so every output sample is exactly that value times the gain.
AudioClipPtr Flat(float value, int frames, int rate = kRate) {
  AudioClip c;
  c.name = "flat";
  c.sampleRate = rate;
  c.samples.assign(static_cast<std::size_t>(frames), value);
  return ShareClip(std::move(c));
}

// 0, 1/n, 2/n, ...: each sample says where in the clip it came from.
AudioClipPtr Ramp(int frames) {
  AudioClip c;
  c.sampleRate = kRate;
  for (int i = 0; i < frames; ++i) c.samples.push_back(static_cast<float>(i) / frames);
  return ShareClip(std::move(c));
}

// Time moves here only when a test renders: the world is not stepped, so the recorder's frame
// count is the clock.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // The listener's volume and pause are static and outlive a world, so they are reset before and
    // after each test to keep one from silencing the next.
    AudioListener::Reset();
    auto backend = std::make_unique<RecordingAudioBackend>();
    // The raw pointer is taken before the move, since ownership of the backend passes on with it;
    // recorder is valid only as long as world.
    recorder = backend.get();
    world.AddSystem<AudioSystem>(std::move(backend), AudioFormat{kRate, 2});
  }
  ~AudioTest() override { AudioListener::Reset(); }

  AudioSource& NewSource(const char* name) { return world.CreateObject(name).AddComponent<AudioSource>(); }
  // Notes how much is already recorded before rendering, so the peak covers only the new frames
  // and successive calls measure adjoining windows.
  float PeakOfNext(int frames) {
    const std::size_t from = recorder->frames();
    recorder->Render(frames);
    return recorder->Peak(from, static_cast<std::size_t>(frames));
  }

  World world;
  RecordingAudioBackend* recorder = nullptr;
  // Must stay below world, because members initialise in declaration order and NewSource uses it.
  // This also runs before the constructor body, so this source exists before the audio system is
  // added.
  AudioSource& sfx = NewSource("Sfx");
};

TEST_F(AudioTest, OneShotPeakScalesWithVolumeScaleAndSourceVolume) {
  struct Case {
    float scale, sourceVolume, peak;
  };
  // The clip level, the shot's scale and the source volume multiply: 0.5 * 0.75 * 0.5 = 0.1875.
  for (const Case c : {Case{1, 1, 0.5f}, Case{0.5f, 1, 0.25f}, Case{0.75f, 0.5f, 0.1875f}, Case{0, 1, 0}}) {
    SCOPED_TRACE(c.scale);
    sfx.SetVolume(c.sourceVolume);
    sfx.PlayOneShot(Flat(0.5f, 4800), c.scale);
    EXPECT_FLOAT_EQ(PeakOfNext(4800), c.peak);
    EXPECT_EQ(PeakOfNext(4800), 0);  // the clip ended
    EXPECT_FLOAT_EQ(recorder->Peak(0, 1, 1), recorder->Peak(0, 1, 0));
    // The next case reads frame 0 again, so the recording has to start over.
    recorder->Clear();
  }
}

TEST_F(AudioTest, OneShotsOverlapAndSum) {
  sfx.PlayOneShot(Flat(0.3f, 4800));
  recorder->Render(2400);
  // The first clip covers frames 0 to 4799 and the second 2400 to 7199, so they share exactly one
  // 2400-frame window.
  sfx.PlayOneShot(Flat(0.3f, 4800));
  EXPECT_FLOAT_EQ(PeakOfNext(2400), 0.6f);  // both
  EXPECT_FLOAT_EQ(PeakOfNext(2400), 0.3f);  // the second alone
  EXPECT_EQ(PeakOfNext(100), 0);
  // Loud overlaps are clipped to full scale, not wrapped.
  for (int i = 0; i < 5; ++i) sfx.PlayOneShot(Flat(0.5f, 100));
  // Five clips at 0.5 add up to 2.5, well past full scale.
  EXPECT_FLOAT_EQ(PeakOfNext(100), 1.0f);
}

TEST_F(AudioTest, LoopingBackgroundKeepsPlayingUntilStopped) {
  AudioSource& bg = NewSource("Bg");
  bg.SetClip(Flat(0.2f, 4800));
  bg.SetLoop(true);
  bg.Play();
  // Each window is as long as the clip, so every one after the first needs another pass of the
  // loop.
  for (int window = 0; window < 10; ++window) EXPECT_FLOAT_EQ(PeakOfNext(4800), 0.2f) << window;
  EXPECT_TRUE(bg.isPlaying());
  // Effects on another source mix over it.
  sfx.PlayOneShot(Flat(0.5f, 480));
  // 0.2 + 0.5. The effect lasts exactly this window, so the next one holds the track alone at 0.2
  // * 0.5 = 0.1.
  EXPECT_FLOAT_EQ(PeakOfNext(480), 0.7f);
  bg.SetVolume(0.5f);  // applies while playing
  EXPECT_FLOAT_EQ(PeakOfNext(480), 0.1f);
  bg.Stop();
  EXPECT_FALSE(bg.isPlaying());
  EXPECT_EQ(PeakOfNext(480), 0);

  // Without loop the main clip ends by itself.
  bg.SetLoop(false);
  bg.Play();
  // Exactly the clip's length: the voice must be over once its last frame is rendered, not one
  // render later.
  recorder->Render(4800);
  EXPECT_FALSE(bg.isPlaying());
}

TEST_F(AudioTest, ListenerVolumeZeroAndPauseAreSilent) {
  AudioSource& bg = NewSource("Bg");
  bg.SetClip(Ramp(1000));
  bg.SetLoop(true);
  bg.Play();
  // Plays frames 0 to 99, so the next frame heard would be 100 / 1000.
  recorder->Render(100);

  AudioListener::SetVolume(0);
  EXPECT_EQ(PeakOfNext(300), 0);
  AudioListener::SetVolume(1);
  // Sound off did not stop the track: it went on underneath (100 + 300 frames in).
  recorder->Render(1);
  // Samples are interleaved stereo, so the second from the end is the first channel of the last
  // frame.
  EXPECT_FLOAT_EQ(recorder->samples()[recorder->samples().size() - 2], 400 / 1000.0f);

  AudioListener::SetPause(true);
  sfx.PlayOneShot(Flat(0.5f, 100));
  EXPECT_EQ(PeakOfNext(500), 0);
  AudioListener::SetPause(false);
  // Paused voices kept their place: the track resumes at frame 401, the one-shot from its start.
  recorder->Render(1);
  // The ramp gives 0.401 and the one-shot's first frame adds 0.5. Had the pause let the track run
  // on for 500 frames, the ramp part would be 0.901.
  EXPECT_FLOAT_EQ(recorder->samples()[recorder->samples().size() - 2], 401 / 1000.0f + 0.5f);
}

TEST_F(AudioTest, MuteAndDisablingSilenceTheSource) {
  AudioSource& bg = NewSource("Bg");
  bg.SetClip(Flat(0.4f, 480));
  bg.SetLoop(true);
  bg.Play();
  bg.SetMute(true);
  sfx.PlayOneShot(Flat(0.1f, 4800));
  EXPECT_FLOAT_EQ(PeakOfNext(480), 0.1f);
  bg.SetMute(false);
  // The one-shot has 4800 frames and is still running in this second window of 480, hence 0.4 +
  // 0.1.
  EXPECT_FLOAT_EQ(PeakOfNext(480), 0.5f);

  sfx.gameObject().SetActive(false);  // stops its one-shots
  EXPECT_FLOAT_EQ(PeakOfNext(480), 0.4f);
  sfx.PlayOneShot(Flat(0.1f, 480));  // a disabled source plays nothing
  EXPECT_FLOAT_EQ(PeakOfNext(480), 0.4f);
}

TEST_F(AudioTest, ClipsAtOtherRatesAreResampled) {
  sfx.PlayOneShot(Flat(0.5f, 2400, 24000));  // 0.1 s
  recorder->Render(9600);
  std::size_t loud = 0;
  // Counts first-channel samples above half the clip's level. 0.1 s at 48 kHz is 4800 frames, and
  // the tolerance of 2 leaves room for the interpolated edge.
  for (std::size_t f = 0; f < recorder->frames(); ++f) loud += recorder->samples()[f * 2] > 0.25f ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(loud), 4800, 2);
}

TEST_F(AudioTest, ManyOneShotsReplaceTheOldestButNeverTheLoop) {
  AudioSource& bg = NewSource("Bg");
  bg.SetClip(Flat(0.1f, 480));
  bg.SetLoop(true);
  bg.Play();
  // Nothing is rendered in this loop, so no voice can end by itself and each shot beyond the limit
  // has to displace another.
  for (int i = 0; i < AudioMixer::kMaxVoices * 3; ++i) sfx.PlayOneShot(Flat(0.001f, 48000));
  EXPECT_TRUE(bg.isPlaying());
  EXPECT_EQ(world.GetSystem<AudioSystem>()->mixer().activeVoices(), AudioMixer::kMaxVoices);
}

TEST(AudioSystemTest, NullBackendLetsSoundsFinishInHeadlessRuns) {
  World world;
  auto& audio = world.AddSystem<AudioSystem>();
  auto& source = world.CreateObject("Sfx").AddComponent<AudioSource>();
  source.SetClip(Flat(0.5f, 4800));  // 0.1 s at 48 kHz
  source.Play();
  // No backend is passed to the system, so stepping the world is what moves the voices: after 0.05
  // s the 0.1 s clip is half played, after 0.15 s it is over.
  world.StepSeconds(0.05f, 0.01f);
  EXPECT_TRUE(source.isPlaying());
  world.StepSeconds(0.1f, 0.01f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.mixer().activeVoices(), 0);
}

TEST(AudioMixerTest, RendersInt16AndMono) {
  AudioMixer mixer({kRate, 1});
  mixer.Play(Flat(0.5f, 64), {.volume = 1});
  // Mono needs one sample per frame, so 64 frames fill this exactly; stereo would need 128.
  std::int16_t out[64];
  mixer.Render(out, 64);
  EXPECT_EQ(out[0], 16384);
  EXPECT_EQ(out[63], 16384);
  mixer.Render(out, 64);
  EXPECT_EQ(out[0], 0);
  // Bad clips do not play.
  EXPECT_FALSE(mixer.Play(nullptr, {}));
  EXPECT_FALSE(mixer.Play(ShareClip(AudioClip{}), {}));
}

// The null backend advances voices without mixing them: they must end on the same frame as mixed ones,
// at any rate and volume (a muted voice takes the shortcut the mix takes).
TEST(AudioMixerTest, AdvancingEndsVoicesWhereMixingWould) {
  AudioMixer mixed({kRate, 2}), advanced({kRate, 2});
  VoiceId a[3], b[3];
  const VoiceParams kinds[3] = {{.volume = 1}, {.volume = 0}, {.volume = 0.5f}};
  const int rates[3] = {kRate, 44100, 22050};
  // The lengths are 1000, 1337 and 1674 frames; at 48 kHz output they last about 1000, 1455 and
  // 3644 frames.
  for (int i = 0; i < 3; ++i) {
    a[i] = mixed.Play(Flat(0.1f, 1000 + 337 * i, rates[i]), kinds[i]);
    b[i] = advanced.Play(Flat(0.1f, 1000 + 337 * i, rates[i]), kinds[i]);
  }
  std::vector<float> out(2 * 97);
  // 40 blocks of 97 make 3880 frames, enough to outlast the longest voice. The odd block size
  // makes the voices end inside a block: the first ends in step 10, which covers frames 970 to
  // 1066.
  for (int step = 0; step < 40; ++step) {
    mixed.Render(out.data(), 97);
    advanced.Advance(97);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(mixed.IsPlaying(a[i]), advanced.IsPlaying(b[i])) << "voice " << i << " step " << step;
  }
  EXPECT_EQ(advanced.activeVoices(), 0);
}

TEST(SynthTest, TonesNoiseAndEnvelopes) {
  AudioClip tone = synth::Tone(440, 1.0f, synth::Waveform::Sine, 0.8f, 44100);
  EXPECT_EQ(tone.frames(), 44100u);
  EXPECT_NEAR(synth::Peak(tone), 0.8f, 1e-3f);
  int crossings = 0;
  for (std::size_t i = 1; i < tone.samples.size(); ++i)
    crossings += (tone.samples[i - 1] < 0) != (tone.samples[i] < 0) ? 1 : 0;
  // A sine changes sign twice per cycle, so 440 cycles give 880 crossings.
  EXPECT_NEAR(crossings, 880, 2);

  // Equal last arguments must give identical noise, and a different one different noise.
  const AudioClip a = synth::Noise(0.1f, 1, 7), b = synth::Noise(0.1f, 1, 7), c = synth::Noise(0.1f, 1, 8);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_NE(a.samples, c.samples);
  EXPECT_LE(synth::Peak(a), 1.0f);

  AudioClip hit = synth::Tone(200, 0.3f, synth::Waveform::Square);
  synth::ApplyEnvelope(hit, {.attack = 0.01f, .decay = 0.05f, .sustain = 0.5f, .release = 0.1f});
  EXPECT_EQ(hit.samples.front(), 0);
  EXPECT_LT(std::fabs(hit.samples.back()), 0.01f);
  // The middle is at 0.15 s, after attack and decay end at 0.06 s and before the release starts at
  // 0.2 s, so the level is the sustain.
  EXPECT_NEAR(std::fabs(hit.samples[hit.frames() / 2]), 0.5f, 1e-3f);

  AudioClip mixed = synth::Mix(synth::Silence(0.1f), synth::Tone(100, 0.1f), 0.5f, 0.05f);
  // The tone starts 0.05 s in and lasts 0.1 s, so the mix must grow past its 0.1 s base.
  EXPECT_EQ(mixed.frames(), synth::Silence(0.15f).frames());
  EXPECT_NEAR(synth::NoteHz(69), 440, 1e-3f);
  // Twelve semitones above note 69 is one octave, which doubles the frequency.
  EXPECT_NEAR(synth::NoteHz(81), 880, 1e-2f);
}

}  // namespace
}  // namespace engine
