// Designer-set values of the web: shooting, holding, flinging and blasts, read from
// assets/config/web.json. A missing or damaged file leaves the defaults below (and logs why); each bad
// value is named and skipped. The scene composition copies them onto the components it builds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "web/grabbable.h"
#include "web/grabbable_object.h"

class ThrowAndGrab;
class ThrowableProjectile;
class GrabbableRagdollPart;
struct ThrowableProjectileDef;

// Physics layers by name. The scene names the layers (engine::Layers::SetName); names it does not know
// are reported when the values are applied and add nothing to a mask.
struct WebLayers {
  // What the aim's sphere cast may lock on to.
  std::vector<std::string> grappleable{"Default"};
  // What a flung prop lands on (after which it is harmless).
  std::vector<std::string> ground{"Default"};
  // Contacts with these set off an armed explosive prop.
  std::vector<std::string> explosionTriggers{"Default"};
  // What a blast searches.
  std::vector<std::string> exploding{"Default"};
  std::string props = "Default";
  // Off the aim's layers, so a shot never locks on to its own web.
  std::string projectile = "Ignore Raycast";
};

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
  // Loose props (a crate weighs a couple of kilograms).
  GrabbableDefaults grabbable;
  // Explosive props.
  ExplosionDefaults explosion;
  // Enemy body parts: the pull and the fling move a whole body of some 70 kg hanging from the part.
  GrabbableDefaults ragdollPart{.isGrabbedOffset = 5, .GrabbedMovementForce = 1500, .OnExitGrabForce = 700};
  // Knock-back of a body part in the annoying variant.
  float ragdollHitForce = 125;
  WebLayers layers;

  static WebConfig Load(const std::string& path = "config/web.json");
  static WebConfig FromText(const std::string& file, const std::string& text);
};

void ApplyWebConfig(const WebConfig& config, ThrowAndGrab& shooter);
void ApplyWebConfig(const WebConfig& config, ThrowableProjectile& projectile);
void ApplyWebConfig(const WebConfig& config, Grabbable& target);
void ApplyWebConfig(const WebConfig& config, GrabbableObject& prop);
void ApplyWebConfig(const WebConfig& config, GrabbableRagdollPart& part);
// The pooled projectile's make-up with the configured layer and speed.
ThrowableProjectileDef ProjectileDefOf(const WebConfig& config);

// Mask of the named layers; unknown names are logged (naming `what`) and skipped.
std::uint32_t LayerMaskOf(const std::vector<std::string>& names, const char* what);
// The named layer, or Default (logged) when unknown.
int LayerOf(const std::string& name, const char* what);
