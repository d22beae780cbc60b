// Grapple tracking of the first-person thrower: keeps a grapple point on the body that was just
// thrown and tells a tap from a hold. A tap lets the grapple end by itself shortly after the throw;
// a button held for 0.1 s keeps it on until the release. The thrower on the same object drives it.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

class ThrowingTutorial;

// How long the button must stay down after a throw for the grapple to become a hold.
inline constexpr float kGrappleHoldTime = 0.1f;
// A grapple that did not become a hold ends this long after its throw.
inline constexpr float kGrappleStopDelay = 0.25f;

class Grappling : public engine::Component {
 public:
  // The viewing camera; the main camera's object when not set.
  engine::Ref<engine::GameObject> cam;
  // The tracked point.
  engine::Vec3 grapplePoint{0};
  // The current throw has become a hold.
  bool dontStop = false;
  // Cooldown after a grapple ends.
  float grapplingCd = 0.5f;
  // Remaining cooldown.
  float grapplingCdTimer = 0;
  // A grapple is on.
  bool grappling = false;
  // Time the button has been down since the last accepted grapple.
  float TouchTime = 0;
  // A grapple was started and the button has not been released.
  bool activate = false;
  // The body whose position is tracked.
  engine::Ref<engine::Rigidbody> grappleTarget;

  // Refused while the cooldown runs.
  void StartGrapple(engine::Rigidbody* grappleTransform);
  // Does nothing during a hold.
  void StopGrapple();
  bool IsGrappling() const { return grappling; }
  engine::Vec3 GetGrapplePoint() const { return grapplePoint; }

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void ClearThrowerAnimation();
};
