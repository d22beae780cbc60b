// The procedural motions of the game's humanoid characters, written against the rest pose of
// humanoid.h (upright, facing +Z, arms down). Each maker returns a fresh clip, so a character kind can
// add its own events before handing the clip to a controller.
//
// Loops: idle, walk, run, electrocuted, cheer. One-shots (they hold their last pose): attack, hit
// reaction, hit, death, jump.
#pragma once

#include <string_view>

#include "platform/engine/anim/animation_clip.h"

namespace engine {

inline constexpr float kIdleLength = 2.4f;
inline constexpr float kWalkCycle = 1.0f;  // two steps
inline constexpr float kRunCycle = 0.66f;
inline constexpr float kAttackLength = 1.0f;
inline constexpr float kAttackBlowTime = 0.55f;  // the swing lands
inline constexpr float kHitReactionLength = 0.6f;
inline constexpr float kElectrocutedLength = 0.5f;
inline constexpr float kDeathLength = 1.4f;
inline constexpr float kCheerLength = 1.0f;
inline constexpr float kHitLength = 0.8f;
inline constexpr float kJumpLength = 0.9f;

// Standing and breathing.
AnimationClip MakeIdleClip();
// Walking; the root motion carries the character forward at `metresPerSecond`.
AnimationClip MakeWalkClip(float metresPerSecond = 1.2f);
// Running, leaning forward.
AnimationClip MakeRunClip(float metresPerSecond = 3.5f);
// An overhead swing of the right arm with a step; `blowEvent` fires when the swing lands.
AnimationClip MakeAttackClip(std::string_view blowEvent);
// A flinch back from a blow and the recovery; `endEvent` fires when it is over.
AnimationClip MakeHitReactionClip(std::string_view endEvent);
// Arms thrown out, shaking all over.
AnimationClip MakeElectrocutedClip();
// Knees give, the body drops to its knees and slumps forward.
AnimationClip MakeDeathClip();
// Arms up, hopping.
AnimationClip MakeCheerClip();
// Cowering: crouched with the arms over the head.
AnimationClip MakeHitClip();
// Crouch, spring up, land.
AnimationClip MakeJumpClip();

}  // namespace engine
