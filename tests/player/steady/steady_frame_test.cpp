// Steady play allocates nothing: the hero walking its path with enemies to aim at, the hands turning,
// the target search, a held web drawn as a curve and a finger dragging on a touch field.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/path/path_follower.h"
#include "platform/engine/render/line_renderer.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/tween/tween_system.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_input_bridge.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "player/fixed_touch_field.h"
#include "player/hero_body.h"
#include "player/player_config.h"
#include "player/player_controller.h"
#include "web/grapple_curve.h"
#include "web/throw_and_grab.h"

// Heap allocations made while `gCount` is set (see alloc_counter.cpp); sanitizer builds do not count.
extern std::atomic<bool> gCount;
extern std::atomic<long> gAllocations;
extern const bool kCounting;

namespace {

TEST(SteadyFrames, HeroHandsWebLineAndTouchFieldAllocateNothing) {
  if (!kCounting) GTEST_SKIP() << "allocations are not counted under sanitizers";
  engine::Prefs::DeleteAll();
  engine::World world;
  auto& input = world.AddSystem<engine::InputSystem>();
  world.AddSystem<engine::TweenSystem>();
  auto& ui = world.AddSystem<engine::UiSystem>(world);
  ui.SetScreenSize(1080, 1920);
  world.AddSystem<engine::UiInputBridge>();

  auto& path = world.CreateObject("Path");
  for (int i = 0; i < 40; ++i)
    world.CreateObject("Waypoint " + std::to_string(i), &path.transform())
        .transform()
        .SetPosition({(i % 2) * 1.0f, 0, 3.0f * i});
  PlayerConfig config;
  HeroRig rig = BuildHero(world, config, false);
  auto& shooter = rig.hero->AddComponent<ThrowAndGrab>();
  shooter.gunTip = rig.body.gunTip;
  rig.hero->SetActive(true);
  GrappleCurve& curve = GrappleCurve::Create(world, shooter, 24);
  for (int i = 0; i < 4; ++i) {
    auto& enemy = world.CreateObject("Enemy " + std::to_string(i));
    enemy.transform().SetPosition({-3.0f + 2 * i, 1.4f, 20.0f + i});
    rig.controller->AddTarget(&enemy);
  }
  rig.controller->Init(&path, {}, {}, nullptr, nullptr);
  rig.follower->Start();
  world.Step(1.0f / 60);
  rig.controller->ResumePlayer();  // the start waypoint counts as the first stop of an empty queue

  auto& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& fieldObject = world.CreateObject("Field", &canvas.transform());
  auto& rect = fieldObject.AddComponent<engine::UiRect>();
  rect.SetStretch();
  fieldObject.AddComponent<engine::Image>().color = engine::Color::Clear();
  fieldObject.AddComponent<FixedTouchField>();

  shooter.isActivated = true;  // in play: a stopped shooter lets go of its hold
  shooter.grappling = true;
  shooter.isHolding = true;
  input.InjectTouchDown(0, {500, 500});
  auto frame = [&](int i) {
    input.InjectTouchMove(0, {500.0f + (i % 50), 500.0f + (i % 30)});
    shooter.grapplePoint = {std::sin(i * 0.1f) * 4, 2, 25};
    world.Step(1.0f / 60);
  };
  for (int i = 0; i < 120; ++i) frame(i);  // warm up: pools and buffers reach their size

  gAllocations = 0;
  gCount = true;
  for (int i = 120; i < 360; ++i) frame(i);
  gCount = false;
  EXPECT_EQ(gAllocations.load(), 0);
  // The counter itself works.
  gCount = true;
  delete new std::string(64, 'x');
  gCount = false;
  EXPECT_GT(gAllocations.load(), 0);
  EXPECT_TRUE(rig.follower->isMoving());
  EXPECT_TRUE(FixedTouchField::Pressed);
  EXPECT_EQ(curve.castLine->positionCount(), 24);
  engine::Prefs::DeleteAll();
}

}  // namespace
