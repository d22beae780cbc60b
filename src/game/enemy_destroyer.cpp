/*
 * Looks for a ragdoll part in the contact and strikes it along this obstacle's own forward axis,
 * so the obstacle's orientation decides the direction, not the point or angle of contact.
 */
#include "game/enemy_destroyer.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_types.h"
#include "web/grabbable_ragdoll_part.h"

void EnemyDestroyer::OnContactEnter(const engine::Collision& collision) {
  // The part may sit on the collider's own object below the ragdoll's body object.
  GrabbableRagdollPart* part = nullptr;
  if (collision.collider) part = collision.collider->gameObject().GetComponent<GrabbableRagdollPart>();
  // Tried only when the collider's object has no part.
  if (!part && collision.gameObject) part = collision.gameObject->GetComponent<GrabbableRagdollPart>();
  if (!part) return;
  engine::Log::Info("Flow : Enemy Destroyer : On Collision Enter");
  part->ApplyForce(transform().forward(), kDamage, true);
}
