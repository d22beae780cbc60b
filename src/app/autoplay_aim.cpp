// Where the bot touches so the web goes where it should: on the screen, clear of its edges, and on a
// point whose ray locks on to the target (or, without a lock-on, runs parallel to the web's way).
#include <algorithm>
#include <optional>

#include "app/autoplay.h"
#include "characters/enemy.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/render/camera.h"
#include "web/throw_and_grab.h"

namespace app {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

std::optional<Vec2> VisibleScreenPoint(const engine::Camera& camera, Vec3 world, Vec2 screenSize,
                                       float margin) {
  const Vec3 s = camera.WorldToScreenPoint(world);
  if (!(s.z > camera.nearClipPlane)) return std::nullopt;
  if (s.x < margin || s.y < margin || s.x > screenSize.x - margin || s.y > screenSize.y - margin)
    return std::nullopt;
  return Vec2(s.x, s.y);
}

bool Autoplay::AimLocksOn(GameManager& gm) {
  if (gm.isLevelComplete) return false;
  LevelManager* levels = gm.levelManager.get();
  LevelInfo* level = levels ? levels->currentLevel.get() : nullptr;
  return !(level && level->cannotGrab);
}

std::optional<Vec2> Autoplay::ScreenPointOf(const engine::Camera& camera, Vec3 world) const {
  const Vec2 size = ScreenSize();
  return VisibleScreenPoint(camera, world, size, config.edgeMargin * std::min(size.x, size.y));
}

GameObject* Autoplay::LockOnAt(const engine::Camera& camera, const ThrowAndGrab& shooter, Vec2 screen) {
  // The very query the web shooter makes when the press lands.
  const engine::Ray ray = camera.ScreenPointToRay(screen);
  engine::RaycastHit hit;
  if (!engine::Physics::SphereCast(ray.origin, kGrappleAimRadius, ray.direction, hit,
                                   shooter.maxGrappleDistance, shooter.whatIsGrappleable))
    return nullptr;
  return hit.gameObject;
}

bool Autoplay::LocksOnTo(const engine::Camera& camera, const ThrowAndGrab& shooter, Vec2 screen,
                         const Enemy* enemy) {
  GameObject* hit = LockOnAt(camera, shooter, screen);
  return hit && hit->GetComponentInParent<Enemy>() == enemy;
}

std::optional<Vec2> Autoplay::HeadShotPoint(const engine::Camera& camera, const ThrowAndGrab& shooter,
                                            const Candidate& c, bool lockOn) {
  // Locked on, the web flies from the hand to what the finger's ray found: the head, when the ray
  // through it finds this enemy first.
  if (lockOn)
    if (auto direct = ScreenPointOf(camera, c.head); direct && Touchable(*direct)) {
      if (LocksOnTo(camera, shooter, *direct, c.enemy)) return direct;
    }
  // Without a lock-on it flies from the hand along the finger's ray, so a player who knows it touches
  // where the ray runs parallel to the line from the hand to the head (beyond the aim's reach, or when
  // the game has turned the lock-on off). That ray must not lock on to anything else.
  const Vec3 muzzle =
      shooter.attackPoint ? shooter.attackPoint->transform().position() : shooter.transform().position();
  const std::optional<Vec2> parallel =
      ScreenPointOf(camera, camera.transform().position() + (c.head - muzzle));
  if (!parallel || !Touchable(*parallel)) return std::nullopt;
  if (lockOn)
    if (GameObject* hit = LockOnAt(camera, shooter, *parallel);
        hit && hit->GetComponentInParent<Enemy>() != c.enemy)
      return std::nullopt;
  return parallel;
}

}  // namespace app
