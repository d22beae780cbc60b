// The hero's procedural look: a humanoid skeleton dressed with capsule and box parts, the aiming
// hands that the player controller turns, the separate hand model, and one skin object per colour
// scheme (shown one at a time by index).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/anim/humanoid.h"
#include "platform/engine/core/object.h"
#include "player/hero_skin.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
class World;
}  // namespace engine

struct HeroSkinDef {
  std::string name;
  HeroPalette palette;
  // A mask over the head and gauntlets over the forearms; a skin with gauntlets needs no hand model.
  bool mask = false;
  bool gauntlets = false;
};

struct HeroBody {
  engine::HumanoidSkeleton skeleton;
  engine::Ref<engine::Animator> animator;
  // Turned towards the target; parent of the gun tip and the attack point.
  engine::Ref<engine::GameObject> hands;
  // The separate hand model under the hands.
  engine::Ref<engine::GameObject> hand;
  engine::Ref<engine::GameObject> gunTip;
  engine::Ref<engine::GameObject> attackPoint;
  std::vector<engine::Ref<engine::GameObject>> skins;
};

// The schemes a fresh install offers, in shop order.
std::vector<HeroSkinDef> DefaultHeroSkins();

// Builds the body under `root` (the hero's object): skeleton, animator with the hero's clips (trigger
// "Jump", bool "Run"), parts, hands and one inactive skin object per definition.
HeroBody BuildHeroBody(engine::World& world, engine::Transform& root, const std::vector<HeroSkinDef>& skins);
