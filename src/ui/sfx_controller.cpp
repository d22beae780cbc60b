/*
 * Looks clips up in a table and plays them as one-shots on the effects source, while the
 * background track has a source of its own. Both player settings are loaded from the preferences
 * on creation and change through ToggleSettings, which updates the flag, button image and stored
 * text together. Playing does not test the sound setting: muting works through the listener's
 * master volume. Vibration is gated by its flag instead.
 */
#include "ui/sfx_controller.h"

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/log/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "ui/custom_toggle.h"

using engine::Prefs;

const char* SoundClipName(SoundClip clip) {
  switch (clip) {
    case SoundClip::bg:
      return "bg";
    case SoundClip::click:
      return "click";
    case SoundClip::unlock:
      return "unlock";
    case SoundClip::complete:
      return "complete";
    case SoundClip::fail:
      return "fail";
    case SoundClip::shoot:
      return "shoot";
    case SoundClip::hit:
      return "hit";
    case SoundClip::onWebHit:
      return "onWebHit";
    case SoundClip::onEnemyDeath:
      return "onEnemyDeath";
    case SoundClip::gong:
      return "gong";
  }
  // Reached only by a value outside the enumeration, such as a cast integer.
  return "Unknown";
}

void SFXController::OnCreate() {
  // Anything but exactly "True" (a damaged value included) counts as off, and the toggle rewrites it.
  if (Prefs::GetString(kSoundsKey, "True") == "True") {
    Sounds = true;
  } else {
    // ToggleSettings flips the flag, so it must start as true to end as off; the call also sets
    // the button image, mutes the listener and stores "False". Haptics below uses the same step.
    Sounds = true;
    ToggleSettings(sfxOnOffBtn.get(), Settings::Sounds);
  }
  if (Prefs::GetString(kHapticsKey, "True") == "True") {
    Haptics = true;
  } else {
    Haptics = true;
    ToggleSettings(vibrateOnOffBtn.get(), Settings::Haptics);
  }

  // The handlers test this reference before use, in case a click arrives after the controller is
  // gone.
  engine::Ref<SFXController> self(this);
  if (sfxOnOffBtn) {
    if (auto* button = sfxOnOffBtn->GetComponent<engine::Button>()) {
      sfxClick_ = button->onClick.Add([self] {
        if (self) self->ToggleSettings(self->sfxOnOffBtn.get(), Settings::Sounds);
      });
    }
  }
  if (vibrateOnOffBtn) {
    if (auto* button = vibrateOnOffBtn->GetComponent<engine::Button>()) {
      vibrateClick_ = button->onClick.Add([self] {
        if (self) self->ToggleSettings(self->vibrateOnOffBtn.get(), Settings::Haptics);
      });
    }
  }
}

void SFXController::OnEnable() {
  if (!bgSource) return;
  bgSource->SetClip(GetClip(SoundClip::bg));
  // Without a background entry in the table the source gets a null clip and is not started.
  if (bgSource->clip()) bgSource->Play();
}

void SFXController::OnDestroy() {
  // An id is nonzero only if OnCreate found the button and subscribed, so there is nothing to
  // remove otherwise.
  if (sfxClick_ && sfxOnOffBtn)
    if (auto* button = sfxOnOffBtn->GetComponent<engine::Button>()) button->onClick.Remove(sfxClick_);
  if (vibrateClick_ && vibrateOnOffBtn)
    if (auto* button = vibrateOnOffBtn->GetComponent<engine::Button>()) button->onClick.Remove(vibrateClick_);
}

engine::AudioClipPtr SFXController::GetClip(SoundClip clip) const {
  // The search stops at the first matching name, even if that entry holds no clip.
  for (const auto& info : sounds)
    if (info.soundName == clip) return info.soundClip;
  return nullptr;
}

void SFXController::PlaySound(SoundClip clip) {
  PlaySound(clip, 1.0f);
}

void SFXController::PlaySound(int index) {
  // Here the number is a table position, which matches the SoundClip value only while the table is
  // in enumeration order.
  if (index < 0 || index >= static_cast<int>(sounds.size())) return;
  if (sfxSource && sounds[index].soundClip) sfxSource->PlayOneShot(sounds[index].soundClip, 0.5f);
}

void SFXController::PlaySound(SoundClip clip, float volume) {
  if (!sfxSource) return;
  if (auto c = GetClip(clip)) sfxSource->PlayOneShot(std::move(c), volume);
}

// Vibration does not depend on the sound: it is triggered even when the clip or the effects source
// is absent.
void SFXController::PlaySound(SoundClip clip, float volume, bool vibrate) {
  PlaySound(clip, volume);
  if (Haptics && vibrate) PlayHaptics(HapticFeedback::LightImpact);
}

void SFXController::PlaySound(SoundClip clip, float volume, HapticFeedback vibrationIntensity) {
  PlaySound(clip, volume);
  if (Haptics) PlayHaptics(vibrationIntensity);
}

void SFXController::PlaySound(SoundClip clip, float volume, bool vibrate, HapticFeedback vibrationIntensity) {
  PlaySound(clip, volume);
  if (Haptics && vibrate) PlayHaptics(vibrationIntensity);
}

void SFXController::PlayHaptics(HapticFeedback vibrationIntensity) {
  // Repeats the callers' test because this method is public and can be called directly.
  if (!Haptics) return;
  engine::Log::Info("Vibrate!");
  android::Haptics::Current().Trigger(vibrationIntensity);
}

void SFXController::ChangeBGVolume(float volume) {
  if (bgSource) bgSource->SetVolume(volume);
}

void SFXController::StopCurrentSound() {
  if (sfxSource) sfxSource->Stop();
}

// Flips the current state rather than setting a given one. A null button, or one without a
// CustomToggle, still changes and stores the setting; only the image update is skipped.
void SFXController::ToggleSettings(engine::GameObject* button, Settings settings) {
  CustomToggle* toggle = button ? button->GetComponent<CustomToggle>() : nullptr;
  if (settings == Settings::Haptics) {
    Haptics = !Haptics;
    if (toggle) toggle->ToggleImage(Haptics ? 1 : 0);
    Prefs::SetString(kHapticsKey, Haptics ? "True" : "False");
  } else {
    Sounds = !Sounds;
    if (toggle) toggle->ToggleImage(Sounds ? 1 : 0);
    // The master volume mutes everything at once, the background included, without stopping it.
    engine::AudioListener::SetVolume(Sounds ? 1.0f : 0.0f);
    Prefs::SetString(kSoundsKey, Sounds ? "True" : "False");
  }
}
