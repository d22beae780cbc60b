// The gun model of the first-person set-up and what turns it. `GrapplingGun` swings the player on a
// spring joint tied to the point it hooked; `RotateGun` turns the model towards that point while it
// is hooked and back to its mount's rotation otherwise.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
class LineRenderer;
class Rigidbody;
class SpringJoint;
class Button;
}  // namespace engine

class GrapplingGun : public engine::Component {
 public:
  // Pointer button that hooks while held (1: the right mouse button).
  int grappleButton = 1;
  // Layers the hook can catch (bit per physics layer).
  std::uint32_t whatIsGrappleable = 0xFFFFFFFFu;
  // Where the rope leaves the gun.
  engine::Ref<engine::GameObject> gunTip;
  // The view the hook is aimed along (its forward).
  engine::Ref<engine::GameObject> aim;
  // The body that swings; the joint is put on its object.
  engine::Ref<engine::Rigidbody> player;
  // Drawn from the gun tip to the grapple point while hooked (optional).
  engine::Ref<engine::LineRenderer> rope;
  float maxDistance = 60;
  // Share of the distance at the hook the rope may stretch to and shorten to.
  float maxRopeFactor = 0.8f;
  float minRopeFactor = 0.25f;
  float spring = 4500;
  float damper = 700;
  // An on-screen button that hooks while held (optional; phones have no right button). Only a finger
  // or a free cursor holds it: a locked mouse's clicks land wherever the cursor was left.
  engine::Ref<engine::Button> holdButton;

  // Hooks the first thing along the aim within maxDistance; false when nothing is there.
  bool StartGrapple();
  void StopGrapple();
  // Hooked: a spring joint to the grapple point is held.
  bool IsGrappling() const;
  engine::Vec3 GetGrapplePoint() const { return grapplePoint_; }

 protected:
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::SpringJoint> joint_;
  engine::Vec3 grapplePoint_{0};
  bool buttonHeld_ = false;
};

class RotateGun : public engine::Component {
 public:
  engine::Ref<GrapplingGun> grappling;
  engine::Quat desiredRotation{1, 0, 0, 0};
  float rotationSpeed = 5;

 protected:
  void OnUpdate() override;
};
