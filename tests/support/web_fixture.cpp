/*
 * Builds a playable scene in the constructor: the engine systems come first, then the game flow,
 * the pool and the hero, and one frame runs before the shooter is activated. Objects whose
 * components need wiring are held inactive, filled in and then switched on, so their start-up sees
 * complete fields. Tests add enemies, walls and props afterwards, and these take the pool and the
 * shooter's mode from the scene's members. Time moves only through Frames and Seconds, in steps of
 * kFrame.
 */
#include "support/web_fixture.h"

#include "characters/basic_movement.h"
#include "characters/enemy.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "platform/engine/anim/animation_system.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/layers.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/tween/tween_system.h"
#include "ui/sfx_controller.h"
#include "web/grabbable_object.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/object_pooler_custom.h"
#include "web/throw_and_grab.h"
#include "web/throwable_projectile.h"
#include "web/web_config.h"

namespace webtest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {
// Turns a layer number into a one-bit mask: layer 9 gives 1 << 9 = 512. Valid for 0 to 31.
std::uint32_t Bit(int layer) {
  return 1u << layer;
}
}  // namespace

// Gives the centre of mass of the part's body in world space. A zero vector may also mean that the
// ragdoll has no body for this part.
Vec3 WebEnemy::PartPosition(engine::RagdollPart p) const {
  engine::Rigidbody* body = ragdoll.body(p);
  return body ? body->worldCenterOfMass() : Vec3(0);
}

WebScene::WebScene(const WebSceneOptions& options) {
  // The screen is shared by the whole process, so a size left by an earlier test would shift what
  // ScreenOf returns.
  engine::Screen::Reset();
  physics = &world.AddSystem<engine::PhysicsWorld>();
  // Has to come before BuildHero, whose BindInput looks up actions in the input system made here.
  SetUpInput();
  engine::TweenSystem::Of(world);
  engine::AnimationSystem::Ensure(world);
  physics->IgnoreLayerCollision(kProjectileLayer, kProjectileLayer);

  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 1.6f, -0.5f});
  camera = &cam.AddComponent<engine::Camera>();

  BuildGameFlow();
  BuildPool(options);
  BuildHero(options);

  // Listeners join on the first frame.
  Frames(1);
  if (options.activate) {
    shooter->OnStartController.Invoke(pool.get(), sfx.get());
    // The extra 0.05 s is three frames at 60 a second, a margin that puts the first tap clearly
    // past the cooldown.
    Seconds(shooter->grapplingCd + 0.05f);
  }
}

WebScene::~WebScene() {
  // The static instance refers to a component of this scene's world. This body runs before the
  // world member is destroyed, so the reference is dropped while its target still exists.
  GameManager::instance.reset();
}

void WebScene::BuildGameFlow() {
  GameObject& holder = world.CreateObject("GameFlow");
  holder.SetActive(false);
  gameManager = &holder.AddComponent<GameManager>();
  levelManager = &holder.AddComponent<LevelManager>();
  level = &holder.AddComponent<LevelInfo>();
  levelManager->currentLevel = level.get();
  gameManager->levelManager = levelManager.get();
  // The holder stays inactive and no hook of the manager runs, so the instance has to be set by
  // hand.
  GameManager::instance = gameManager.get();
}

void WebScene::BuildPool(const WebSceneOptions& options) {
  GameObject& sound = world.CreateObject("SFX");
  sfx = &sound.AddComponent<SFXController>();

  GameObject& holder = world.CreateObject("ObjectPooler");
  holder.SetActive(false);
  auto& p = holder.AddComponent<ObjectPoolerCustom>();
  ObjectPoolItem item;
  item.objectToPool = MakeThrowableProjectileTemplate(ThrowableProjectileDef{.layer = kProjectileLayer});
  item.amountToPool = options.projectiles;
  // The order of the entries is fixed: the projectile counters read itemsToPool[0] and ActiveBlood
  // reads itemsToPool[1].
  p.itemsToPool.push_back(std::move(item));
  ObjectPoolItem blood;
  blood.objectToPool = engine::Template{kBloodPool, "Untagged", [](GameObject&) {}};
  blood.amountToPool = 4;
  p.itemsToPool.push_back(std::move(blood));
  // Activated only once both entries are listed, so the pooler starts with the whole list.
  holder.SetActive(true);
  pool = &p;
}

void WebScene::BuildHero(const WebSceneOptions& options) {
  GameObject& root = world.CreateObject("Hero");
  hero = &root;
  GameObject& attack = world.CreateObject("AttackPoint", &root.transform());
  attack.transform().SetLocalPosition({0.25f, 1.4f, 0.4f});
  GameObject& rest = world.CreateObject("HandRest", &root.transform());
  handRest = &rest;
  GameObject& h = world.CreateObject("Hand", &root.transform());
  h.transform().SetLocalPosition({0.25f, 1.3f, 0.3f});
  hand = &h;
  GameObject& model = world.CreateObject("AlternateModel", &root.transform());
  heroAnimator = &model.AddComponent<engine::Animator>();

  root.SetActive(false);
  auto& s = root.AddComponent<ThrowAndGrab>();
  // The shared settings go in first, so the scene's own assignments below win wherever both touch
  // the same field.
  ApplyWebConfig(WebConfig{}, s);
  s._annoying = options.annoying;
  s.attackPoint = &attack;
  s.gunTip = &attack;
  s._hand = &h;
  s.RotationReferece = &rest;
  s.alternateAnimator = heroAnimator.get();
  // Bits 9 and 11, 512 + 2048 = 2560: enemies and props can be grappled, while walls and ground
  // are left out.
  s.whatIsGrappleable = Bit(kEnemyLayer) | Bit(kPropLayer);
  root.SetActive(true);
  shooter = &s;
  // Works through the shooter member, so it must follow the assignment above.
  BindInput();
}

WebEnemy WebScene::AddEnemy(Vec3 feet, int health, bool activated) {
  WebEnemy e;
  GameObject& root = world.CreateObject("Enemy");
  // Half a turn about Y makes the enemy look down -Z, towards the hero near the origin.
  root.transform().SetPositionAndRotation(feet, engine::Euler(0, 180, 0));
  root.SetActive(false);
  root.AddComponent<engine::Animator>();
  auto& body = root.AddComponent<BasicMovement>();
  auto& enemy = root.AddComponent<Enemy>();
  e.ragdoll = engine::BuildHumanoidRagdoll(
      world, &root.transform(),
      engine::RagdollDef{.name = "Ragdoll", .kinematic = true, .layer = kEnemyLayer});
  // Each ragdoll part gets its own grabbable component, stored under the same index as the part,
  // which is what lets WebEnemy::part look it up by enum value.
  for (std::size_t i = 0; i < engine::kRagdollPartCount; ++i) {
    engine::Transform* t = e.ragdoll.part(static_cast<engine::RagdollPart>(i));
    auto& part = t->gameObject().AddComponent<GrabbableRagdollPart>();
    part.isHead = static_cast<engine::RagdollPart>(i) == engine::RagdollPart::Head;
    ApplyWebConfig(WebConfig{}, part);
    e.parts[i] = &part;
  }
  enemy.Annoying = shooter ? shooter->_annoying : false;
  // The two components point at each other and both receive the health figure, so a change to the
  // wiring has to keep both sides in step.
  enemy.movementController = &body;
  enemy.health = health;
  body.mainController = &enemy;
  body.totalHealth = health;
  body.isActivated = activated;
  body.objectsPooler = pool.get();
  root.SetActive(true);
  e.root = &root;
  e.enemy = &enemy;
  e.body = &body;
  return e;
}

GameObject& WebScene::AddWall(Vec3 center, Vec3 size) {
  GameObject& wall = world.CreateObject("Wall");
  wall.SetLayer(kWallLayer);
  wall.transform().SetPosition(center);
  wall.AddComponent<engine::BoxCollider>(size);
  return wall;
}

GameObject& WebScene::AddGround() {
  GameObject& ground = world.CreateObject("Ground");
  ground.SetLayer(kGroundLayer);
  // The box is 1 thick and centred at -0.5, so its top lies at y = 0, where enemies' feet are
  // placed. Along z it runs from -20 to 40.
  ground.transform().SetPosition({0, -0.5f, 10});
  ground.AddComponent<engine::BoxCollider>(Vec3(60, 1, 60));
  return ground;
}

GrabbableObject& WebScene::AddProp(Vec3 center, bool explosive, float size) {
  GameObject& o = world.CreateObject(explosive ? "Barrel" : "Crate");
  o.SetLayer(kPropLayer);
  o.transform().SetPosition(center);
  o.SetActive(false);
  o.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.mass = 2});
  o.AddComponent<engine::BoxCollider>(Vec3(size));
  auto& prop = o.AddComponent<GrabbableObject>();
  ApplyWebConfig(WebConfig{}, prop);
  prop.isExplosive = explosive;
  prop.groundLayer = Bit(kGroundLayer);
  // Enemies are in both masks, ground and walls only in this one, and props only in the next.
  prop.explosionLayers = Bit(kGroundLayer) | Bit(kWallLayer) | Bit(kEnemyLayer);
  prop.explodingObjectsLayer = Bit(kEnemyLayer) | Bit(kPropLayer);
  o.SetActive(true);
  return prop;
}

Vec2 WebScene::ScreenOf(Vec3 worldPoint) const {
  return Vec2(camera->WorldToScreenPoint(worldPoint));
}

void WebScene::Tap(Vec2 screen, float holdSeconds) {
  Press(screen);
  Seconds(holdSeconds);
  // The touch ends before the extra frame, so that frame can process the release before the test
  // looks at the result.
  Release(screen);
  Frames(1);
}

void WebScene::Frames(int count) {
  world.StepFrames(count, kFrame);
}
void WebScene::Seconds(float seconds) {
  world.StepSeconds(seconds, kFrame);
}

int WebScene::ActiveBlood() const {
  int n = 0;
  for (auto& ref : pool->itemsToPool[1].PooledObjects)
    if (ref && ref->activeInHierarchy()) ++n;
  return n;
}

int WebScene::ActiveProjectiles() const {
  int n = 0;
  for (auto& ref : pool->itemsToPool[0].PooledObjects)
    if (ref && ref->activeInHierarchy()) ++n;
  return n;
}

// Goes by pool order, which need not be the order of throwing; null when no projectile is out.
ThrowableProjectile* WebScene::FirstActiveProjectile() const {
  for (auto& ref : pool->itemsToPool[0].PooledObjects)
    if (ref && ref->activeInHierarchy()) return ref->GetComponent<ThrowableProjectile>();
  return nullptr;
}

}  // namespace webtest
