/*
 * Turns a press into a thrown object. OnUpdate checks the button, the cooldown, the remaining
 * throws and the on-screen controls, then passes the aim point to Throw. Throw creates the object,
 * aims and launches it, and closes readyToThrow, which ResetThrow opens again after the cooldown.
 */
#include "web/throwing_tutorial.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/layers.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_system.h"
#include "web/grappling.h"
#include "web/hero_animator.h"

namespace {
const int kRightShoot = HeroAnimatorHash("RightShoot");
}  // namespace

void ThrowingTutorial::OnStart() {
  readyToThrow = true;
}

void ThrowingTutorial::OnUpdate() {
  if (engine::Input::GetMouseButtonDown(throwKey) && readyToThrow && totalThrows > 0 && !PressIsOnControl())
    Throw(PressedPoint());
}

bool ThrowingTutorial::PressIsOnControl() const {
  if (pressesOnControlsThrow) return false;
  // Only a locked mouse is exempt; with a finger down the check for controls still runs.
  if (engine::Input::touchCount() == 0 && engine::Input::cursorLockState() == engine::CursorLockMode::Locked)
    return false;
  engine::UiSystem* ui = world().GetSystem<engine::UiSystem>();
  return ui && ui->IsPointerOverUi(engine::Input::mousePosition());
}

engine::Vec2 ThrowingTutorial::PressedPoint() {
  // A locked cursor sits at the centre of the view whatever position the pointer last reported.
  if (engine::Input::cursorLockState() == engine::CursorLockMode::Locked)
    if (const engine::Camera* camera = engine::Camera::main()) {
      // The rectangle is x, y, width, height: (0, 0, 1920, 1080) gives (960, 540).
      const engine::Vec4 r = camera->pixelRect();
      return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    }
  return engine::Input::mousePosition();
}

void ThrowingTutorial::ResetThrow() {
  readyToThrow = true;
}

// Checks neither readyToThrow nor totalThrows, so a direct caller has to do that itself.
void ThrowingTutorial::Throw(engine::Vec2 screenPoint) {
  readyToThrow = false;
  HeroAnimatorBool(playerAnimator.get(), kRightShoot, true);

  const engine::Vec3 origin = attackPoint ? attackPoint->transform().position() : transform().position();
  engine::GameObject& thrown = world().Instantiate(objectToThrow, origin, engine::Identity());

  engine::Vec3 direction(0);
  if (const engine::Camera* camera = engine::Camera::main()) {
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    // Fallback for a ray that hits nothing: fly parallel to the view ray.
    direction = engine::Normalize(ray.direction);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray.origin, ray.direction, hit, kThrowAimDistance,
                                 engine::LayerMask::DefaultRaycastLayers()))
      direction = engine::Normalize(hit.point - origin);
  }

  engine::Rigidbody* body = thrown.GetComponent<engine::Rigidbody>();
  // Without a camera the direction stays zero: the object keeps the identity rotation and gets
  // only the upward force.
  if (direction != engine::Vec3(0)) {
    const engine::Quat facing = engine::LookRotation(direction);
    thrown.transform().SetRotation(facing);
    if (body) body->SetRotation(facing);
  }
  if (body) {
    // Grappling receives the body before the impulse, while the object is still at its starting
    // point.
    if (auto* grappling = gameObject().GetComponent<Grappling>()) grappling->StartGrapple(body);
    body->AddForce(direction * throwForce + transform().up() * throwUpwardForce, engine::ForceMode::Impulse);
  } else {
    engine::Log::Error("Throwing Tutorial : the thrown object \"" + objectToThrow.name +
                       "\" has no rigid body");
  }

  // A throw is spent and the cooldown runs even when the object had no rigid body.
  --totalThrows;
  Invoke("ResetThrow", throwCooldown, [this] { ResetThrow(); });
}
