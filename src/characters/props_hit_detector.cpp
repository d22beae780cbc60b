#include "characters/props_hit_detector.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "web/throwable_projectile.h"
//LINK #include "platform/engine/physics/rigidbody.h"
//LINK #include "platform/engine/render/camera.h"

void PropsHitDetector::OnCreate() {
  //LINK if (!_rb) _rb = gameObject().GetComponent<engine::Rigidbody>();
}

void PropsHitDetector::OnContactEnter(const engine::Collision& collision) {
  (void)collision;
  //LINK if (collision.gameObject && collision.gameObject->GetComponent<ThrowableProjectile>()) Hit();
}

void PropsHitDetector::Hit() {
  _onHit.Invoke();
  //LINK push
}
