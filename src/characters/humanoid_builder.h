// The game's procedural characters. BuildHumanoid makes a ragdoll of capsule parts (the physics
// module's humanoid ragdoll, its parts named as the animation skeleton's bones) held kinematic and
// driven by an Animator with procedural clips, dressed with a coloured mesh per part, a face per
// expression and the type's attachment. BuildEnemy and BuildHostage add the gameplay components;
// RegisterCharacterFactories hands both to the level builder.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_animation.h"
#include "characters/enemy.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
class MeshRenderer;
class Rigidbody;
class Transform;
class World;
}  // namespace engine

class Hostage;
class LevelInfo;
struct EnemyData;
struct HostageData;

struct HumanoidDef {
  std::string name = "Humanoid";
  enemyType type = enemyType::A;
  int skin = 0;
  // A hostage: no ragdoll (one upright capsule body carries it), the hostage's colours and clips.
  bool hostage = false;
  // Walk speed of the walk clip, metres per second.
  float moveSpeed = 1.5f;
};

// What the builder made. References stay valid as long as the character exists.
struct Humanoid {
  // The object made under the parent: it carries the animator, and the bones are below it.
  engine::Ref<engine::GameObject> body;
  engine::Ref<engine::Animator> animator;
  // Ragdoll parts in engine::RagdollPart order (empty for a hostage).
  std::vector<engine::Ref<engine::Rigidbody>> parts;
  engine::Ref<engine::GameObject> head;
  // The three faces, by expression; only the idle one is shown at first.
  std::array<engine::Ref<engine::GameObject>, 3> faces{};
  // In front of the chest: where the hero's hands aim.
  engine::Ref<engine::GameObject> aimPoint;
  // The trunk's renderer first, then every other part's.
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;
  // The electric effect (stopped).
  engine::Ref<engine::GameObject> electricEffect;
};

Humanoid BuildHumanoid(engine::World& world, engine::Transform* parent, const HumanoidDef& def);

// An enemy under `parent` (already posed), with its body, ragdoll parts that the web can strike, the
// ground detection and its face.
engine::Ref<Enemy> BuildEnemy(engine::GameObject& parent, const EnemyData& data);
// A hostage under `parent` (already posed), with its markers.
engine::Ref<Hostage> BuildHostage(engine::GameObject& parent, const HostageData& data,
                                  engine::GameObject& pos, engine::GameObject& finalpos, LevelInfo* level);

// Fills the level builder's enemy and hostage factories.
void RegisterCharacterFactories();

class GrabbableRagdollPart;
// Run on every ragdoll part an enemy gets (the scene composition applies the web's values here).
inline std::function<void(GrabbableRagdollPart&)> gRagdollPartSetup;
