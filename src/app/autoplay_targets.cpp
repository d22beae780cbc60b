// What the bot finds worth a shot: living enemies in sight (standing ones first, then nearest), the
// points of their heads and bodies, the props a press would lock on to, and the hostages a web must
// keep clear of.
#include <algorithm>
#include <optional>
#include <string_view>

#include "app/autoplay.h"
#include "characters/basic_movement.h"
#include "characters/enemy.h"
#include "characters/hostage.h"
#include "game/finish_line.h"
#include "game/game_manager.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/ragdoll.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "player/player_controller.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/throw_and_grab.h"

namespace app {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

namespace {

// How close a web may pass a hostage (metres from the body's middle).
constexpr float kHostageClearance = 1.2f;
// How near the hero must be to a finish tower before the level's last enemy is shot (metres, along the
// ground): the level ends a second after that kill, and he must walk into the tower by then.
constexpr float kTowerReach = 4.0f;
// A saved enemy this close to the hero is shot all the same: its blow would lose the level.
constexpr float kSavedEnemyDanger = 3.0f;

GrabbableRagdollPart* FindPart(const Transform& root, bool head, std::string_view name) {
  if (auto* part = root.gameObject().GetComponent<GrabbableRagdollPart>())
    if (head ? part->isHead : (!part->isHead && root.gameObject().name() == name)) return part;
  for (Transform* child : root.children())
    if (GrabbableRagdollPart* found = FindPart(*child, head, name)) return found;
  return nullptr;
}

const Transform* FindNamed(const Transform& root, std::string_view name) {
  if (root.gameObject().name() == name) return &root;
  for (Transform* child : root.children())
    if (const Transform* found = FindNamed(*child, name)) return found;
  return nullptr;
}

Vec3 PartPoint(const GrabbableRagdollPart& part) {
  if (engine::Rigidbody* body = part.grabbleBody.get()) return body->worldCenterOfMass();
  if (auto* body = part.gameObject().GetComponent<engine::Rigidbody>()) return body->worldCenterOfMass();
  return part.transform().position();
}

}  // namespace

Vec3 EnemyHeadPoint(const Enemy& enemy) {
  const Transform& root = enemy.transform();
  if (GrabbableRagdollPart* head = FindPart(root, true, {})) return PartPoint(*head);
  if (const Transform* head = FindNamed(root, "Head")) return head->position();
  if (GameObject* aim = enemy.LookAtTarget.get()) return aim->transform().position();
  return root.position() + Vec3(0, 1.6f, 0);
}

Vec3 EnemyBodyPoint(const Enemy& enemy) {
  const Transform& root = enemy.transform();
  // The trunk: a press on the legs or the feet would as often lock on to the ground.
  for (engine::RagdollPart p : {engine::RagdollPart::Chest, engine::RagdollPart::Hips})
    if (GrabbableRagdollPart* part = FindPart(root, false, engine::RagdollPartName(p)))
      return PartPoint(*part);
  if (BasicMovement* body = enemy.movementController.get()) return body->CenterPosition() + Vec3(0, 1.0f, 0);
  return root.position() + Vec3(0, 1.0f, 0);
}

// A living enemy worth a shot. In the normal variant only the woken ones: a sleeping enemy shrugs off a
// web. In the annoying variant the hero walks on past checkpoints and every hit counts, so a player
// shoots whatever stands in sight, woken or not.
bool IsTarget(const Enemy& enemy, bool annoying) {
  if (!enemy.isActiveAndEnabled() || enemy.isDestroying()) return false;
  if (enemy.currentState == state::dead) return false;
  if (BasicMovement* body = enemy.movementController.get())
    return (annoying || body->isActivated) && !body->isDead;
  return annoying || enemy.currentState == state::attack;
}

// In the annoying variant the hero never halts, so a player who downs every enemy from afar ends the
// level long before the hero gets to the tower at the end of its path. The bot saves the level's last
// enemy until the hero is about to walk into the tower, unless it comes too close, so that the tower's
// chest opens as it does for a player who lets the last enemy come to him.
bool SavedForTheTower(const Enemy& enemy, const FinishTower* tower, Vec3 hero,
                      const std::vector<Enemy*>& all) {
  if (!tower || !tower->isActiveAndEnabled()) return false;
  Vec3 near = EnemyBodyPoint(enemy) - hero;
  near.y = 0;
  if (glm::length(near) < kSavedEnemyDanger) return false;
  for (const Enemy* other : all)
    if (other != &enemy && IsTarget(*other, true)) return false;
  Vec3 gap = tower->transform().position() - hero;
  gap.y = 0;
  return glm::length(gap) > kTowerReach;
}

ThrowAndGrab* Autoplay::FindShooter(GameManager& gm) const {
  if (ThrowAndGrab* s = gm.throwAndGrab.get()) return s;
  if (PlayerController* hero = gm.playerController.get())
    if (auto* s = hero->gameObject().GetComponent<ThrowAndGrab>()) return s;
  return world().FindComponent<ThrowAndGrab>();
}

bool Autoplay::HostageInTheWay(Vec3 from, Vec3 to) const {
  for (const Hostage* h : hostageScratch_) {
    if (!h->isActiveAndEnabled()) continue;
    // The body's middle, a metre up; anything passing within a body's breadth of it is too close.
    const Vec3 centre = h->transform().position() + Vec3(0, 1.0f, 0);
    const Vec3 line = to - from;
    const float length2 = glm::dot(line, line);
    const float t = length2 > 0 ? std::clamp(glm::dot(centre - from, line) / length2, 0.0f, 1.0f) : 0.0f;
    if (glm::length(from + line * t - centre) < kHostageClearance) return true;
  }
  return false;
}

void Autoplay::GatherCandidates(GameManager& gm, const engine::Camera& camera) {
  candidates_.clear();
  enemyScratch_.clear();
  world().FindComponents(enemyScratch_);
  const Vec3 from =
      gm.playerController ? gm.playerController->transform().position() : camera.transform().position();
  const FinishTower* tower = gm.Annoying ? world().FindComponent<FinishTower>() : nullptr;
  for (Enemy* enemy : enemyScratch_) {
    if (!IsTarget(*enemy, gm.Annoying)) continue;
    if (SavedForTheTower(*enemy, tower, from, enemyScratch_)) continue;
    Candidate c;
    c.enemy = enemy;
    c.head = EnemyHeadPoint(*enemy);
    c.body = EnemyBodyPoint(*enemy);
    if (!ScreenPointOf(camera, c.head) && !ScreenPointOf(camera, c.body)) continue;
    if (BasicMovement* b = enemy->movementController.get()) c.standing = b->IsAnimated();
    c.distance = glm::length(c.head - from);
    // Standing enemies first: a shot at a body lying on the ground mostly locks on to the ground.
    // Then nearest first; equal ones keep the scene's order.
    auto at = std::upper_bound(candidates_.begin(), candidates_.end(), c,
                               [](const Candidate& a, const Candidate& b) {
                                 if (a.standing != b.standing) return a.standing;
                                 return a.distance < b.distance;
                               });
    candidates_.insert(at, c);
  }
}

Autoplay::Engaged& Autoplay::Engage(Enemy& enemy) {
  for (Engaged& e : engaged_)
    if (e.enemy.get() == &enemy) return e;
  std::erase_if(engaged_, [](const Engaged& e) { return !e.enemy; });
  const bool grab = config.grabEvery > 0 && (engagedCount_ + grabOffset_) % config.grabEvery == 0;
  ++engagedCount_;
  engaged_.push_back({engine::Ref<Enemy>(&enemy), grab});
  return engaged_.back();
}

GrabbableObject* Autoplay::FindProp(const engine::Camera& camera, const ThrowAndGrab& shooter, Vec2& screen) {
  propScratch_.clear();
  world().FindComponents(propScratch_);
  const Vec3 eye = camera.transform().position();
  GrabbableObject* best = nullptr;
  float bestDistance = 0;
  for (GrabbableObject* prop : propScratch_) {
    if (!prop->isActiveAndEnabled() || prop->isGrabbed || prop->isExploded) continue;
    const Vec3 at = prop->grabbleBody ? prop->grabbleBody->worldCenterOfMass() : prop->transform().position();
    const std::optional<Vec2> s = ScreenPointOf(camera, at);
    if (!s || !Touchable(*s)) continue;
    const float d = glm::length(at - eye);
    if (best && d >= bestDistance) continue;
    GameObject* hit = LockOnAt(camera, shooter, *s);
    if (!hit || hit->GetComponentInParent<GrabbableObject>() != prop) continue;
    best = prop;
    bestDistance = d;
    screen = *s;
  }
  return best;
}

}  // namespace app
