// One rigid part of an enemy's ragdoll that the web can strike. It turns hits into damage or death for
// its enemy (any hit on the head kills), grabs into a limp, held body, and releases into a fling after
// which the enemy gets back on its feet.
#pragma once

#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "web/grabbable.h"

namespace engine {
class GameObject;
}  // namespace engine

class BasicMovement;

class GrabbableRagdollPart : public Grabbable {
 public:
  // A part drags a whole body of some 70 kg along, so it pulls and flings far harder than a prop.
  GrabbableRagdollPart();

  bool isHead = false;
  // A web decal on the part, shown once the part is webbed.
  engine::Ref<engine::GameObject> attachedWeb;
  // The enemy body, found on the part or its parents before the first frame.
  engine::Ref<BasicMovement> enemyController;
  // Strength of the knock-back in the annoying variant.
  float hitForce = 125;

  // A hit. The direction does not change the outcome.
  void ApplyForce(engine::Vec3 forceDirection, int damage, bool web);
  // For scene events: a hit of 10 without a web.
  void OtherObjectHit();
  // Kills the enemy (a blast on the head).
  void DeathCall();
  // A blood burst at the part.
  void ShowParticels();

  bool IfIsHead() const { return isHead; }
  bool ifEnemyDead() const;
  bool ifEnemyActivated() const;
  bool ifGrabbingTutorial() const;
  // The enemy's annoying-variant flag.
  bool Annoying() const;

  Grabbable* GetGrabbableObject(int damage) override;
  void OnGrabbedMovement(engine::Vec2 movementPosition) override;

  // Lets the enemy walk again after `delay` seconds unless it died or this part is held.
  engine::Routine RestoreMovement(float delay);

 protected:
  void OnStart() override;
  void GotGrabbed(engine::Vec3 origin) override;
  void StopGrabbed(engine::Vec3 forceDirection) override;

 private:
  void ShowAttachedWeb();
  void DisableEnemyAnimator();
};
