/*
 * Swings the player from a hooked point and turns the gun model towards it. GrapplingGun casts a
 * ray along the aim and, on a hit, puts a spring joint on the player's object; that joint is also
 * the hooked state that IsGrappling reports. Its late update redraws the rope from this state, and
 * RotateGun reads the same state and point to choose its target rotation.
 */
#include "web/rotate_gun.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/joints.h"
#include "platform/engine/physics/layers.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/ui/button.h"

bool GrapplingGun::StartGrapple() {
  engine::GameObject* view = aim.get();
  engine::Rigidbody* body = player.get();
  if (!view || !body) return false;
  engine::RaycastHit hit;
  const engine::Transform& t = view->transform();
  // A miss returns before StopGrapple, so it leaves a hook that is already held untouched.
  if (!engine::Physics::Raycast(t.position(), t.forward(), hit, maxDistance,
                                engine::LayerMask(whatIsGrappleable)))
    return false;
  // Removes the earlier joint first, so that two springs never pull on the player at once.
  StopGrapple();
  grapplePoint_ = hit.point;

  const float distance = engine::Distance(body->position(), grapplePoint_);
  engine::SpringJointDef def;
  def.connectedBody = nullptr;  // tied to the world point itself
  def.autoConfigureConnectedAnchor = false;
  def.connectedAnchor = grapplePoint_;
  def.spring = spring;
  def.damper = damper;
  // Both limits are shares of the distance at the hook. At 20 units the defaults give 5 and 16, so
  // the rope starts out stretched and pulls the player in at once.
  def.minDistance = distance * minRopeFactor;
  def.maxDistance = distance * maxRopeFactor;
  joint_ = &body->gameObject().AddComponent<engine::SpringJoint>(def);
  return true;
}

void GrapplingGun::StopGrapple() {
  engine::SpringJoint* joint = joint_.get();
  joint_.reset();
  if (!joint) return;
  // Let go at once; the component itself goes at the end of the frame.
  joint->SetEnabled(false);
  world().Destroy(*joint);
}

bool GrapplingGun::IsGrappling() const {
  const engine::SpringJoint* joint = joint_.get();
  return joint && !joint->isDestroying() && joint->enabled();
}

// The mouse button and the on-screen button both drive the same hook, so releasing either one lets
// go.
void GrapplingGun::OnUpdate() {
  if (engine::Input::GetMouseButtonDown(grappleButton)) StartGrapple();
  if (engine::Input::GetMouseButtonUp(grappleButton)) StopGrapple();
  const engine::Button* button = holdButton.get();
  const bool held =
      button && button->pressed() &&
      (engine::Input::touchCount() > 0 || engine::Input::cursorLockState() != engine::CursorLockMode::Locked);
  // Compared with the last frame so that only the press and the release act; otherwise a held
  // button would hook again on every update. Locking the cursor during a press without touches
  // also counts as a release.
  if (held && !buttonHeld_) StartGrapple();
  if (!held && buttonHeld_) StopGrapple();
  buttonHeld_ = held;
}

// Drawn in the late update, after OnUpdate has hooked or let go, so the rope shows this frame's
// state.
void GrapplingGun::OnLateUpdate() {
  engine::LineRenderer* line = rope.get();
  if (!line) return;
  if (!IsGrappling()) {
    line->SetPositionCount(0);
    return;
  }
  const engine::GameObject* tip = gunTip.get();
  line->SetPositionCount(2);
  line->SetPosition(0, tip ? tip->transform().position() : transform().position());
  line->SetPosition(1, grapplePoint_);
}

// Without this the joint, which sits on the player's object, would go on pulling after the gun is
// disabled.
void GrapplingGun::OnDisable() {
  StopGrapple();
}

void RotateGun::OnUpdate() {
  const GrapplingGun* gun = grappling.get();
  if (gun && gun->IsGrappling()) {
    const engine::Vec3 toPoint = gun->GetGrapplePoint() - transform().position();
    // On top of the point there is no direction to look in, so the current rotation is kept.
    desiredRotation = engine::Normalize(toPoint) == engine::Vec3(0) ? transform().rotation()
                                                                    : engine::LookRotation(toPoint);
  } else {
    const engine::Transform* parent = transform().parent();
    desiredRotation = parent ? parent->rotation() : engine::Identity();
  }
  // The clamp keeps a long frame from turning past the target: at speed 5, a frame of 0.2 s or
  // more arrives in one step.
  const float t = std::clamp(world().time().deltaTime() * rotationSpeed, 0.0f, 1.0f);
  transform().SetRotation(engine::Slerp(transform().rotation(), desiredRotation, t));
}
