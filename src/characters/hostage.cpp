/*
 * Plays the hostage's part at three moments: being hit, being freed and running away.
 * OnContactEnter leaves hostageHitWeb set in the game manager, and HappyMoodOn reads it to choose
 * the animation. MoveToHeli ends by destroying the hostage and then letting the helicopter go.
 */
#include "characters/hostage.h"

#include "characters/objects_ht_detector.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics_types.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/tween/tween.h"

void Hostage::OnContactEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(kHitTag)) return;
  engine::Log::Error("Levelfail , hostage Hit");
  GameManager* gm = GameManager::instance.get();
  if (gm) {
    StartRoutine(gm->GameOver(false));
    gm->hostageHitWeb = true;
  }
  if (anim) anim->SetTrigger("Hit");
  // Once kinematic, the body is no longer pushed about by the object that struck it.
  if (rb) rb->SetKinematic(true);
}

void Hostage::HappyMoodOn() {
  if (sad) sad->SetActive(false);
  if (happy) happy->SetActive(true);
  GameManager* gm = GameManager::instance.get();
  // A hostage that was hit shows that reaction again and does not cheer.
  if (anim) anim->SetTrigger(gm && gm->hostageHitWeb ? "Hit" : "_saved");
}

engine::Routine Hostage::MoveToHeli() {
  co_await engine::WaitSeconds{runDelay};
  gameObject().SetActive(true);
  if (anim) anim->SetTrigger("_run");
  transform().SetRotation(engine::Identity());
  // Without a goal it runs on the spot for runDuration and then disappears all the same.
  const engine::Vec3 to = finalpos ? finalpos->transform().position() : transform().position();
  engine::Ref<Hostage> self(this);
  engine::TweenPosition(transform(), to, runDuration).OnComplete([self] {
    if (!self) return;
    // Copied out first, because the hostage must not be used after the next line destroys it.
    engine::Ref<LevelInfo> level = self->levelInfo;
    self->world().Destroy(self->gameObject());
    if (level) level->HeliCopterFly();
  });
}
