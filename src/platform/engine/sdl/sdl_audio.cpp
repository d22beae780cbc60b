#include "platform/engine/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/engine/log/log.h"

namespace engine {

SdlAudioBackend::SdlAudioBackend(SdlAudioOptions options) : options_(options) {}

SdlAudioBackend::~SdlAudioBackend() {
  Stop();
}

bool SdlAudioBackend::Open(AudioFormat& format) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Error(std::string("Audio: SDL audio did not start: ") + SDL_GetError());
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
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    Log::Error(std::string("Audio: cannot open the audio device: ") + SDL_GetError());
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
