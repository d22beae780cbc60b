/*
 * Follows a thrown body and decides when its grapple ends. StartGrapple starts a touch timer,
 * advanced in OnUpdate, and a delayed StopGrapple. After a short tap the delayed call ends the
 * grapple; once the touch has lasted long enough, dontStop blocks that call and the button release
 * in OnUpdate ends it instead. Either end starts the cooldown that StartGrapple checks.
 */
#include "web/grappling.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "web/hero_animator.h"
#include "web/throwing_tutorial.h"

namespace {
const int kRightShoot = HeroAnimatorHash("RightShoot");
}  // namespace

void Grappling::OnCreate() {
  if (cam) return;
  if (engine::Camera* main = engine::Camera::main()) cam = &main->gameObject();
}

void Grappling::StartGrapple(engine::Rigidbody* grappleTransform) {
  // A refused throw keeps tracking the earlier body, and its touch time keeps counting.
  if (grapplingCdTimer > 0) return;
  TouchTime = 0;
  grappling = true;
  activate = true;
  grappleTarget = grappleTransform;
  if (grappleTransform) grapplePoint = grappleTransform->position();
  Invoke("StopGrapple", kGrappleStopDelay, [this] { StopGrapple(); });
}

void Grappling::StopGrapple() {
  if (dontStop) return;
  grappling = false;
  grapplingCdTimer = grapplingCd;
}

void Grappling::ClearThrowerAnimation() {
  if (auto* thrower = gameObject().GetComponent<ThrowingTutorial>())
    HeroAnimatorBool(thrower->playerAnimator.get(), kRightShoot, false);
}

void Grappling::OnUpdate() {
  const float dt = world().time().deltaTime();
  if (activate) {
    TouchTime += dt;
    // Tested before the release, so a button let go in the very frame that reaches 0.1 s still
    // counts as a hold.
    if (TouchTime >= kGrappleHoldTime) dontStop = true;
    if (engine::Input::GetMouseButtonUp(engine::kPrimaryButton)) {
      ClearThrowerAnimation();
      activate = false;
      if (dontStop) {
        dontStop = false;
        grappling = false;
        grapplingCdTimer = grapplingCd;
      }
    }
  }
  // Without a target the point keeps its last value.
  if (engine::Rigidbody* target = grappleTarget.get()) grapplePoint = target->position();
  if (grapplingCdTimer > 0) grapplingCdTimer -= dt;
}
