// The game scene's one sound and vibration service: the table of named clips, one-shot effects on the
// effects source, the looping background track, haptics, and the two player settings (sound and
// vibration on or off) with their buttons and persisted texts "True" / "False".
#pragma once

#include <cstdint>
#include <vector>

#include "platform/android/haptics.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/game_object.h"

using android::HapticFeedback;

enum class SoundClip : std::int32_t {
  bg = 0,
  click = 1,
  unlock = 2,
  complete = 3,
  fail = 4,
  shoot = 5,
  hit = 6,
  onWebHit = 7,
  onEnemyDeath = 8,
  gong = 9,
};

inline constexpr int kSoundClipCount = 10;
const char* SoundClipName(SoundClip clip);

struct SoundClipInfo {
  SoundClip soundName = SoundClip::bg;
  engine::AudioClipPtr soundClip;
};

// Persisted settings of this controller.
inline constexpr const char* kSoundsKey = "Sounds";
inline constexpr const char* kHapticsKey = "Haptics";

class SFXController : public engine::Component {
 public:
  enum class Settings : std::int32_t { Sounds = 0, Haptics = 1 };

  std::vector<SoundClipInfo> sounds;
  engine::Ref<engine::GameObject> sfxOnOffBtn;
  engine::Ref<engine::GameObject> vibrateOnOffBtn;
  bool Haptics = true;
  bool Sounds = true;
  engine::Ref<engine::AudioSource> sfxSource;
  engine::Ref<engine::AudioSource> bgSource;

  void PlaySound(SoundClip clip);
  // By position in the table, at volume 0.5.
  void PlaySound(int index);
  void PlaySound(SoundClip clip, float volume);
  void PlaySound(SoundClip clip, float volume, bool vibrate);
  void PlaySound(SoundClip clip, float volume, HapticFeedback vibrationIntensity);
  void PlaySound(SoundClip clip, float volume, bool vibrate, HapticFeedback vibrationIntensity);
  void PlayHaptics(HapticFeedback vibrationIntensity);
  void ChangeBGVolume(float volume);
  void StopCurrentSound();

  void ToggleSettings(engine::GameObject* button, Settings settings);
  // The first table entry of that name, or nothing.
  engine::AudioClipPtr GetClip(SoundClip clip) const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::ListenerId sfxClick_ = 0;
  engine::ListenerId vibrateClick_ = 0;
};
