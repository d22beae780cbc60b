// The body of an enemy (and of a hostage that shares the enemy's set-up, with isHostage): a ragdoll
// of rigid parts that the animator drives while it is kinematic. It faces the hero, walks by its walk
// animation, stops and attacks in range, counts health, reacts to hits and to landing after a throw,
// drives the grabbing tutorial's hints and runs the death sequence; the Enemy does the bookkeeping.
// Ragdoll parts (GrabbableRagdollPart) are its main callers.
//
// The animator's enable switch doubles as the ragdoll's: while the animator is off (a hit switched it
// off) the ragdoll hangs limp under physics, as it would once animation no longer holds it.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/anim/animator.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

class Enemy;
class ObjectPoolerCustom;

// Names of the body's animator parameters and of the events its clips send.
namespace body_anim {
inline constexpr const char* kWalk = "Walk";
inline constexpr const char* kAttack = "Attack";
inline constexpr const char* kCurrent = "Current";
inline constexpr const char* kHitReaction = "HitReaction";
inline constexpr const char* kDeath = "Death";
inline constexpr const char* kAttackHit = "AttackHit";
inline constexpr const char* kResume = "Resume";
inline constexpr const char* kDeathEnd = "DeathEnd";
}  // namespace body_anim

// Name of the blood burst's pool entry.
inline constexpr const char* kBloodPool = "OrangeBloodExplosionCustom";

class BasicMovement : public engine::Component, public engine::AnimationEventReceiver {
 public:
  engine::Ref<Enemy> mainController;
  // Walking is on (mirrored in the animator bool "Walk").
  bool canMove = false;
  // The hero's object.
  engine::Ref<engine::GameObject> target;
  float stoppingDistance = 0.1f;
  // The walk itself comes from the walk animation, which is made for this speed.
  float moveSpeed = 1.5f;
  int totalHealth = 100;
  bool isGrounded = false;
  bool isDead = false;
  // Parameters: bool "Walk", triggers "Attack" and "Current" (and "HitReaction", "Death").
  engine::Ref<engine::Animator> animator;
  // Its checkpoint has started.
  bool isActivated = false;
  // Never walks, and any damage loses the level.
  bool isHostage = false;
  engine::Ref<ObjectPoolerCustom> objectsPooler;
  // Every rigid body of the body and its children, gathered on creation.
  std::vector<engine::Ref<engine::Rigidbody>> _rigidBodies;
  bool isGrabbed = false;
  bool hasBeenGrabbed = false;

  // Health a landing after a throw costs.
  int landingDamage = 5;
  // Game seconds of the electric death before the dead state.
  float currentDeathDelay = 1.0f;
  // Game seconds after a grab before the tutorial hint moves on.
  float releaseTutorialDelay = 1.5f;
  // A limp body that is told to walk again stands up once it lies on the ground and its hips move
  // slower than this (m/s).
  float standUpSpeed = 0.5f;

  void SwitchMovement(bool status);
  void Attack();
  void AttackHit();
  void ReduceHealth(int damage);
  void Die();
  void DeadState();
  // Every rigid body becomes dynamic and at rest: the ragdoll goes limp from where it is.
  void Rekt();
  void SetGrabbedStatus(bool status);
  void TurnOffGrabbingTutorial();
  void SwitchGrounded(bool status);
  void SwitchGrounded(bool status, engine::Vec3 collisionPosition);
  void ShowBloodParticles(engine::Vec3 position);
  // The end of a hit reaction.
  void Resume();
  void OnEnemyStarted() { isActivated = true; }

  bool ifGrounded() const { return isGrounded; }
  bool ifIsDead() const { return isDead; }
  bool IfIsActivated() const { return isActivated; }
  bool IfIsGrabbingTutorial() const;
  bool Annoying() const;

  // Waits `delay` game seconds after a grab, then moves the tutorial hint on.
  engine::Routine ReleaseTutorial(float delay);

  // Whether the ragdoll is held by animation (kinematic) rather than by physics; a body without rigid
  // bodies always is.
  bool IsAnimated() const;
  // The hips' world position (the body's own position while it stands).
  engine::Vec3 CenterPosition() const;

  void OnAnimationEvent(const engine::AnimationEvent& event) override;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;

 private:
  void SetAnimated(bool animated);
  void StandUp();
  bool LightningOn() const;

  friend class GroundSensor;
  bool standUpPending_ = false;
  // A hit landed while the body hung limp (every hit switches the animation off first): its hit
  // reaction, and the recovery at its end, play once the body is back on its feet.
  bool hitReactionPending_ = false;
  // Parts touching the ground now.
  int groundContacts_ = 0;
};
