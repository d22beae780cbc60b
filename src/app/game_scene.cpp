#include "app/game_scene.h"

#include <memory>

#include "app/game_scene_services.h"
#include "app/level_dressing.h"
#include "app/scenes.h"
#include "characters/character_config.h"
#include "characters/enemy.h"
#include "characters/humanoid_builder.h"
#include "game/game_config.h"
#include "game/game_manager.h"
#include "game/gradient.h"
#include "game/level_builder.h"
#include "game/level_data.h"
#include "game/level_manager.h"
#include "game/multi_env.h"
#include "game/scenery.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/layers.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/rig/camera_brain.h"
#include "platform/engine/rig/virtual_camera.h"
#include "platform/engine/store/prefs.h"
#include "player/camera_manager.h"
#include "player/camera_shake.h"
#include "player/custom_composite.h"
#include "player/focus_on_object.h"
#include "player/hero_body.h"
#include "player/movement_controller.h"
#include "player/player_config.h"
#include "player/player_controller.h"
#include "player/waypoints_handler.h"
#include "ui/ui_builder.h"
#include "ui/ui_config.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/grapple_curve.h"
#include "web/object_pooler_custom.h"
#include "web/prop_factory.h"
#include "web/throw_and_grab.h"
#include "web/throwable_projectile.h"
#include "web/web_config.h"

namespace app {
namespace {

using namespace engine;

constexpr int kGroundLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kPropsLayer = 10;

std::shared_ptr<Material> Lit(Color c) {
  return std::make_shared<Material>(ShaderKind::Lit, c);
}

// The blood burst the bodies take from the pool: a short orange spray that hands itself back to the
// pool (deactivates) when done.
Template BloodTemplate() {
  return Template{"OrangeBloodExplosionCustom", "OrangeBloodExplosionCustom", [](GameObject& root) {
                    auto& ps = root.AddComponent<ParticleSystem>();
                    ps.duration = 0.6f;
                    ps.looping = false;
                    ps.playOnAwake = true;
                    ps.startLifetime = {0.35f, 0.6f};
                    ps.startSpeed = {2.5f, 5.0f};
                    ps.startSize = {0.08f, 0.16f};
                    ps.startColor = Color{1.0f, 0.45f, 0.05f, 1};
                    ps.startColor2 = Color{0.9f, 0.15f, 0.02f, 1};
                    ps.gravityModifier = 1.0f;
                    ps.rateOverTime = 0;
                    ps.shape = ParticleShape::Sphere;
                    ps.shapeRadius = 0.1f;
                    ps.bursts.push_back({0, 24, 1, 0.01f});
                    ps.stopAction = ParticleStopAction::Disable;
                  }};
}

// Sky options: day (sun), dusk, night, sparkle.
std::vector<Gradient> SkyGradients() {
  auto g = [](Color low, Color mid, Color high) { return Gradient{{{0, low}, {0.45f, mid}, {1, high}}}; };
  return {
      g({0.93f, 0.95f, 0.98f, 1}, {0.62f, 0.80f, 0.96f, 1}, {0.25f, 0.52f, 0.90f, 1}),
      g({1.00f, 0.80f, 0.55f, 1}, {0.95f, 0.55f, 0.45f, 1}, {0.35f, 0.30f, 0.60f, 1}),
      g({0.30f, 0.35f, 0.55f, 1}, {0.15f, 0.18f, 0.35f, 1}, {0.04f, 0.05f, 0.15f, 1}),
      g({0.98f, 0.85f, 0.95f, 1}, {0.75f, 0.65f, 0.95f, 1}, {0.40f, 0.35f, 0.85f, 1}),
  };
}

void BuildEnvironment(World& world, MultiEnv& env) {
  GameObject& sun = world.CreateObject("Sun");
  sun.transform().SetEulerAngles({55, -30, 0});
  Light& light = sun.AddComponent<Light>();
  light.intensity = 1.1f;
  env.Sun = Ref<GameObject>(sun);

  GameObject& sparkle = world.CreateObject("Sparkle");
  sparkle.transform().SetPosition({0, 8, 30});
  auto& ps = sparkle.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.rateOverTime = 12;
  ps.shape = ParticleShape::Box;
  ps.shapeRadius = 12;
  ps.startSpeed = {0.2f, 0.6f};
  ps.startSize = {0.06f, 0.12f};
  ps.startColor = Color{1, 1, 0.8f, 1};
  sparkle.SetActive(false);
  env.Sparkle = Ref<GameObject>(sparkle);

  // One long ground: the levels walk +Z from the origin. It is what limp bodies and props land on, and
  // the level parser refuses whatever stands off it.
  constexpr float kGroundLength = LevelGround::kMaxZ - LevelGround::kMinZ;
  constexpr float kGroundMidZ = (LevelGround::kMaxZ + LevelGround::kMinZ) / 2;
  GameObject& ground = world.CreateObject("Ground");
  ground.SetLayer(kGroundLayer);
  ground.transform().SetPosition({0, -0.5f, kGroundMidZ});
  ground.AddComponent<BoxCollider>(Vec3{2 * LevelGround::kHalfWidth, 1, kGroundLength});

  // Environment options: meadow, desert, city blocks.
  const Color palettes[3] = {{0.36f, 0.62f, 0.32f, 1}, {0.86f, 0.72f, 0.48f, 1}, {0.55f, 0.58f, 0.66f, 1}};
  for (int e = 0; e < 3; ++e) {
    GameObject& option = world.CreateObject("Environment" + std::to_string(e));
    // Each option brings its own ground colour: grass, sand, asphalt.
    const Color grounds[3] = {{0.55f, 0.78f, 0.45f, 1}, {0.90f, 0.80f, 0.58f, 1}, {0.50f, 0.52f, 0.56f, 1}};
    GameObject& groundLook = world.CreateObject("GroundLook", &option.transform());
    // The plane is 10 m a side.
    groundLook.transform().SetPosition({0, 0, kGroundMidZ});
    groundLook.transform().SetLocalScale({2 * LevelGround::kHalfWidth / 10, 1, kGroundLength / 10});
    groundLook.AddComponent<MeshRenderer>(PrimitiveType::Plane, Lit(grounds[e]));
    // One material for the option's pieces, so they draw in one instanced call per shape. Each
    // level puts away those its path passes close by (MultiEnv::KeepSceneryOffPath).
    const std::shared_ptr<Material> scenery = Lit(palettes[e]);
    for (const SceneryPiece& p : SceneryLayout(e)) {
      GameObject& piece = world.CreateObject(MultiEnv::kSceneryName, &option.transform());
      piece.transform().SetPosition(p.position);
      piece.transform().SetLocalScale(p.size);
      piece.AddComponent<MeshRenderer>(e == 0 ? PrimitiveType::Cone : PrimitiveType::Box, scenery);
    }
    option.SetActive(e == 0);
    env.Environments.push_back(Ref<GameObject>(option));
  }
  env.skys = SkyGradients();
  env.SkyMat = std::make_shared<Material>(ShaderKind::Sky, Color::White());
  RenderSettings::skybox = env.SkyMat;
  RenderSettings::fog = true;
  RenderSettings::fogStartDistance = 25;
  RenderSettings::fogEndDistance = 90;
}

}  // namespace

void RegisterGameLayers() {
  Layers::SetName(kGroundLayer, "Ground");
  Layers::SetName(kEnemyLayer, "Enemy");
  Layers::SetName(kPropsLayer, "Props");
}

void BuildGameScene(World& world, GameSession& session, const AdsLinks& ads) {
  const Options& options = session.options();
  const bool annoying = options.variant == "annoying";
  RegisterGameLayers();
  CustomComposite::Initialize();

  const GameConfig gameConfig = GameConfig::Load();
  const PlayerConfig playerConfig = PlayerConfig::Load();
  const WebConfig webConfig = WebConfig::Load();
  UiConfig uiConfig = UiConfig::Load();
  // The shop sells the skins the hero wears: one list, so skin N is the same skin everywhere.
  uiConfig.UseSkins(playerConfig.skins);
  CharacterConfig::Current() = CharacterConfig::Load();

  RegisterLevelLoaders();
  RegisterCharacterFactories();
  RegisterPropFactories(webConfig);
  // Enemy bodies go on their own layer, which the aim locks on to and blasts search.
  auto& factories = LevelFactories::Get();
  if (factories.enemy) {
    auto makeEnemy = factories.enemy;
    factories.enemy = [makeEnemy, playerConfig](GameObject& parent, const EnemyData& data,
                                                LevelBuildContext& ctx) {
      Ref<Enemy> enemy = makeEnemy(parent, data, ctx);
      // A tutorial marker keeps the size its level gives it, else the game's; the timing is the game's.
      if (auto* focus = parent.GetComponent<FocusOnObject>()) {
        ApplyPlayerConfig(playerConfig, *focus);
        if (data.focus && data.focus->sizeGiven) focus->focusSize = data.focus->size;
      }
      if (enemy) {
        enemy->gameObject().SetLayerRecursively(kEnemyLayer);
        WireHeadshot(*enemy);
      }
      return enemy;
    };
  }
  gRagdollPartSetup = [webConfig](GrabbableRagdollPart& part) { ApplyWebConfig(webConfig, part); };
  // Patrolling level objects take the game's turn timing unless their level says otherwise.
  factories.patrol = [playerConfig](MovementController& patrol) { ApplyPlayerConfig(playerConfig, patrol); };

  // Camera rig: the real camera follows whichever virtual camera leads; a shake switches the brain off.
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.fieldOfView = 60;
  camera.farClipPlane = 200;
  CameraBrain& brain = cameraObject.AddComponent<CameraBrain>();
  brain.applyFieldOfView = [&camera](float fov) { camera.fieldOfView = fov; };
  CameraShake& shake = cameraObject.AddComponent<CameraShake>();
  shake.brain = Ref<CameraBrain>(brain);

  // Sky, fog, sun, ground and scenery.
  GameObject& envObject = world.CreateObject("MultiEnv");
  MultiEnv& env = envObject.AddComponent<MultiEnv>();
  BuildEnvironment(world, env);

  // The shared pool: web balls and blood bursts.
  GameObject& poolObject = world.CreateObject("ObjectPooler");
  poolObject.SetActive(false);
  ObjectPoolerCustom& pool = poolObject.AddComponent<ObjectPoolerCustom>();
  pool.itemsToPool.push_back({8, MakeThrowableProjectileTemplate(ProjectileDefOf(webConfig)), true, {}});
  pool.itemsToPool.push_back({12, BloodTemplate(), true, {}});

  // The hero and his web shooter.
  HeroRig hero = BuildHero(world, playerConfig, annoying);
  GameObject& heroObject = *hero.hero;
  // The hero sets the finish pieces off: tagged, with a trigger volume on a kinematic body that follows
  // the path. It sits on "Ignore Raycast" so that aiming rays pass through it; being a trigger, it
  // pushes nothing.
  heroObject.SetTag("Player");
  heroObject.SetLayer(Layers::kIgnoreRaycast);
  heroObject.AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true, .useGravity = false});
  heroObject.AddComponent<CapsuleCollider>(
      CapsuleColliderDef{.radius = 0.3f, .height = 1.8f, .center = {0, 0.9f, 0}, .isTrigger = true});
  // Without halts at the checkpoints, the annoying variant's hero pauses briefly at the first ones.
  hero.waypoints->delayAtWaypoints = annoying;
  ThrowAndGrab& shooter = heroObject.AddComponent<ThrowAndGrab>();
  shooter._annoying = annoying;
  shooter.gunTip = hero.body.gunTip;
  shooter.attackPoint = hero.body.attackPoint;
  shooter._hand = hero.body.hand;
  shooter.RotationReferece = hero.body.hands;
  ApplyWebConfig(webConfig, shooter);
  if (auto* input = world.GetSystem<InputSystem>())
    shooter.BindInput(input->FindAction("fire"), input->FindAction("look"));
  GrappleCurve::Create(world, shooter);

  GameObject& lookAhead = world.CreateObject("CameraLookAhead", &heroObject.transform());
  lookAhead.transform().SetLocalPosition({0, 1.1f, 7});
  GameObject& followCamObject = world.CreateObject("FollowCam");
  VirtualCamera& followCam = followCamObject.AddComponent<VirtualCamera>();
  followCam.role = "FollowCam";
  followCam.followOffset = {0.7f, 3.4f, -5.6f};
  followCam.offsetInTargetSpace = true;
  followCam.followDamping = 0.15f;
  followCam.teleportDistance = 10;  // the next level's path start, in the annoying variant
  followCam.fieldOfView = 60;
  followCam.SetFollow(&heroObject.transform());
  followCam.SetLookAt(&lookAhead.transform());
  GameObject& cameraManagerObject = world.CreateObject("CameraManager");
  CameraManager& cameraManager = cameraManagerObject.AddComponent<CameraManager>();
  // The ending views (finish, helicopter, fight) are aimed by the level pieces that call them.
  RegisterLevelDressing(BuildLevelCameras(world, cameraManager, followCam), Ref<GameObject>(heroObject));

  // Interface and sound.
  GameUi ui = BuildGameUi(world, uiConfig);
  Ref<SFXController> sound = BuildSoundController(world, uiConfig, &ui);
  AddGameSceneServices(world, ui, ads);

  // The level managers and the game manager last, so everything they reach exists when they wake.
  GameObject& levelObject = world.CreateObject("LevelManager");
  levelObject.SetActive(false);
  LevelManager& levels = levelObject.AddComponent<LevelManager>();
  levels.Levels = LoadLevelList(gameConfig.levelList);

  GameObject& gmObject = world.CreateObject("GameManager");
  gmObject.SetActive(false);
  GameManager& gm = gmObject.AddComponent<GameManager>();
  gm.levelManager = Ref<LevelManager>(levels);
  gm.objectPooler = Ref<ObjectPoolerCustom>(pool);
  gm.playerController = hero.controller;
  gm.throwAndGrab = Ref<ThrowAndGrab>(shooter);
  gm.RestartScene = "game";
  gm._texPlayer = BuildCloudLayer(world);
  ConnectGameManager(gm, ui, sound.get());
  ApplyGameConfig(gameConfig, &gm, &levels);
  gm.Annoying = annoying;
  levels._annoying = annoying;
  hero.controller->_annoying = annoying;

  if (std::optional<int> start = session.TakeStartLevel()) {
    // A level picked on the command line replaces the saved progress; the number shown counts from 1.
    engine::Prefs::SetInt(kCurrentLevelKey, *start);
    engine::Prefs::SetInt(kCurrentLevelIndexKey, *start + 1);
  }

  poolObject.SetActive(true);
  heroObject.SetActive(true);
  levelObject.SetActive(true);
  gmObject.SetActive(true);
}

}  // namespace app
