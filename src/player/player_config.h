// Designer-set values of the hero, its touch fields and patrols, read from assets/config/player.json.
// A missing or damaged file leaves the defaults below (and logs why); each bad value is named and
// skipped. The scene composition copies them onto the components it builds.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "player/hero_body.h"

class PlayerController;
class FixedTouchField;
class MovementController;
class FocusOnObject;
namespace engine {
class PathFollower;
}

struct PlayerConfig {
  // Path follower: metres per second, start waypoint, facing turn in degrees per second.
  float walkSpeed = 3.5f;
  int startIndex = 0;
  float turnSpeed = 270;
  // Hands.
  float targetRotationSpeed = 8;
  float updateTargetTime = 0.2f;
  // Touch fields.
  bool touchDeltaPerStep = true;
  // Patrols.
  float patrolDirectionDuration = 1;
  float patrolDirectionDelay = 4;
  // Focus markers.
  engine::Vec2 focusSize{220, 220};
  float focusAutoDisableTime = 3;
  // Skins in shop order.
  std::vector<HeroSkinDef> skins = DefaultHeroSkins();

  static PlayerConfig Load(const std::string& path = "config/player.json");
  static PlayerConfig FromText(const std::string& file, const std::string& text);
};

void ApplyPlayerConfig(const PlayerConfig& config, PlayerController& player);
void ApplyPlayerConfig(const PlayerConfig& config, engine::PathFollower& follower);
void ApplyPlayerConfig(const PlayerConfig& config, FixedTouchField& field);
void ApplyPlayerConfig(const PlayerConfig& config, MovementController& patrol);
void ApplyPlayerConfig(const PlayerConfig& config, FocusOnObject& marker);
