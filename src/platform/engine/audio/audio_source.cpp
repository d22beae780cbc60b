/*
 * Drives the mixer on behalf of one scene object, looking it up through the world on each use and
 * doing nothing when there is no audio system. All voices of a source share a group number, which
 * is how volume, mute and Stop reach them together. Only the main clip's id is kept, so looping
 * and isPlaying concern that voice alone.
 */
#include "platform/engine/audio/audio_source.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {
std::uint32_t NextGroup() {
  // Starts at 1 because 0 is the default group in VoiceParams.
  static std::atomic<std::uint32_t> next{1};
  return next++;
}
}  // namespace

AudioSource::AudioSource() : group_(NextGroup()) {}

AudioMixer* AudioSource::Mixer() const {
  auto* audio = world().GetSystem<AudioSystem>();
  return audio ? &audio->mixer() : nullptr;
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioMixer* m = Mixer()) m->SetLoop(main_, loop);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
  if (AudioMixer* m = Mixer()) m->SetGroupGain(group_, Gain());
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioMixer* m = Mixer()) m->SetGroupGain(group_, Gain());
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource: cannot play a disabled audio source");
    return;
  }
  AudioMixer* m = Mixer();
  if (!m) return;
  // Stops only the main voice; one-shots of the group play on.
  m->Stop(main_);
  main_ = {};
  if (!clip_) return;
  main_ = m->Play(clip_, {.volume = 1, .groupGain = Gain(), .group = group_, .loop = loop_});
}

void AudioSource::Stop() {
  if (AudioMixer* m = Mixer()) m->StopGroup(group_);
  main_ = {};
}

bool AudioSource::isPlaying() const {
  const AudioMixer* m = Mixer();
  return m && m->IsPlaying(main_);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource: cannot play a disabled audio source");
    return;
  }
  // The scale belongs to the voice and the source's volume to the group, and the mixer multiplies
  // them: scale 0.4 at volume 0.5 plays at 0.2. Later volume changes thus keep the scale.
  if (AudioMixer* m = Mixer())
    m->Play(std::move(clip), {.volume = std::max(0.0f, volumeScale), .groupGain = Gain(), .group = group_});
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
