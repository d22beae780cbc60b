#include "characters/objects_ht_detector.h"

//LINK #include "platform/engine/physics/physics_types.h"
#include "platform/engine/core/game_object.h"

void ObjectsHtDetector::OnContactEnter(const engine::Collision& collision) {
  (void)collision;
  //LINK if (collision.gameObject && collision.gameObject->CompareTag(kHitTag)) _onHit.Invoke();
}
