#include "platform/engine/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/engine/log/log.h"

namespace engine {
namespace {

// On a machine without a sound card the ALSA library prints a paragraph of its own lines to stderr
// while SDL looks for a device. Where the library is loaded, its messages are silenced for the attempt
// (a null handler afterwards restores its default); the outcome is still reported, in one line.
extern "C" void SilentAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
 public:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  QuietAlsa() {
    library_ = SDL_LoadObject("libasound.so.2");
    if (library_)
      set_ = reinterpret_cast<SetHandler>(SDL_LoadFunction(library_, "snd_lib_error_set_handler"));
    if (set_) set_(&SilentAlsaHandler);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);
    if (library_) SDL_UnloadObject(library_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* library_ = nullptr;
  SetHandler set_ = nullptr;
};

}  // namespace

SdlAudioBackend::SdlAudioBackend(SdlAudioOptions options) : options_(options) {}

SdlAudioBackend::~SdlAudioBackend() {
  Stop();
}

bool SdlAudioBackend::Open(AudioFormat& format) {
  if (device_) return true;
  failure_.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = std::string("SDL audio did not start: ") + SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = format.sampleRate > 0 ? format.sampleRate : 48000;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(format.channels == 1 ? 1 : 2);
  want.samples = static_cast<Uint16>(options_.bufferFrames > 0 ? options_.bufferFrames : 1024);
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The device's own rate is fine (the mixer resamples); format and channels SDL converts for us.
  {
    QuietAlsa quiet;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  }
  if (!device_) {
    // The caller says in one line that the game runs without sound, with this as the reason.
    failure_ = std::string("cannot open the audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  }
  channels_ = have.channels;
  format.sampleRate = have.freq;
  format.channels = have.channels;
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "";
  Log::Info("Audio: " + driver_ + " device, " + std::to_string(have.freq) + " Hz, " +
            std::to_string(have.channels) + " channels");
  return true;
}

void SdlAudioBackend::Start(AudioMixer& mixer) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  mixer_ = &mixer;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioBackend::Stop() {
  if (device_) {
    // Closing waits for the audio thread, so the mixer is never touched afterwards.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  mixer_ = nullptr;
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

void SdlAudioBackend::Callback(void* user, std::uint8_t* stream, int length) {
  auto* self = static_cast<SdlAudioBackend*>(user);
  const int frames = length / static_cast<int>(sizeof(float) * self->channels_);
  if (!self->mixer_ || frames <= 0) {
    std::memset(stream, 0, static_cast<std::size_t>(length));
    return;
  }
  self->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
