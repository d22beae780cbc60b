#include "game/enemy_destroyer.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"
//LINK #include "platform/engine/physics/collision.h"
//LINK #include "web/grabbable_ragdoll_part.h"

void EnemyDestroyer::OnContactEnter(const engine::Collision& collision) {
  (void)collision;
  //LINK auto* part = collision.gameObject ? collision.gameObject->GetComponent<GrabbableRagdollPart>() : nullptr;
  //LINK if (!part) return;
  //LINK engine::Log::Info("Flow : Enemy Destroyer : On Collision Enter");
  //LINK part->ApplyForce(transform().forward(), kDamage, true);
}
