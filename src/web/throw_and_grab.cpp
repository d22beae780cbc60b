/*
 * Throws pooled projectiles at the touched point and manages the hold on whatever the web catches.
 * Throw takes a shot from the pool, aims it, and has StartGrapple track it; StartGrabbing then
 * swaps the tracked shot for the caught object. A hold begins when an aimed touch lasts long
 * enough in OnUpdate, or when OnFire reports a slow tap. It ends through ReleaseHold with a
 * direction, or through EndHold without one. Throws need the pooler and audio from
 * StartThrowingAndGrappling first.
 */
#include "web/throw_and_grab.h"

#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_action.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "player/player_controller.h"
#include "ui/sfx_controller.h"
#include "web/grabbable.h"
#include "web/hero_animator.h"
#include "web/object_pooler_custom.h"
#include "web/throwable_projectile.h"

namespace {

// Invoke and CancelInvoke must be given this same name, or a pending stop would not be found and
// cancelled.
constexpr const char* kStopGrappleCall = "StopGrapple";

// The rigid body's position when the object has one (a flying projectile, a held body part).
engine::Vec3 BodyPosition(engine::GameObject& object) {
  if (auto* body = object.GetComponent<engine::Rigidbody>()) return body->position();
  return object.transform().position();
}

}  // namespace

ThrowAndGrab::ThrowAndGrab() : shootHash(HeroAnimatorHash("shoot")), grabHash(HeroAnimatorHash("grab")) {}

void ThrowAndGrab::OnCreate() {
  // Nothing is tracked yet; the call matters for starting the cooldown.
  StopGrapple();
}

void ThrowAndGrab::OnStart() {
  ResetHand();
  OnStartController.Add(
      [this](ObjectPoolerCustom* pooler, SFXController* audio) { StartThrowingAndGrappling(pooler, audio); });
  OnStopGrapple.Add([this] { StopGrapple(); });
  OnStartGrabbing.Add([this](Grabbable* target) { StartGrabbing(target); });
}

// Until this runs, OnUpdate throws nothing and OnFire ignores its input.
void ThrowAndGrab::StartThrowingAndGrappling(ObjectPoolerCustom* Pooler, SFXController* audioContoller) {
  objectsPooler = Pooler;
  audioManager = audioContoller;
  isActivated = true;
}

void ThrowAndGrab::init() {
  // A level left while the finger held something (a restart, the next level in the same scene)
  // must not hand that hold on to the new one.
  EndHold();
  ResetHand();
  grapplingCdTimer = grapplingCd;
}

void ThrowAndGrab::EndHold() {
  // Both are read before the flags are cleared, since they decide below whether there was anything
  // to let go of.
  const bool holding = isHolding || grappledObject;
  const bool touching = activate;
  activate = false;
  isGrabable = false;
  isHolding = false;
  heldLastFrame_ = false;
  holdEndedByWeb_ = false;
  grappling = false;
  // A stop still pending from the last throw would otherwise fire later and restart the cooldown.
  CancelInvoke(kStopGrappleCall);
  if (!holding && !touching) return;
  if (holding) engine::Log::Info("Flow : Throw And Grab : Hold ended with play");
  if (_annoying) SetGrab(false);
  // A zero direction is sent here, where ReleaseHold sends the camera ray through the release
  // point.
  if (Grabbable* held = grappledObject.get()) held->OnStopGrabbed.Invoke(engine::Vec3(0));
  grappleTarget.reset();
  grappledObject.reset();
  ResetHand();
}

void ThrowAndGrab::BindInput(engine::InputAction* fire, engine::InputAction* look) {
  if (fire) fire->Subscribe(*this, [this](const engine::InputActionContext& c) { OnFire(c); });
  if (look) look->Subscribe(*this, [this](const engine::InputActionContext& c) { OnLook(c); });
}

void ThrowAndGrab::OnUpdate() {
  if (!isActivated) {
    // Play stopped (the level ended) under a finger that was still holding: the hold ends here, so
    // nothing stays attached and the web line comes down.
    if (activate || isHolding || grappledObject) EndHold();
    return;
  }
  const float dt = world().time().deltaTime();

  // Runs before the touch block, so a new throw gets its first share of touch time in the same
  // frame.
  if (engine::Input::GetMouseButtonDown(throwKey)) Throw(engine::Input::mousePosition());

  if (activate) {
    // The hold has gone while the touch continues, so it was not ended by the release below. The
    // flag keeps the next test from starting it again, as TouchTime is already past the limit; the
    // next accepted throw clears it.
    if (heldLastFrame_ && !isHolding) holdEndedByWeb_ = true;
    TouchTime += dt;
    // Needs a throw that locked on to something; a long touch on empty space never becomes a hold.
    if (TouchTime >= kHoldTouchTime && isGrabable && !holdEndedByWeb_) {
      isHolding = true;
      grappling = true;
    }
    if (engine::GameObject* target = grappleTarget.get()) {
      grapplePoint = BodyPosition(*target);
      if (activate && isHolding && grappledObject && _hand) _hand->transform().LookAt(grapplePoint);
    }
    if (engine::Input::GetMouseButtonUp(engine::kPrimaryButton)) {
      activate = false;
      if (isHolding) ReleaseHold(engine::Input::mousePosition());
      ResetHand();
    }
  }

  // Looked up again because ReleaseHold above may have cleared the target. This part also runs
  // without a touch, so the point keeps following a flying shot after a tap.
  if (engine::GameObject* target = grappleTarget.get()) {
    grapplePoint = target->transform().position();
    if (activate && isHolding && grappledObject)
      grappledObject->OnGrabbedMovement(engine::Input::mousePosition());
  }

  if (grapplingCdTimer > 0) grapplingCdTimer -= dt;
  // Stored last, so the next update can notice a hold that ended in between.
  heldLastFrame_ = isHolding;
}

void ThrowAndGrab::ReleaseHold(engine::Vec2 screenPoint) {
  isGrabable = false;
  // Must be cleared before StopGrapple, which returns at once while a hold is on and would leave
  // grappling set and the cooldown unstarted.
  isHolding = false;
  StopGrapple();
  if (auto* player = gameObject().GetComponent<PlayerController>()) player->CheckPending();
  if (Grabbable* held = grappledObject.get()) {
    // The listeners are told before the references are cleared, so they still run with the object
    // recorded as grabbed.
    held->OnStopGrabbed.Invoke(CameraRayDirection(screenPoint));
    grappleTarget.reset();
    grappledObject.reset();
  }
}

void ThrowAndGrab::Throw(engine::Vec2 targetPosition) {
  HeroAnimatorTrigger(alternateAnimator.get(), shootHash);
  // A second press during a hold, or one before the pooler and audio are set, only plays the
  // animation.
  if (isHolding || !audioManager || !objectsPooler) return;

  audioManager->PlaySound(SoundClip::shoot, 1.0f);
  activate = true;
  holdEndedByWeb_ = false;
  if (_annoying)
    SetGrab(true);
  else
    HeroAnimatorTrigger(alternateAnimator.get(), shootHash);

  engine::GameObject* shot = objectsPooler->GetPooledObject(kThrowableProjectilePool);
  // With no free instance the throw ends here, after its sound and animation.
  if (!shot) return;
  // The pool hands out inactive instances only, so activating one marks it as taken. The error
  // path below deactivates it again to give it back.
  shot->SetActive(true);
  auto* projectile = shot->GetComponent<ThrowableProjectile>();
  if (!projectile) {
    engine::Log::Error("Flow : Throw And Grab : pooled \"ThrowableProjectile\" carries no projectile");
    shot->SetActive(false);
    return;
  }
  const engine::Vec3 start = attackPoint ? attackPoint->transform().position() : transform().position();
  projectile->Reset(start);

  engine::Vec3 aim = CameraRayDirection(targetPosition);
  bool lockedOn = false;
  if (CanLockOn()) {
    if (engine::Camera* cam = engine::Camera::main()) {
      const engine::Ray ray = cam->ScreenPointToRay(targetPosition);
      engine::RaycastHit hit;
      if (engine::Physics::SphereCast(ray.origin, kGrappleAimRadius, ray.direction, hit, maxGrappleDistance,
                                      whatIsGrappleable)) {
        // The aim is taken from the hand, not the camera, since a shot parallel to the view ray
        // would pass beside the hit. From a hand at (1, 0, 0), a hit at (0, 0, 10) gives the
        // direction of (-1, 0, 10).
        aim = engine::Normalize(hit.point - start);
        lockedOn = true;
      }
    }
  }
  // Set anew for each shot, so a throw without a lock cannot turn into a hold through an earlier
  // one.
  isGrabable = lockedOn;

  const engine::Vec3 force = aim * throwForce + transform().up() * throwUpwardForce;

  if (_annoying) {
    StopGrapple();
    CancelInvoke(kStopGrappleCall);
  }
  // May be refused by the cooldown. The shot is still launched below, but the tracked target and
  // TouchTime then stay as they were.
  StartGrapple(shot);
  projectile->Init(this, aim, force, hitDamage, audioManager.get());
}

// Locking on is allowed unless something forbids it: a completed level or the level's cannotGrab.
// A missing game manager, level manager or level counts as permission.
bool ThrowAndGrab::CanLockOn() const {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return true;
  if (gm->isLevelComplete) return false;
  if (LevelManager* levels = gm->levelManager.get())
    if (LevelInfo* level = levels->currentLevel.get()) return !level->cannotGrab;
  return true;
}

void ThrowAndGrab::StartGrapple(engine::GameObject* grappleTransform) {
  if (grapplingCdTimer > 0) {
    engine::Log::Info("Grappling Cooldown");
    return;
  }
  TouchTime = 0;
  grappling = true;
  grappleTarget = grappleTransform;
  if (grappleTransform) grapplePoint = BodyPosition(*grappleTransform);
  // Ends the grapple of a plain tap. If a hold has begun by then, StopGrapple ignores the call and
  // the release ends it.
  Invoke(kStopGrappleCall, grappleDelayTime, [this] { StopGrapple(); });
}

void ThrowAndGrab::StopGrapple() {
  // Any code that ends a hold has to clear isHolding before calling this.
  if (isHolding) return;
  grappling = false;
  if (_annoying) SetGrab(false);
  grapplingCdTimer = grapplingCd;
}

// Records what was caught but does not start the hold. The catch and the hold can come in either
// order, which is why OnUpdate checks both isHolding and grappledObject before moving anything.
void ThrowAndGrab::StartGrabbing(Grabbable* grabbedObject) {
  if (!grabbedObject) return;
  grappledObject = grabbedObject;
  grappleTarget = &grabbedObject->gameObject();
  if (auto* player = gameObject().GetComponent<PlayerController>())
    player->AssignEnemyTarget(&grabbedObject->transform());
  grabbedObject->OnGrabbed.Invoke(transform().position());
}

void ThrowAndGrab::OnFire(const engine::InputActionContext& context) {
  if (context.interaction != engine::InteractionKind::SlowTap) return;
  if (!isActivated) return;
  if (_annoying &&
      ((_adBreak && _adBreak->activeInHierarchy()) || (_pauseMenu && _pauseMenu->activeInHierarchy())))
    return;
  switch (context.phase) {
    case engine::InputActionPhase::Started:
      // Starts the hold without waiting for the touch time, but only for a shot that locked on.
      if (isGrabable) {
        isHolding = true;
        grappling = true;
      }
      break;
    case engine::InputActionPhase::Performed:
    // Finished or broken off, the press is over either way, so both phases release.
    case engine::InputActionPhase::Canceled:
      if (_annoying) SetGrab(false);
      // Ends the touch here, so OnUpdate does not handle the same release a second time.
      activate = false;
      if (isHolding) {
        ResetHand();
        ReleaseHold(m_Look);
      }
      break;
    default:
      break;
  }
}

void ThrowAndGrab::OnLook(const engine::InputActionContext& context) {
  // Kept because OnFire has no pointer position of its own; it uses the latest value as the
  // release point.
  m_Look = context.ReadValueVec2();
}

void ThrowAndGrab::ResetHand() {
  if (_hand && RotationReferece) _hand->transform().SetRotation(RotationReferece->transform().rotation());
}

void ThrowAndGrab::SetGrab(bool value) {
  HeroAnimatorBool(alternateAnimator.get(), grabHash, value);
}

engine::Vec3 ThrowAndGrab::CameraRayDirection(engine::Vec2 screenPoint) {
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the direction is zero, which leaves Throw with its upward force alone.
  if (!cam) return engine::Vec3(0);
  return engine::Normalize(cam->ScreenPointToRay(screenPoint).direction);
}
