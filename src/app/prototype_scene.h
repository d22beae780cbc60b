// The first-person prototype scene: a small lit arena with a mouse-look camera (and a touch look pad,
// as on a phone), a thrower that tosses fresh balls at the crosshair and a grappling gun that swings
// the player on a spring. A small overlay says which button does what and how many throws are left.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class World;
}  // namespace engine

// A target lights up when a thrown ball hits it.
class PrototypeTarget : public engine::Component {
 public:
  engine::Color hitColor{1.0f, 0.85f, 0.2f, 1};
  bool wasHit = false;

 protected:
  void OnContactEnter(const engine::Collision& collision) override;
};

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
  float throwForce = 10;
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
  // Share of the distance at the hook the rope may stretch to and shorten to: well under one, so the
  // rope pulls the player up off the ground and he swings under the hook.
  float maxRopeFactor = 0.5f;
  float minRopeFactor = 0.2f;
  // Touch look: degrees turned by a drag across the whole screen, and up its whole height.
  float touchYawPerScreen = 180;
  float touchPitchPerScreen = 110;
  // Player body.
  float playerMass = 70;
  // Arena.
  float arenaSize = 40;
  float wallHeight = 6;
  int boxCount = 8;
  int targetCount = 5;
  // How far in front of the targets the player starts (a first throw carries this far).
  float spawnDistance = 9;
  // Height of the beams the grappling gun hooks.
  float beamHeight = 9;

  static PrototypeConfig Load(const std::string& path = "config/prototype.json");
  static PrototypeConfig FromText(const std::string& file, const std::string& text);
};

// Builds the whole scene with the values of assets/config/prototype.json.
void BuildPrototypeScene(engine::World& world);
void BuildPrototypeScene(engine::World& world, const PrototypeConfig& config);
