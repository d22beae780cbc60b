// Designer-set values of the web: shooting, holding, flinging and blasts, read from
// assets/config/web.json. A missing or damaged file leaves the defaults below (and logs why); each bad
// value is named and skipped. The scene composition copies them onto the components it builds.
#pragma once

#include <string>

#include "web/grabbable.h"
#include "web/grabbable_object.h"

class ThrowAndGrab;
class ThrowableProjectile;
class GrabbableRagdollPart;

struct WebConfig {
  // Shooter.
  float throwForce = 35;
  float throwUpwardForce = 0;
  int hitDamage = 25;
  float grapplingCd = 0.2f;
  float grappleDelayTime = 1;
  float maxGrappleDistance = 30;
  // Projectile.
  float projectileSpeed = 1;
  // Every grabbable target.
  GrabbableDefaults grabbable;
  // Explosive props.
  ExplosionDefaults explosion;
  // Knock-back of a body part in the annoying variant.
  float ragdollHitForce = 125;

  static WebConfig Load(const std::string& path = "config/web.json");
  static WebConfig FromText(const std::string& file, const std::string& text);
};

void ApplyWebConfig(const WebConfig& config, ThrowAndGrab& shooter);
void ApplyWebConfig(const WebConfig& config, ThrowableProjectile& projectile);
void ApplyWebConfig(const WebConfig& config, Grabbable& target);
void ApplyWebConfig(const WebConfig& config, GrabbableObject& prop);
void ApplyWebConfig(const WebConfig& config, GrabbableRagdollPart& part);
