/*
 * Passes what happens to one body part on to the enemy it belongs to. Health, death and walking
 * live in the shared BasicMovement, so all parts of one enemy act on the same state. Hits come in
 * through ApplyForce, while a grab runs through GetGrabbableObject, GotGrabbed and StopGrabbed;
 * hits and releases both end in RestoreMovement, which lets the enemy walk again after a delay. A
 * part without an enemy can still be held and flung, but hits on it do nothing.
 */
#include "web/grabbable_ragdoll_part.h"

#include "characters/basic_movement.h"
#include "game/game_manager.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"

namespace {

// Damage of a scene-event hit.
constexpr int kOtherObjectDamage = 10;
// The enemy walks again this long after a hit or a release.
constexpr float kRestoreDelay = 1.0f;
// The annoying variant's knock-back: hitForce times this, as an acceleration.
constexpr float kKnockBackScale = 20.0f;

// While this power-up is on, a hit on any part kills. Without a game manager it counts as off.
bool LightningOn() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->isLightPowerUpOn;
}

}  // namespace

GrabbableRagdollPart::GrabbableRagdollPart() {
  ApplyDefaults(
      GrabbableDefaults{.isGrabbedOffset = 5, .GrabbedMovementForce = 1500, .OnExitGrabForce = 700});
}

void GrabbableRagdollPart::OnStart() {
  // Replaces whatever the base picked, so the force acts on this very part when it has a body.
  if (auto* own = gameObject().GetComponent<engine::Rigidbody>()) grabbleBody = own;
  Grabbable::OnStart();
  enemyController = gameObject().GetComponentInParent<BasicMovement>();
}

// A part without an enemy reads as not dead, so callers that test this still call ApplyForce,
// which then returns early.
bool GrabbableRagdollPart::ifEnemyDead() const {
  BasicMovement* body = enemyController.get();
  return body && body->isDead;
}

bool GrabbableRagdollPart::ifEnemyActivated() const {
  BasicMovement* body = enemyController.get();
  return body && body->isActivated;
}

bool GrabbableRagdollPart::ifGrabbingTutorial() const {
  BasicMovement* body = enemyController.get();
  return body && body->IfIsGrabbingTutorial();
}

bool GrabbableRagdollPart::Annoying() const {
  BasicMovement* body = enemyController.get();
  return body && body->Annoying();
}

void GrabbableRagdollPart::DisableEnemyAnimator() {
  if (BasicMovement* body = enemyController.get())
    if (engine::Animator* anim = body->animator.get()) anim->SetEnabled(false);
}

void GrabbableRagdollPart::ShowAttachedWeb() {
  engine::GameObject* web = attachedWeb.get();
  if (web && !web->activeInHierarchy()) web->SetActive(true);
}

void GrabbableRagdollPart::ShowParticels() {
  if (BasicMovement* body = enemyController.get()) body->ShowBloodParticles(transform().position());
}

// The two variants differ in order. An annoying enemy reacts with blood, Rekt and a knock-back
// before any state is checked, so even a dead one responds. A normal enemy reacts only after
// passing the checks for death, activation and tutorial.
void GrabbableRagdollPart::ApplyForce(engine::Vec3 /*forceDirection*/, int damage, bool web) {
  engine::Log::Info("Flow : Grabbable Ragdoll Part : Apply Force");
  BasicMovement* body = enemyController.get();
  if (!body) return;
  const bool annoying = body->Annoying();

  if (annoying) {
    DisableEnemyAnimator();
    if (web) ShowAttachedWeb();
    ShowParticels();
    body->Rekt();
    if (engine::Rigidbody* own = grabbleBody.get()) {
      // Stays zero without a camera, which makes the push below zero too. With one, the push
      // points horizontally away from the camera, and the default hitForce of 125 gives an
      // acceleration of 2500.
      engine::Vec3 away(0);
      if (engine::Camera* cam = engine::Camera::main()) {
        away = body->transform().position() - cam->transform().position();
        away.y = 0;
        away = engine::Normalize(away);
      }
      own->AddForce(away * (hitForce * kKnockBackScale), engine::ForceMode::Acceleration);
    }
  }

  // Read after Rekt, so any change it makes to these flags counts in the checks below.
  const bool dead = body->isDead;
  const bool activated = body->isActivated;
  const bool tutorial = body->IfIsGrabbingTutorial();
  if (dead) engine::Log::Info("Flow : Enemy Already Dead");
  if (!activated) engine::Log::Info("Flow : Enemy Inactive");
  if (tutorial) engine::Log::Error("Flow : Is Tutorial");
  if (dead) return;
  // Annoying enemies can lose health before they are activated; normal ones cannot.
  if (!annoying && !activated) return;
  if (tutorial) return;

  if (!annoying) {
    DisableEnemyAnimator();
    if (web) ShowAttachedWeb();
    ShowParticels();
  }
  // A lethal hit ignores the damage value.
  if (isHead || LightningOn())
    body->Die();
  else
    body->ReduceHealth(damage);
  // This also runs after a deadly hit; RestoreMovement checks isDead, so a dead enemy is not set
  // walking again.
  body->SwitchMovement(false);
  if (gameObject().activeInHierarchy()) StartRoutine(RestoreMovement(kRestoreDelay));
}

void GrabbableRagdollPart::OtherObjectHit() {
  ApplyForce(transform().forward(), kOtherObjectDamage, false);
}

// Unlike ApplyForce, this skips the activation and tutorial checks, so a blast also kills an enemy
// that has not been activated yet.
void GrabbableRagdollPart::DeathCall() {
  BasicMovement* body = enemyController.get();
  if (!body) return;
  if (body->Annoying()) {
    engine::Log::Info("Flow : Grabbable Ragdoll Part : Death Call");
    DisableEnemyAnimator();
    ShowParticels();
    body->Rekt();
  }
  body->Die();
}

engine::Routine GrabbableRagdollPart::RestoreMovement(float delay) {
  if (isGrabbed) co_return;
  co_await engine::WaitSeconds{delay};
  // Looked up again after the wait, because the enemy may have died or gone away in the meantime.
  BasicMovement* body = enemyController.get();
  if (body && !body->isDead) body->SwitchMovement(true);
}

// The enemy loses health at the moment of the grab. The same amount is kept in hitDamage, which
// the base contact handler deals to other enemies this part is dragged against. Movement stays off
// until StopGrabbed schedules its return.
Grabbable* GrabbableRagdollPart::GetGrabbableObject(int damage) {
  if (BasicMovement* body = enemyController.get()) {
    DisableEnemyAnimator();
    if (body->Annoying()) body->Rekt();
    ShowAttachedWeb();
    body->ReduceHealth(damage);
    body->SetGrabbedStatus(true);
    body->SwitchMovement(false);
  }
  hitDamage = damage;
  return this;
}

void GrabbableRagdollPart::GotGrabbed(engine::Vec3 origin) {
  Grabbable::GotGrabbed(origin);
  if (engine::Rigidbody* own = grabbleBody.get()) own->SetUseGravity(false);
}

void GrabbableRagdollPart::StopGrabbed(engine::Vec3 forceDirection) {
  // Must be cleared before RestoreMovement starts, since that routine ends at once for a held
  // part.
  isGrabbed = false;
  targetHit = false;
  if (engine::Rigidbody* own = grabbleBody.get()) {
    own->SetUseGravity(true);
    // Has to come before the impulse, because a kinematic body does not respond to forces. This
    // step is why the release is written out here instead of calling the base.
    own->SetKinematic(false);
    own->AddForce(forceDirection * OnExitGrabForce, engine::ForceMode::Impulse);
  }
  if (BasicMovement* body = enemyController.get()) body->SetGrabbedStatus(false);
  if (gameObject().activeInHierarchy()) StartRoutine(RestoreMovement(kRestoreDelay));
}

void GrabbableRagdollPart::OnGrabbedMovement(engine::Vec2 movementPosition) {
  Grabbable::OnGrabbedMovement(movementPosition);
}
