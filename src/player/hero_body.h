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

class PlayerController;
class WaypointsHandler;
struct PlayerConfig;
namespace engine {
class PathFollower;
}

// The hero as the game scene needs it: one object with the path follower, the waypoint handler and
// the player controller, dressed with the procedural body and tuned from the config. It is returned
// inactive, so the web shooter can be added and everything wired before the components wake.
struct HeroRig {
  engine::Ref<engine::GameObject> hero;
  engine::Ref<engine::PathFollower> follower;
  engine::Ref<WaypointsHandler> waypoints;
  engine::Ref<PlayerController> controller;
  HeroBody body;
};
HeroRig BuildHero(engine::World& world, const PlayerConfig& config, bool annoying,
                  engine::Transform* parent = nullptr);
