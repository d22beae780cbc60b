// The web ball the hero fires. It lives on a pooled template: the web shooter takes an inactive
// instance, resets it at the attack point and launches it. Its first contact decides what the shot
// does (grab a target, hit a body part, set off an explosive prop, or stick to a surface); then it
// deactivates itself, which hands it back to the pool.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
class Rigidbody;
struct Collision;
}  // namespace engine

class GrappleBase;
class SFXController;

// Name of the projectile's pool entry.
inline constexpr const char* kThrowableProjectilePool = "ThrowableProjectile";

// The pooled template's make-up. The hostage and the props' hit detectors react to objects tagged "Hit".
struct ThrowableProjectileDef {
  float radius = 0.15f;
  float mass = 1;
  // A web flies straight, so it lands where the finger pointed at any range.
  bool useGravity = false;
  int layer = 0;
  std::string tag = "Hit";
  float speed = 1;
  engine::Color color{0.96f, 0.96f, 0.98f, 1};
};
// "ThrowableProjectile": a sphere body with a web ball (scaled up while it flies) and a trail.
engine::Template MakeThrowableProjectileTemplate(const ThrowableProjectileDef& def = {});

class ThrowableProjectile : public engine::Component {
 public:
  // The web shooter that fired it.
  engine::Ref<GrappleBase> grapplingController;
  engine::Ref<engine::Rigidbody> rb;
  // The first contact has been handled.
  bool targetHit = false;
  // The visible web ball; only its scale is animated.
  engine::Ref<engine::GameObject> projectileMesh;
  // Shown while flying.
  engine::Ref<engine::GameObject> projectileTrail;
  int HitDamage = 0;
  engine::Ref<SFXController> audioController;
  // Multiplier of the launch force.
  float speed = 1;

  // Prepares a pooled instance for a new shot.
  void Reset(engine::Vec3 newPosition);
  // `newRotation` is the direction to face (zero: the identity rotation).
  void Init(GrappleBase* grappleBase, engine::Vec3 newRotation, engine::Vec3 projectileForce, int damage,
            SFXController* audioManager);
  void StartProjectile(engine::Vec3 force);

  void OnContactEnter(const engine::Collision& collision) override;

  engine::Routine TurnOffAfterDelay(float delay);
  engine::Routine OnHitEffect(float delay, float turnOffDuration);

 protected:
  void OnStart() override;
};
