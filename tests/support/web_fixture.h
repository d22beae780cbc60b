// A small scene for the web's behaviour tests: real physics, tweens and input, a camera looking down
// +Z from behind the hero, the hero's web shooter with a pool of projectiles and a sound controller,
// and builders for enemies (a humanoid ragdoll whose parts the web can strike), walls, ground and
// props. Touches are injected and the world is stepped at 60 frames a second. The input calls live in
// web_fixture_input.cpp: the input and animation headers cannot meet in one file.
#pragma once

#include <array>
#include <memory>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/ragdoll.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class InputSystem;
class PhysicsWorld;
}  // namespace engine

class BasicMovement;
class Enemy;
class GameManager;
class GrabbableObject;
class GrabbableRagdollPart;
class LevelInfo;
class LevelManager;
class ObjectPoolerCustom;
class SFXController;
class ThrowAndGrab;
class ThrowableProjectile;

namespace webtest {

// Physics layers of the fixture scene.
inline constexpr int kGroundLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kProjectileLayer = 10;
inline constexpr int kPropLayer = 11;
inline constexpr int kWallLayer = 12;

inline constexpr float kFrame = 1.0f / 60.0f;

struct WebEnemy {
  engine::Ref<engine::GameObject> root;
  engine::Ref<Enemy> enemy;
  engine::Ref<BasicMovement> body;
  engine::Ragdoll ragdoll;
  std::array<engine::Ref<GrabbableRagdollPart>, engine::kRagdollPartCount> parts{};

  GrabbableRagdollPart* part(engine::RagdollPart p) const { return parts[static_cast<std::size_t>(p)].get(); }
  engine::Vec3 PartPosition(engine::RagdollPart p) const;
};

struct WebSceneOptions {
  bool annoying = false;
  // Activate the shooter (OnStartController with the pool and the sound controller) and let the
  // creation cooldown run out.
  bool activate = true;
  int projectiles = 4;
};

class WebScene {
 public:
  explicit WebScene(const WebSceneOptions& options = {});
  ~WebScene();

  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  engine::InputSystem* input = nullptr;
  engine::ScopedLogCapture log;

  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> hero;
  engine::Ref<ThrowAndGrab> shooter;
  engine::Ref<engine::GameObject> hand;
  engine::Ref<engine::GameObject> handRest;
  // The hero's alternate model's animator ("shoot" trigger, "grab" bool).
  engine::Ref<engine::Animator> heroAnimator;
  engine::Ref<ObjectPoolerCustom> pool;
  engine::Ref<SFXController> sfx;
  // Inactive holders of the game flow's state (their hooks never run).
  engine::Ref<GameManager> gameManager;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<LevelInfo> level;

  // Standing (kinematic, driven by its animator) with its feet at `feet`, facing the hero.
  WebEnemy AddEnemy(engine::Vec3 feet, int health = 100, bool activated = true);
  engine::GameObject& AddWall(engine::Vec3 center, engine::Vec3 size);
  engine::GameObject& AddGround();
  GrabbableObject& AddProp(engine::Vec3 center, bool explosive, float size = 0.5f);

  engine::Vec2 ScreenOf(engine::Vec3 worldPoint) const;
  void Press(engine::Vec2 screen);
  void Drag(engine::Vec2 screen);
  void Release(engine::Vec2 screen);
  // A press, `holdSeconds` of frames, and a release where it began.
  void Tap(engine::Vec2 screen, float holdSeconds = 2 * kFrame);

  void Frames(int count);
  void Seconds(float seconds);

  // Projectiles now out of the pool (active).
  int ActiveProjectiles() const;
  ThrowableProjectile* FirstActiveProjectile() const;
  // Blood bursts now out of the pool (they stay out: the fixture's bursts never end).
  int ActiveBlood() const;

 private:
  void BuildHero(const WebSceneOptions& options);
  void BuildPool(const WebSceneOptions& options);
  void BuildGameFlow();
  void SetUpInput();
  void BindInput();
};

}  // namespace webtest
