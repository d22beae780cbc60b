// The first-person prototype scene: a small lit arena with a mouse-look camera, a thrower that tosses
// fresh balls at the pointer and a grappling gun that swings the player on a spring.
#pragma once

#include <string>

namespace engine {
class World;
}  // namespace engine

// Designer-set values of the scene, from assets/config/prototype.json. A missing or damaged file keeps
// the defaults below and logs why; each bad value is named and skipped.
struct PrototypeConfig {
  // Look.
  float sensX = 10;
  float sensY = 10;
  float multiplier = 1;
  bool useFluentFov = true;
  float minMovementSpeed = 2;
  float maxMovementSpeed = 18;
  float minFov = 70;
  float maxFov = 85;
  float fovFollowRate = 4;
  // Thrower.
  int totalThrows = 30;
  float throwCooldown = 0.6f;
  float throwForce = 6;
  float throwUpwardForce = 0.6f;
  float grapplingCd = 0.3f;
  // Seconds a thrown ball stays in the arena.
  float thrownLifetime = 8;
  float thrownMass = 0.5f;
  float thrownRadius = 0.15f;
  // Grappling gun.
  float grappleDistance = 60;
  float grappleSpring = 4500;
  float grappleDamper = 700;
  float gunRotationSpeed = 8;
  // Player body.
  float playerMass = 70;
  // Arena.
  float arenaSize = 40;
  float wallHeight = 6;
  int boxCount = 8;
  int targetCount = 5;

  static PrototypeConfig Load(const std::string& path = "config/prototype.json");
  static PrototypeConfig FromText(const std::string& file, const std::string& text);
};

// Builds the whole scene with the values of assets/config/prototype.json.
void BuildPrototypeScene(engine::World& world);
void BuildPrototypeScene(engine::World& world, const PrototypeConfig& config);
