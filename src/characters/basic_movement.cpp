/*
 * Runs a ragdoll body as a small state machine spread over frame updates, physics steps, animation
 * events and outside calls. The first live rigid body answers for them all: kinematic means
 * animated, dynamic means limp. Damage goes through ReduceHealth to Die and on to DeadState, which
 * sets isDead; a survivor plays a hit reaction, whose closing event reaches Resume and restarts
 * the walk. A limp body told to walk only raises standUpPending_, and the physics step calls
 * StandUp later. The manager, the enemy and the animator may each be absent, so they are tested
 * before use.
 */
#include "characters/basic_movement.h"

#include <utility>

#include "characters/character_animation.h"
#include "characters/enemy.h"
#include "characters/head_controller.h"
#include "game/game_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/particle_system.h"
#include "player/camera_shake.h"
#include "web/object_pooler_custom.h"

namespace {

GameManager* Manager() {
  return GameManager::instance.get();
}

}  // namespace

void BasicMovement::OnCreate() {
  std::vector<engine::Rigidbody*> bodies;
  gameObject().GetComponentsInChildren(bodies, true);
  // The gathering order matters later: IsAnimated, CenterPosition and the stand-up check all read
  // the first live entry as the hips.
  _rigidBodies.clear();
  _rigidBodies.reserve(bodies.size());
  for (engine::Rigidbody* body : bodies) _rigidBodies.emplace_back(body);
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

bool BasicMovement::LightningOn() const {
  GameManager* gm = Manager();
  return gm && gm->isLightPowerUpOn;
}

bool BasicMovement::Annoying() const {
  return mainController && mainController->Annoying;
}

bool BasicMovement::IfIsGrabbingTutorial() const {
  return mainController && mainController->isGrabbingTutorial;
}

void BasicMovement::OnUpdate() {
  // A limp body is not turned: its parts hang from this transform and would swing round with it.
  if (!target || Annoying() || !IsAnimated()) return;
  engine::Vec3 look = target->transform().position() - transform().position();
  look.y = 0;
  // With the target straight above or below, the flattened direction is almost zero and gives no
  // heading, so the old rotation stays.
  if (engine::Magnitude(look) < engine::kEpsilonNormal) return;
  transform().SetRotation(engine::LookRotation(look, engine::Up()));
}

// Limpness and standing up are handled before the hostage and game-over exits, so those two exits
// stop only the approach and the attack.
void BasicMovement::OnPhysicsStep() {
  // Nothing holds a ragdoll up once its animation stops.
  if (animator && !animator->isActiveAndEnabled() && IsAnimated()) SetAnimated(false);
  if (standUpPending_) {
    // Death, a grab, Annoying or a running animator cancels the request; otherwise it stays
    // pending. With standUpSpeed 0.5, grounded hips moving at 0.8 wait for a later step, and at
    // 0.4 the body rises.
    if (isDead || isGrabbed || Annoying() || (animator && animator->isActiveAndEnabled())) {
      standUpPending_ = false;
    } else if (isGrounded && !_rigidBodies.empty() && _rigidBodies.front() &&
               engine::Magnitude(_rigidBodies.front()->velocity()) <= standUpSpeed) {
      StandUp();
    }
  }
  if (isHostage) return;
  GameManager* gm = Manager();
  if (gm && gm->isGameover) return;
  if (!target || !canMove || !IsAnimated()) return;
  if (engine::Distance(transform().position(), target->transform().position()) <= stoppingDistance) {
    // Clearing canMove makes the next step return before the range test, so one arrival triggers
    // one attack instead of one per physics step.
    SwitchMovement(false);
    Attack();
  }
}

void BasicMovement::SwitchMovement(bool status) {
  if (Annoying()) return;
  canMove = status;
  if (animator) animator->SetBool(body_anim::kWalk, status);
  // A limp body told to walk gets back on its feet first, once it has come to rest.
  standUpPending_ = status && !isDead && !isGrabbed && animator && !animator->enabled();
}

void BasicMovement::Attack() {
  if (animator) animator->SetTrigger(body_anim::kAttack);
}

void BasicMovement::AttackHit() {
  if (mainController) mainController->OnAttackEvent();
}

void BasicMovement::ReduceHealth(int damage) {
  engine::Log::Info("Flow : Basic Movement : Reduce Health");
  if (Enemy* enemy = mainController.get()) {
    enemy->StopFocus();
    enemy->SwitchTutorialHint(false);
    enemy->ChangeExpressions(expression::hit);
  }
  // Health may go below zero: 100 less 120 leaves -20, and the test below treats that like 0. A
  // hostage starts the game over at any damage, and also dies if the total runs out.
  totalHealth -= damage;
  if (isHostage) {
    engine::Log::Error("Levelfail  , hostage");
    if (GameManager* gm = Manager()) StartRoutine(gm->GameOver(false));
  }
  if (totalHealth <= 0) {
    Die();
    return;
  }
  if (mainController) mainController->HitSound();
  if (isHostage || !animator) return;
  if (animator->isActiveAndEnabled())
    animator->SetTrigger(body_anim::kHitReaction);
  else
    hitReactionPending_ = true;
}

void BasicMovement::Die() {
  // An electrified body is already on its way to the dead state; dying again would raise the death twice.
  if (isDead || IsInvoking("DeadState")) return;
  if (Annoying()) {
    if (CameraShake::Main) CameraShake::Main->Shake();
    HeadController::LookAt(transform().position());
  }
  if (LightningOn()) {
    if (mainController && mainController->currentEffect) mainController->currentEffect->Play();
    if (animator) animator->SetTrigger(body_anim::kCurrent);
    // isDead stays false during this delay, so the pending call is what stops Die from running
    // twice. The name must match the one given to IsInvoking above.
    Invoke("DeadState", currentDeathDelay, [this] { DeadState(); });
    return;
  }
  engine::Log::Info("Flow : Basic Movement : Die");
  DeadState();
}

void BasicMovement::DeadState() {
  engine::Log::Info("Flow : Basic Movement : Dead State");
  Enemy* enemy = mainController.get();
  if (enemy && enemy->currentEffect) enemy->currentEffect->Stop();
  if (enemy) enemy->StopFocus();
  isDead = true;
  if (enemy) enemy->SwitchTutorialHint(false);
  // While lightning is on, the walk flag and canMove are left as they were.
  if (!LightningOn()) SwitchMovement(false);
  // The death clip ends in the event that makes the body limp. With the animator already off there
  // is no clip to play, and the body simply stays as it lies.
  if (animator && animator->enabled()) animator->SetTrigger(body_anim::kDeath);
  if (enemy) enemy->OnDeathEvent();
}

void BasicMovement::Rekt() {
  for (auto& body : _rigidBodies) {
    if (!body) continue;
    body->SetKinematic(false);
    body->SetVelocity(engine::Vec3(0));
    body->SetAngularVelocity(engine::Vec3(0));
  }
}

// One body can speak for the rest because SetAnimated and Rekt switch the whole list together.
// Changing a single part elsewhere would break this.
bool BasicMovement::IsAnimated() const {
  for (auto& body : _rigidBodies)
    if (body) return body->isKinematic();
  return true;
}

engine::Vec3 BasicMovement::CenterPosition() const {
  for (auto& body : _rigidBodies)
    if (body) return body->transform().position();
  return transform().position();
}

void BasicMovement::SetAnimated(bool animated) {
  for (auto& body : _rigidBodies)
    if (body) body->SetKinematic(animated);
}

// Moves the root under the hips before animation takes hold, so the body rises where it fell. A
// root at (2, 0, 3) with hips at (5, 0.3, 4) goes to (5, 0, 4), keeping its own height.
void BasicMovement::StandUp() {
  standUpPending_ = false;
  engine::Vec3 at = CenterPosition();
  at.y = transform().position().y;
  transform().SetPosition(at);
  if (target) {
    engine::Vec3 look = target->transform().position() - at;
    look.y = 0;
    if (engine::Magnitude(look) >= engine::kEpsilonNormal)
      transform().SetRotation(engine::LookRotation(look));
  }
  SetAnimated(true);
  if (animator) {
    animator->SetEnabled(true);
    // Up again after a hit: the hit reaction plays out and its end (Resume) brings the face, the hint
    // and the walk back.
    if (std::exchange(hitReactionPending_, false))
      animator->Play(character_states::kHitReaction);
    else
      animator->Play(canMove ? "Walk" : "Idle");
  }
}

void BasicMovement::SetGrabbedStatus(bool status) {
  isGrabbed = status;
  Enemy* enemy = mainController.get();
  // Letting go keeps hasBeenGrabbed set, because the landing that follows uses it to recognise a
  // throw.
  if (!status) {
    if (enemy) {
      enemy->SwitchTutorialHint(false);
      // The lesson is over once he has been thrown. Until then his parts ignore hits: dragged about,
      // the held part strikes the rest of his body, and the lesson's enemy would die in the hand.
      enemy->isGrabbingTutorial = false;
      enemy->isTutorialEnemy = false;
    }
    return;
  }
  hasBeenGrabbed = true;
  if (enemy) enemy->SwitchTutorialHint(true);
  StartRoutine(ReleaseTutorial(releaseTutorialDelay));
}

engine::Routine BasicMovement::ReleaseTutorial(float delay) {
  co_await engine::WaitSeconds{delay};
  if (Enemy* enemy = mainController.get()) {
    enemy->SwitchTutorialHint(false);
    enemy->SwitchTutorialHint(true);
  }
}

void BasicMovement::TurnOffGrabbingTutorial() {
  if (Enemy* enemy = mainController.get()) {
    enemy->isGrabbingTutorial = false;
    enemy->isTutorialEnemy = false;
  }
}

void BasicMovement::SwitchGrounded(bool status) {
  isGrounded = status;
}

// Only the first ground contact after a release hurts. With landingDamage 5, a thrown body at 100
// lands at 95, and clearing hasBeenGrabbed makes later bounces free until the next grab. Contact
// during the grab changes only isGrounded.
void BasicMovement::SwitchGrounded(bool status, engine::Vec3 collisionPosition) {
  isGrounded = status;
  if (!status || !hasBeenGrabbed || isGrabbed) return;
  ReduceHealth(landingDamage);
  ShowBloodParticles(collisionPosition);
  if (mainController) mainController->HitSound();
  hasBeenGrabbed = false;
}

void BasicMovement::ShowBloodParticles(engine::Vec3 position) {
  if (!objectsPooler) return;
  engine::GameObject* blood = objectsPooler->GetPooledObject(kBloodPool);
  if (!blood) return;
  blood->transform().SetPosition(position);
  blood->SetActive(true);
}

void BasicMovement::Resume() {
  if (isDead) return;
  Enemy* enemy = mainController.get();
  if (!enemy) return;
  enemy->ChangeExpressions(expression::idle);
  if (enemy->isTutorialHeadshotEnemy) {
    enemy->StartFocus();
  } else {
    enemy->SwitchTutorialHint(true);
  }
  // A tutorial enemy stays where it is, and a body already walking is not told again.
  if (!enemy->isTutorialEnemy && !canMove) SwitchMovement(true);
}

void BasicMovement::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.name == body_anim::kAttackHit) {
    AttackHit();
  } else if (event.name == body_anim::kResume) {
    Resume();
  } else if (event.name == body_anim::kDeathEnd) {
    // The slump is over: the corpse belongs to physics from here.
    if (animator) animator->SetEnabled(false);
    Rekt();
  }
}
