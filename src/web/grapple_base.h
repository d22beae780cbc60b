// What the hero's web shooter shows the rest of the game: the player controller and the web
// projectile read and clear its hold state and raise its events without knowing the shooter itself.
// The state lives here as plain fields so both sides use the same names; the shooter derives from it.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/object.h"

class ObjectPoolerCustom;
class SFXController;
class Grabbable;

class GrappleBase : public engine::Component {
 public:
  ~GrappleBase() override = default;

  // Input is accepted only while true.
  bool isActivated = false;
  // A hold is in progress.
  bool isHolding = false;
  // The current shot's aim found something grappleable, so the shot may become a hold.
  bool isGrabable = false;
  // Raised when play starts, with the scene's pool and sound controller (valid during the call).
  engine::Event<ObjectPoolerCustom*, SFXController*> OnStartController;
  // The target held now, if any.
  engine::Ref<Grabbable> grappledObject;
  // Raised by the projectile at its first contact.
  engine::Event<> OnStopGrapple;
  // Raised by the projectile when it strikes a grabbable target during a hold.
  engine::Event<Grabbable*> OnStartGrabbing;
};
