// The state machines of the game's characters, built once and shared by every character of a kind.
//
// Enemy: Idle <-> Walk on the bool "Walk" (the walk's root motion carries the body at its move
// speed); from any state: "Attack" (the event "AttackHit" at the blow), "HitReaction" (the event
// "Resume" at its end), "Current" (electrocuted, a loop), "Death" (the event "DeathEnd" when the body
// has slumped). Hostage: Idle, and from any state "Hit" (cowering), "_saved" (cheering), "_run".
//
// The ragdoll has one trunk part and one head part where the animation skeleton has spine, chest,
// neck and head; the clips are folded onto those parts (spine and chest turn the trunk together,
// neck and head the head).
#pragma once

#include <memory>
#include <string_view>

namespace engine {
class AnimatorController;
}

namespace character_states {
inline constexpr std::string_view kIdle = "Idle";
inline constexpr std::string_view kWalk = "Walk";
inline constexpr std::string_view kAttack = "Attack";
inline constexpr std::string_view kHitReaction = "HitReaction";
inline constexpr std::string_view kElectrocuted = "Electrocuted";
inline constexpr std::string_view kDeath = "Death";
inline constexpr std::string_view kCower = "Hit";
inline constexpr std::string_view kCheer = "Cheer";
inline constexpr std::string_view kRun = "Run";
}  // namespace character_states

// One per walk speed (metres per second, to the centimetre).
std::shared_ptr<const engine::AnimatorController> EnemyAnimatorController(float moveSpeed);
std::shared_ptr<const engine::AnimatorController> HostageAnimatorController();
