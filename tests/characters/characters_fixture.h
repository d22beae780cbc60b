// A small fight scene for the character tests: a world with physics and tweens, a ground, the game
// manager, one level with one checkpoint, the hero with its player controller, a blood pool, and
// enemies built by the game's own character builder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/basic_movement.h"
#include "characters/character_animation.h"
#include "characters/character_config.h"
#include "characters/enemy.h"
#include "characters/head_controller.h"
#include "characters/humanoid_builder.h"
#include "game/game_manager.h"
#include "game/level_data.h"
#include "game/level_info.h"
#include "game/services_link.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/particle_system.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/tween_system.h"
#include "player/player_controller.h"
#include "web/object_pooler_custom.h"

class CharactersTest : public ::testing::Test {
 protected:
  // One physics step per frame, so every frame tests the range before the walk moves the body.
  static constexpr float kFrame = 0.02f;

  engine::World world;
  engine::PhysicsWorld* physics = nullptr;
  GameManager* gm = nullptr;
  LevelInfo* level = nullptr;
  PlayerController* hero = nullptr;
  ObjectPoolerCustom* pool = nullptr;
  std::vector<std::string> interstitials;

  void SetUp() override {
    engine::Prefs::DeleteAll();
    CharacterConfig::Current() = CharacterConfig{};
    HeadController::_headControllers.clear();
    HeadController::_cam.reset();
    ServicesLink& link = ServicesLink::Get();
    link = ServicesLink{};
    link.adsManagerLive = [] { return true; };
    link.showInterstitial = [this](const std::string& p, bool) { interstitials.push_back(p); };

    physics = &world.AddSystem<engine::PhysicsWorld>();
    engine::TweenSystem::Of(world);
    engine::GameObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>(engine::Vec3(60, 1, 60));

    engine::GameObject& managers = world.CreateObject("Managers");
    pool = &managers.AddComponent<ObjectPoolerCustom>();
    gm = &managers.AddComponent<GameManager>();
    gm->failDelay = 1;
    gm->objectPooler = pool;

    engine::GameObject& heroObject = world.CreateObject("Hero");
    heroObject.transform().SetPosition({0, 0, 10});
    hero = &heroObject.AddComponent<PlayerController>();

    level = &world.CreateObject("Level").AddComponent<LevelInfo>();
    level->gameManager = gm;
    level->totalCheckpoints.resize(1);
  }

  void TearDown() override {
    ServicesLink::Get() = ServicesLink{};
    HeadController::_headControllers.clear();
    engine::Prefs::DeleteAll();
  }

  // A pool of blood bursts: plain objects the tests can find.
  void AddBloodPool(int amount = 3) {
    ObjectPoolItem item;
    item.amountToPool = amount;
    item.objectToPool = engine::Template{kBloodPool, "Untagged", [](engine::GameObject&) {}};
    pool->itemsToPool.push_back(std::move(item));
    pool->InitializePool();
  }

  std::vector<engine::GameObject*> ActiveBlood() {
    std::vector<engine::GameObject*> out;
    for (auto& item : pool->itemsToPool)
      for (auto& o : item.PooledObjects)
        if (o && o->activeSelf()) out.push_back(o.get());
    return out;
  }

  // An enemy of the current checkpoint, facing +Z at `at`, initialised against the hero.
  Enemy& MakeEnemy(engine::Vec3 at, EnemyData data = {}) {
    engine::GameObject& parent = world.CreateObject("Enemy", &level->transform());
    parent.transform().SetPosition(at);
    engine::Ref<Enemy> enemy = BuildEnemy(parent, data);
    EXPECT_TRUE(enemy);
    enemy->Init(&hero->transform(), level, gm);
    level->totalCheckpoints[0].enemies.push_back(enemy);
    return *enemy;
  }

  static BasicMovement& Body(Enemy& e) { return *e.movementController; }
  static engine::Animator& Anim(Enemy& e) { return *e.movementController->animator; }
  static bool InState(Enemy& e, std::string_view state) {
    engine::Animator& a = Anim(e);
    return a.GetCurrentStateInfo().IsName(state) || a.GetNextStateInfo().IsName(state);
  }

  void Frame() { world.Step(kFrame); }
  void Frames(int n) { world.StepFrames(n, kFrame); }
  void Seconds(float s) { world.StepSeconds(s, kFrame); }
};
