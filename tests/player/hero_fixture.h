// A small hero scene: a hero with its path follower, waypoint handler, a stand-in web shooter driven
// by the primary pointer (press: hold, release: let go and run the pending resume, as the real shooter
// does) and the player controller, walking a straight path of waypoints 2 m apart.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/tween_system.h"
#include "player/hero_body.h"
#include "player/player_controller.h"
#include "player/waypoints_handler.h"
#include "web/grapple_base.h"

namespace engine {
class Animator;
}

// The engine's animation and input headers cannot meet in one file yet (both name a type Key), so the
// animator is read through these, defined beside the fixture.
namespace hero_anim {
bool IsTriggerSet(engine::Animator& animator, const char* name);
void ResetTrigger(engine::Animator& animator, const char* name);
bool GetBool(engine::Animator& animator, const char* name);
}  // namespace hero_anim

class PointerHoldShooter : public GrappleBase {
 public:
  engine::Ref<PlayerController> player;
  int releases = 0;

 protected:
  void OnUpdate() override {
    if (engine::Input::GetMouseButtonDown(engine::kPrimaryButton)) isHolding = true;
    if (engine::Input::GetMouseButtonUp(engine::kPrimaryButton) && isHolding) {
      isHolding = false;
      ++releases;
      if (player) player->CheckPending();
    }
  }
};

class HeroTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;
  static constexpr float kSpacing = 2.0f;

  engine::World world;
  engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
  engine::ScopedLogCapture log;
  engine::GameObject* hero = nullptr;
  engine::GameObject* path = nullptr;
  engine::PathFollower* follower = nullptr;
  WaypointsHandler* handler = nullptr;
  PointerHoldShooter* shooter = nullptr;
  PlayerController* player = nullptr;
  HeroBody body;

  void SetUp() override {
    engine::Prefs::DeleteAll();
    world.AddSystem<engine::TweenSystem>();
  }
  void TearDown() override { engine::Prefs::DeleteAll(); }

  // The hero and a path of `waypoints` points along +Z; the body (animator, hands, skins) is the
  // game's procedural one.
  void MakeHero(int waypoints, bool annoying = false, int skins = 3) {
    path = &world.CreateObject("Path");
    for (int i = 0; i < waypoints; ++i) {
      auto& w = world.CreateObject("Waypoint " + std::to_string(i), &path->transform());
      w.transform().SetPosition({0, 0, kSpacing * i});
    }
    hero = &world.CreateObject("Hero");
    hero->transform().SetPosition({5, 0, -3});
    follower = &hero->AddComponent<engine::PathFollower>();
    follower->speed = 10;
    handler = &hero->AddComponent<WaypointsHandler>();
    shooter = &hero->AddComponent<PointerHoldShooter>();
    std::vector<HeroSkinDef> defs = DefaultHeroSkins();
    defs.resize(static_cast<std::size_t>(skins));
    body = BuildHeroBody(world, hero->transform(), defs);
    // Fields are set by the scene before the controller is created, as a template builder does.
    hero->SetActive(false);
    player = &hero->AddComponent<PlayerController>();
    player->_annoying = annoying;
    player->playerAnimator = body.animator;
    player->playerHands = body.hands;
    player->hand = body.hand;
    player->skins = body.skins;
    player->updateTargetTime = 0.2f;
    hero->SetActive(true);
    shooter->player = player;
  }

  void Init(const std::vector<int>& stops, const std::vector<int>& jumps) {
    player->Init(path, stops, jumps, nullptr, nullptr);
  }

  // Steps until `done` holds (at most `seconds`); false when it never did.
  template <class F>
  bool StepUntil(F&& done, float seconds = 10) {
    for (float t = 0; t < seconds; t += kDt) {
      if (done()) return true;
      world.Step(kDt);
    }
    return done();
  }

  engine::Animator& animator() { return *body.animator; }
};
