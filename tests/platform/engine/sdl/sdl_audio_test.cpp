/*
 * Runs SdlAudioBackend under an AudioSystem with SDL's disk and dummy drivers, so no sound
 * hardware is needed. Environment variables choose the driver and have to be set before the
 * AudioSystem is built, which is when the device opens. SDL pulls samples on its own thread, so
 * the tests poll with Eventually instead of expecting a result at a fixed time.
 */
#include "platform/engine/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_system.h"

namespace engine {
namespace {

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_.empty())
      unsetenv(name_);
    else
      setenv(name_, old_.c_str(), 1);
  }

 private:
  // Just the pointer is kept, so the name has to outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::string old_;
};

// Polls until the condition holds; the bound only guards against a hung audio thread.
template <class F>
bool Eventually(F&& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

AudioClipPtr Flat(float value, int frames, int rate) {
  AudioClip c;
  c.sampleRate = rate;
  c.samples.assign(static_cast<std::size_t>(frames), value);
  return ShareClip(std::move(c));
}

TEST(SdlAudioTest, DiskDriverWritesWhatTheMixerMakes) {
  AudioListener::Reset();
  // The process id keeps test runs going on at the same time from writing to one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("webfling_audio_" + std::to_string(::getpid()) + ".raw");
  std::filesystem::remove(file);
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv out("SDL_DISKAUDIOFILE", file.string());
  ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  std::uintmax_t wanted = 0;
  {
    auto backend = std::make_unique<SdlAudioBackend>();
    // Taken before the unique_ptr moves into the AudioSystem, because driver() is asked of the SDL
    // class itself.
    SdlAudioBackend* sdl = backend.get();
    AudioSystem audio(std::move(backend), AudioFormat{48000, 2});
    ASSERT_EQ(sdl->driver(), "disk");
    ASSERT_EQ(audio.format().channels, 2);
    // At 48000 Hz the clip lasts 0.1 s, less than the 0.25 s waited for, so it loops; sample 0.5
    // times volume 0.5 gives the 0.25 looked for in the file.
    audio.mixer().Play(Flat(0.5f, 4800, audio.format().sampleRate), {.volume = 0.5f, .loop = true});
    wanted = static_cast<std::uintmax_t>(audio.format().sampleRate) * 2 * sizeof(float) / 4;  // 0.25 s
    ASSERT_TRUE(Eventually(
        [&] { return std::filesystem::exists(file) && std::filesystem::file_size(file) >= wanted; }));
  }  // closing the device joins SDL's audio thread
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples(std::filesystem::file_size(file) / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  std::filesystem::remove(file);
  std::size_t atLevel = 0;
  for (float s : samples) {
    // Zeros are allowed for the silence written before the voice starts.
    EXPECT_TRUE(s == 0.0f || std::fabs(s - 0.25f) < 1e-6f) << s;
    atLevel += std::fabs(s - 0.25f) < 1e-6f ? 1 : 0;
  }
  EXPECT_GT(atLevel, samples.size() / 2);
}

TEST(SdlAudioTest, DummyDriverPullsVoicesToTheirEnd) {
  AudioListener::Reset();
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  auto backend = std::make_unique<SdlAudioBackend>(SdlAudioOptions{.bufferFrames = 512});
  SdlAudioBackend* sdl = backend.get();
  AudioSystem audio(std::move(backend));
  ASSERT_EQ(sdl->driver(), "dummy");
  // Without looping, 2400 frames at 48000 Hz are used up after 50 ms of audio, and the voice ends
  // only if the driver keeps asking for data.
  const VoiceId voice = audio.mixer().Play(Flat(0.5f, 2400, 48000), {});
  EXPECT_TRUE(Eventually([&] { return !audio.mixer().IsPlaying(voice); }));
}

TEST(SdlAudioTest, UnknownDriverFallsBackToSilence) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioSystem audio(std::make_unique<SdlAudioBackend>());
  EXPECT_STREQ(audio.backend().name(), "recording");
  EXPECT_TRUE(audio.mixer().Play(Flat(0.5f, 10, 48000), {}));
}

}  // namespace
}  // namespace engine
