/*
 * Assembles a playable game inside one engine world and puts process-wide state back afterwards.
 * The constructor clears statics, installs the engine systems, points the game's ad hooks at the
 * overlay, creates the bot and then loads the "Game" scene. That scene's builder is BuildGame,
 * which runs again on each reload, so scene objects are replaced while the world, overlay, bot and
 * counters stay. Tests advance time with Seconds or RunUntil and look at the current scene through
 * gm, ui and Shown. Since hooks and statics are shared by the whole process, two fixtures must not
 * be alive at once.
 */
#include "autoplay_game_fixture.h"

#include "characters/basic_movement.h"
#include "characters/head_controller.h"
#include "characters/humanoid_builder.h"
#include "game/game_manager.h"
#include "game/level_info.h"
#include "game/level_manager.h"
#include "game/services_link.h"
#include "platform/engine/anim/animation_system.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/game_actions.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/tween_system.h"
#include "platform/engine/ui/ui_input_bridge.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/sim/simulated_services.h"
#include "player/player_controller.h"
#include "player/waypoints_handler.h"
#include "ui/sfx_controller.h"
#include "ui/ui_builder.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"
#include "ui/ui_services.h"
#include "web/grabbable_ragdoll_part.h"
#include "web/object_pooler_custom.h"
#include "web/throw_and_grab.h"
#include "web/throwable_projectile.h"
#include "web/web_config.h"

namespace autoplay_test {

using engine::GameObject;
using engine::Vec3;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// Used both to register and to unregister the level resources, and for the level list, so these
// stay in step.
constexpr int kLevels = 5;
}  // namespace

GameFixture::GameFixture(const GameOptions& gameOptions, const app::AutoplayConfig& botConfig)
    : options(gameOptions), overlay(std::make_shared<sdk::AdOverlay>()) {
  engine::Screen::Reset();
  engine::Prefs::DeleteAll();
  engine::AudioListener::Reset();
  // These are statics, so values left by an earlier game in the same process would otherwise carry
  // over into this one.
  GameManager::Restarted = false;
  GameManager::RamSize = 4.0f;
  LevelManager::flag = true;
  LevelManager::_lastRandomLevel = 0;
  // The heads' shared look lives in statics that outlive a world; an annoying-variant death leaves a
  // look weight behind that would turn the next game's heads.
  HeadController::_target = {0, 1.5f, 0};
  HeadController::_lookWeight = 0;
  HeadController::_headControllers.clear();
  HeadController::_lookSequence = engine::Sequence{};
  savedRoot_ = engine::Resources::Root();
  // Only the levels built here: never what the working folder holds.
  engine::Resources::SetRoot("/nonexistent/webfling-autoplay-assets");
  // Copied before the registration and the new part setup below replace them; the destructor puts
  // the copies back.
  savedFactories_ = LevelFactories::Get();
  savedPartSetup_ = gRagdollPartSetup;
  RegisterCharacterFactories();
  gRagdollPartSetup = [](GrabbableRagdollPart& part) { ApplyWebConfig(WebConfig{}, part); };
  // The annoying variant finds its levels by resource path, so they are registered here once. The
  // normal variant gets its templates in BuildGame instead.
  if (options.annoying)
    for (int i = 0; i < kLevels; ++i)
      engine::Resources::Register(LevelManager::LevelResourcePath(i),
                                  BuildLevelTemplate(Level(), "Annoying " + std::to_string(i)));

  // The engine systems in the game's order.
  engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
  engine::AddGameActions(input);
  world.AddSystem<engine::PhysicsWorld>();
  engine::TweenSystem::Of(world);
  engine::AnimationSystem::Ensure(world);
  world.AddSystem<engine::UiSystem>(world).SetScreenSize(engine::Screen::width(), engine::Screen::height());
  world.AddSystem<engine::UiInputBridge>();
  world.AddSystem<engine::AudioSystem>();
  // Without this system nothing here runs the overlay's clock, and a placeholder stays up until
  // something closes it.
  if (options.adsCloseThemselves) world.AddSystem<sdk::SimOverlaySystem>(overlay);

  // The ads the game and its panels ask for come up on the overlay.
  UiServices::Get() = UiServices{};
  // The request is noted before availability is checked, so tests also see requests that were
  // refused. Returning false tells the caller no ad came up; otherwise the reward is paid from the
  // overlay's callback, not at the time of the request.
  UiServices::Get().showRewarded = [this](std::function<void()> reward, const std::string& placement) {
    rewardedRequests.push_back(placement);
    if (!options.rewardedAvailable) return false;
    sdk::FullScreenPlaceholder p;
    p.network = "Mediation";
    p.format = sdk::PlaceholderFormat::Rewarded;
    p.unit = placement;
    p.duration = options.adSeconds;
    p.autoClose = options.adsCloseThemselves;
    return overlay->ShowFullScreen(p, [reward](double) { reward(); });
  };
  ServicesLink& link = ServicesLink::Get();
  link = ServicesLink{};
  link.adsManagerLive = [] { return true; };
  link.showInterstitial = [this](const std::string& placement, bool) {
    sdk::FullScreenPlaceholder p;
    p.network = "Mediation";
    p.format = sdk::PlaceholderFormat::Interstitial;
    p.unit = placement;
    p.duration = options.adSeconds;
    p.autoClose = options.adsCloseThemselves;
    // An interstitial pays nothing, so no callback is passed.
    overlay->ShowFullScreen(p, nullptr);
  };

  world.RegisterScene("Game", [this](engine::World& w) { BuildGame(w); });

  GameObject& o = world.CreateObject("Autoplay");
  // Without this the first reload would destroy the bot, and the raw pointer kept in bot would
  // dangle.
  world.DontDestroyOnLoad(o);
  bot = &o.AddComponent<app::Autoplay>(botConfig);
  bot->adOverlay = overlay;
  bot->onLevelFinished = [this](bool won) { finished.push_back(won); };

  world.LoadScene("Game");
}

GameFixture::~GameFixture() {
  // The hooks capture this fixture, so they are replaced before its members are destroyed. The
  // body runs while the world still exists.
  UiServices::Get() = UiServices{};
  ServicesLink::Get() = ServicesLink{};
  LevelFactories::Get() = savedFactories_;
  gRagdollPartSetup = savedPartSetup_;
  if (options.annoying)
    for (int i = 0; i < kLevels; ++i) engine::Resources::Unregister(LevelManager::LevelResourcePath(i));
  engine::Resources::SetRoot(savedRoot_);
  GameManager::RamSize = -1;
  engine::Prefs::DeleteAll();
}

// Lays a straight path along z with one checkpoint per entry of options.enemies. For {2, 1} the
// path points are at z = 0, 6 and 12, and the hero stops at points 1 and 2.
LevelData GameFixture::Level() const {
  LevelData d;
  const int checkpoints = static_cast<int>(options.enemies.size());
  // One point more than there are checkpoints, because point 0 is the start; hence the i + 1 for
  // the stops below.
  for (int i = 0; i <= checkpoints; ++i) d.path.push_back({0, 0, 6.0f * i});
  for (int i = 0; i < checkpoints; ++i) {
    d.stoppingWaypoints.push_back(i + 1);
    CheckpointData cp;
    for (int k = 0; k < options.enemies[static_cast<std::size_t>(i)]; ++k) {
      EnemyData e;
      // With the default distance of 9, the first checkpoint's two enemies stand at (-1, 0, 15)
      // and (1, 0, 16.5): 6 + 9 + 1.5k in depth, 2 apart sideways.
      e.pose.position = {-1.0f + 2.0f * k, 0, 6.0f * (i + 1) + options.enemyDistance + 1.5f * k};
      e.pose.rotation = {0, 180, 0};
      e.health = 100;
      e.moveSpeed = 1.0f;
      e.stoppingDistance = 1.2f;
      cp.enemies.push_back(e);
    }
    d.checkpoints.push_back(cp);
  }
  return d;
}

void GameFixture::BuildGame(engine::World& w) {
  // Counts the first load too, so a value of 2 means one reload has happened.
  ++scenesBuilt;
  const WebConfig web;

  GameObject& ground = w.CreateObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 20});
  ground.AddComponent<engine::BoxCollider>(Vec3(40, 1, 80));

  // The pool of webs and blood bursts.
  GameObject& poolHolder = w.CreateObject("ObjectPooler");
  // Kept inactive while its items are filled in, so the pool does not wake with an empty list.
  poolHolder.SetActive(false);
  ObjectPoolerCustom& pool = poolHolder.AddComponent<ObjectPoolerCustom>();
  ObjectPoolItem webs;
  webs.objectToPool = MakeThrowableProjectileTemplate(ProjectileDefOf(web));
  webs.amountToPool = 6;
  pool.itemsToPool.push_back(std::move(webs));
  ObjectPoolItem blood;
  // The builder adds nothing: bursts are bare objects, enough for the pool to hand out by name.
  blood.objectToPool = engine::Template{kBloodPool, "Untagged", [](GameObject&) {}};
  blood.amountToPool = 4;
  pool.itemsToPool.push_back(std::move(blood));
  poolHolder.SetActive(true);

  // The hero, with the camera riding behind its head.
  GameObject& hero = w.CreateObject("Hero");
  hero.SetTag("Player");
  // Inactive until the shooter and the player have their references and variant flags, for the
  // same reason as the pool.
  hero.SetActive(false);
  GameObject& attack = w.CreateObject("AttackPoint", &hero.transform());
  attack.transform().SetLocalPosition({0.25f, 1.4f, 0.4f});
  GameObject& rest = w.CreateObject("HandRest", &hero.transform());
  GameObject& hand = w.CreateObject("Hand", &hero.transform());
  hand.transform().SetLocalPosition({0.25f, 1.3f, 0.3f});
  GameObject& cam = w.CreateObject("Main Camera", &hero.transform());
  cam.SetTag("MainCamera");
  cam.transform().SetLocalPosition({0, 2.6f, -3.5f});
  cam.transform().SetLocalRotation(engine::Euler(10, 0, 0));
  cam.AddComponent<engine::Camera>();
  engine::PathFollower& path = hero.AddComponent<engine::PathFollower>();
  path.speed = 4;
  hero.AddComponent<WaypointsHandler>();
  ThrowAndGrab& shooter = hero.AddComponent<ThrowAndGrab>();
  ApplyWebConfig(web, shooter);
  shooter._annoying = options.annoying;
  // One object serves as both the attack point and the gun tip. Being a child of the hero, it
  // travels along the path with it.
  shooter.attackPoint = &attack;
  shooter.gunTip = &attack;
  shooter._hand = &hand;
  shooter.RotationReferece = &rest;
  PlayerController& player = hero.AddComponent<PlayerController>();
  player._annoying = options.annoying;
  hero.SetActive(true);
  engine::InputSystem& input = *w.GetSystem<engine::InputSystem>();
  // The actions belong to the world's input system, which survives reloads, while the shooter is
  // new each time and has to be bound again.
  shooter.BindInput(input.FindAction(engine::kFireAction), input.FindAction(engine::kLookAction));

  // The managers, wired before they wake so the game manager prepares its level on its first frame.
  GameObject& managers = w.CreateObject("Managers");
  managers.SetActive(false);
  LevelManager& levels = managers.AddComponent<LevelManager>();
  levels._annoying = options.annoying;
  levels._annoyingLevels = kLevels;
  if (!options.annoying)
    for (int i = 0; i < kLevels; ++i)
      levels.Levels.push_back(BuildLevelTemplate(Level(), "Level " + std::to_string(i)));
  GameManager& gm = managers.AddComponent<GameManager>();
  gm.Annoying = options.annoying;
  gm.levelManager = &levels;
  // Tests wait a few seconds at most for the end panels (3 s for the fail panel), so both delays
  // have to stay well below that.
  gm.winDelay = 1.0f;
  gm.failDelay = 0.5f;
  // Must match the name the constructor registered, or a restart would not come back to BuildGame.
  gm.RestartScene = "Game";
  gm.playerController = &player;
  gm.objectPooler = &pool;
  gm.throwAndGrab = &shooter;

  const UiConfig uiConfig;
  const GameUi ui = BuildGameUi(w, uiConfig);
  engine::Ref<SFXController> sound = BuildSoundController(w, uiConfig, &ui);
  ConnectGameManager(gm, ui, sound.get());
  managers.SetActive(true);
}

// Looked up afresh on each call because a reload brings a new manager; a pointer kept across a
// reload is stale.
GameManager* GameFixture::gm() const {
  return GameManager::instance.get();
}

UIManager* GameFixture::ui() const {
  GameManager* g = gm();
  return g ? g->uiManager.get() : nullptr;
}

// The panel must be the current one and its object active up through its parents. Yields false
// when there is no manager or interface, so it can be polled during a reload.
bool GameFixture::Shown(Panel panel) const {
  UIManager* u = ui();
  return u && u->currentPanel.panel == panel && u->currentPanel.panelObject &&
         u->currentPanel.panelObject->activeInHierarchy();
}

void GameFixture::Seconds(float seconds) {
  world.StepSeconds(seconds, kFrame);
}

// The condition is tested before each step and once more after the last, so one that already holds
// costs no frame and one met on the final frame still counts. Two seconds make about 120 steps.
bool GameFixture::RunUntil(const std::function<bool()>& done, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
    if (done()) return true;
    world.Step(kFrame);
  }
  return done();
}

}  // namespace autoplay_test
