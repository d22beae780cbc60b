// The game's sounds, synthesized by our own code: one clip for every SoundClip (the background loop
// included), so the game needs no recorded files. Deterministic: the same clips on every run.
#pragma once

#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "ui/sfx_controller.h"

namespace game_sounds {

// Seconds of the background loop (four bars at 120 beats per minute); it loops without a seam.
inline constexpr float kBackgroundSeconds = 8.0f;

engine::AudioClip Synthesize(SoundClip clip, int sampleRate = 44100);
// The clip table of the sound controller: one entry per SoundClip, in enumeration order.
std::vector<SoundClipInfo> BuildSoundTable(int sampleRate = 44100);

}  // namespace game_sounds
