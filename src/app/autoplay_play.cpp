// The bot's fight: waits for the hero to stand and the last web to land, picks the first target in
// sight with a clear shot, and chooses between a tap on its head and a grab of its body or a prop.
#include <optional>

#include "app/autoplay.h"
#include "characters/basic_movement.h"
#include "characters/enemy.h"
#include "characters/hostage.h"
#include "game/game_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/render/camera.h"
#include "player/player_controller.h"
#include "web/throw_and_grab.h"

namespace app {

using engine::Vec2;
using engine::Vec3;

namespace {

// How often the bot looks for targets while it sees none (real seconds).
constexpr double kLookAgain = 0.1;

}  // namespace

void Autoplay::Play(GameManager& gm) {
  activity_ = AutoplayActivity::Playing;
  if (gm.isGameover) {
    sawTargets_ = false;
    return;
  }
  ThrowAndGrab* shooter = FindShooter(gm);
  engine::Camera* camera = engine::Camera::main();
  if (!shooter || !shooter->isActivated || !camera) {
    sawTargets_ = false;
    return;
  }
  // In the normal variant the hero halts at each checkpoint; the fight starts when it stands.
  if (!gm.Annoying)
    if (PlayerController* hero = gm.playerController.get())
      if (engine::PathFollower* path = hero->movementController.get(); path && path->isMoving()) {
        sawTargets_ = false;
        return;
      }
  if (clock_ < nextShotAt_) return;
  // The last web is seen to land first: a press while it still flies could turn into a hold just
  // as it strikes. A shot during the web's cooldown keeps the touch time of the previous one and may
  // turn into a hold at once; a shot while the web is held is no shot at all.
  if (shooter->grappling || shooter->grapplingCdTimer > 0 || shooter->isHolding || shooter->activate) return;

  const bool lockOn = AimLocksOn(gm);
  GatherCandidates(gm, *camera);
  if (candidates_.empty()) {
    sawTargets_ = false;
    nextShotAt_ = clock_ + kLookAgain;
    return;
  }
  if (!sawTargets_) {
    sawTargets_ = true;
    nextShotAt_ = clock_ + config.reactionDelay;
    return;
  }
  // A body in the air or tumbling on the ground is a poor mark: a person waits for it to get up.
  if (!candidates_.front().standing) {
    if (limpSince_ < 0) limpSince_ = clock_;
    if (clock_ - limpSince_ < config.limpPatience) {
      nextShotAt_ = clock_ + kLookAgain;
      return;
    }
  } else {
    limpSince_ = -1;
  }

  const Vec3 muzzle =
      shooter->attackPoint ? shooter->attackPoint->transform().position() : shooter->transform().position();
  hostageScratch_.clear();
  world().FindComponents(hostageScratch_);
  for (const Candidate& c : candidates_) {
    // A web that would brush past a hostage on its way loses the level: a player holds fire.
    if (HostageInTheWay(muzzle, c.head) || HostageInTheWay(muzzle, c.body)) continue;
    const std::optional<Vec2> shot = HeadShotPoint(*camera, *shooter, c, lockOn);
    std::optional<Vec2> grip;
    if (lockOn)
      if (auto s = ScreenPointOf(*camera, c.body);
          s && Touchable(*s) && LocksOnTo(*camera, *shooter, *s, c.enemy))
        grip = s;
    if (!shot && !grip) continue;

    // A quick tap that locked on leaves the lock-on set, and the next press then starts a hold
    // without firing. A throwaway tap clears it; the game's own slow-tap makes it a one-frame hold.
    if (shooter->isGrabable) {
      const Vec2 at = shot ? *shot : *grip;
      StartGesture(GestureKind::ReArm, at, at);
      ++stats_.reArms;
      return;
    }

    Engaged& e = Engage(*c.enemy);
    BasicMovement* body = c.enemy->movementController.get();
    // The grabbing tutorial's enemy only takes damage once it has been grabbed.
    const bool tutorialGrab = c.enemy->isGrabbingTutorial && body && !body->hasBeenGrabbed;
    // Only a press that locks on becomes a hold; otherwise a grab would be a plain shot at the body.
    if (lockOn && (e.grabDue || tutorialGrab)) {
      if (!tutorialGrab) e.grabDue = false;
      Vec2 propPoint{0};
      if (!tutorialGrab && rng_.Chance(config.propChance))
        if (FindProp(*camera, *shooter, propPoint)) {
          const std::optional<Vec2> at = ScreenPointOf(*camera, c.body);
          StartGesture(GestureKind::Grab, propPoint,
                       DragEnd(propPoint, at && Touchable(*at), at ? *at : propPoint));
          ++stats_.grabs;
          return;
        }
      if (grip) {
        StartGesture(GestureKind::Grab, *grip, DragEnd(*grip, false, *grip));
        ++stats_.grabs;
        return;
      }
    }
    if (shot) {
      StartGesture(GestureKind::Tap, *shot, *shot);
      ++stats_.taps;
      return;
    }
  }
  // Everything in sight lies under the interface or behind something else: look again in a moment.
  nextShotAt_ = clock_ + kLookAgain;
}

}  // namespace app
