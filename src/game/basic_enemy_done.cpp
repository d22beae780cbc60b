/*
 * Subtracts damage from health and destroys the whole object at zero or below.
 */
#include "game/basic_enemy_done.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

void BasicEnemyDone::TakeDamage(int damage) {
  health -= damage;
  if (health <= 0) world().Destroy(gameObject());
}
