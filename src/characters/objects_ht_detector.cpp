/*
 * Filters contacts by tag before raising the event; a collision that carries no object is ignored.
 */
#include "characters/objects_ht_detector.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/physics_types.h"

void ObjectsHtDetector::OnContactEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(kHitTag)) _onHit.Invoke();
}
