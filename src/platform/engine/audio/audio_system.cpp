/*
 * Connects the mixer to an output in a fixed order: open, give the mixer the format the output
 * settled on, then start pulling. If opening fails, the null backend steps in, so backend_ is set
 * either way.
 */
#include "platform/engine/audio/audio_system.h"

#include <string>

#include "platform/engine/audio/recording_backend.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, AudioFormat format) {
  if (!backend) backend = std::make_unique<RecordingAudioBackend>(NullAudioOptions());
  AudioFormat wanted = format;
  if (!backend->Open(wanted)) {
    const std::string why = backend->failure();
    Log::Error(std::string("Audio: output '") + backend->name() + "' unavailable" +
               (why.empty() ? "" : " (" + why + ")") + ", running without sound");
    backend = std::make_unique<RecordingAudioBackend>(NullAudioOptions());
    // The failed Open may have altered the format, so the fallback starts again from the request.
    wanted = format;
    backend->Open(wanted);
  }
  mixer_.SetFormat(wanted);
  backend_ = std::move(backend);
  backend_->Start(mixer_);
}

AudioSystem::~AudioSystem() {
  if (backend_) backend_->Stop();
}

void AudioSystem::OnFrameDone(World& world) {
  mixer_.Collect();
  backend_->Pump(world.time().unscaledDeltaTime());
}

}  // namespace engine
