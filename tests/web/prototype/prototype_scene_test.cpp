/*
 * Plays the whole prototype scene for 300 scripted frames and checks that it logs no errors, then
 * checks how the prototype's settings are parsed. The play test feeds mouse movement and button
 * presses to the input system before each step and reads the grapples while a button is down. The
 * settings tests expect a bad value to be logged under its key and replaced by its default. The
 * resource root and the render settings outlive a test, so tests that change them put them back.
 */
#include "app/prototype_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/engine/anim/animation_system.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/tween/tween_system.h"
#include "web/grappling.h"
#include "web/player_cam.h"
#include "web/rotate_gun.h"
#include "web/throwing_tutorial.h"

namespace {

class PrototypeSceneTest : public ::testing::Test {
 protected:
  // The old root is saved in the initialiser list, before the body replaces it; otherwise the
  // destructor would restore the asset folder instead.
  PrototypeSceneTest() : oldRoot(engine::Resources::Root()) {
    engine::Screen::Reset();
    engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  }
  ~PrototypeSceneTest() override {
    engine::Resources::SetRoot(oldRoot);
    engine::RenderSettings::Reset();
  }
  std::filesystem::path oldRoot;
};

TEST_F(PrototypeSceneTest, RunsThreeHundredFramesOfPlayWithoutErrors) {
  // The capture starts before the world exists, so errors logged while the scene is being built
  // count as well.
  engine::ScopedLogCapture log;
  engine::World world;
  world.AddSystem<engine::PhysicsWorld>();
  auto& input = world.AddSystem<engine::InputSystem>();
  world.AddSystem<engine::TweenSystem>();
  engine::AnimationSystem::Ensure(world);
  world.AddSystem<engine::Renderer>(engine::RendererOptions{.forceNull = true});
  BuildPrototypeScene(world);

  auto* thrower = world.FindComponent<ThrowingTutorial>();
  auto* grappling = world.FindComponent<Grappling>();
  auto* look = world.FindComponent<PlayerCam>();
  auto* gun = world.FindComponent<GrapplingGun>();
  ASSERT_TRUE(thrower && grappling && look && gun);
  ASSERT_NE(engine::Camera::main(), nullptr);
  const int throwsAtStart = thrower->totalThrows;

  bool heldGrapple = false, hooked = false;
  for (int frame = 0; frame < 300; ++frame) {
    // Presses where the pointer already is: with the cursor locked a throw aims at the view's centre.
    const engine::Vec2 at = input.pointerPosition();
    // Turn right while looking slowly down, so the gun finds the floor or a wall to hook.
    if (frame % 7 == 0) input.InjectMouseDelta({4, -1});
    // Input goes in ahead of the step, so the tap spans steps 20 and 21, the hold steps 80 to 139
    // (one second) and the swing steps 160 to 259. The grapples are read after steps 130 and 200,
    // inside those spans.
    if (frame == 20) input.InjectPointerDown(at);  // a tap
    if (frame == 22) input.InjectPointerUp(at);
    if (frame == 80) input.InjectPointerDown(at);  // a hold
    if (frame == 140) input.InjectPointerUp(at);
    if (frame == 160) input.InjectPointerDown(at, engine::kSecondaryButton);  // swing on the gun
    if (frame == 260) input.InjectPointerUp(at, engine::kSecondaryButton);
    world.Step(1.0f / 60.0f);
    if (frame == 130) heldGrapple = grappling->IsGrappling();
    if (frame == 200) hooked = gun->IsGrappling();
  }

  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0)
      << ::testing::PrintToString(log.sink().Texts());
  // The tap and the hold cost one throw each; the secondary button works the gun and costs none.
  EXPECT_EQ(thrower->totalThrows, throwsAtStart - 2);
  EXPECT_TRUE(heldGrapple);
  EXPECT_TRUE(hooked);
  EXPECT_FALSE(gun->IsGrappling());
  EXPECT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::Locked);
  EXPECT_TRUE(engine::RenderSettings::fog);
  EXPECT_NE(engine::RenderSettings::skybox, nullptr);
}

TEST(PrototypeConfigTest, ShippedFileLoadsCleanly) {
  engine::ScopedLogCapture log;
  // There is no fixture here, so the test restores the root itself, before the checks run.
  const auto oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
  const PrototypeConfig c = PrototypeConfig::Load();
  engine::Resources::SetRoot(oldRoot);
  EXPECT_EQ(log.sink().CountLevel(engine::LogLevel::Error), 0);
  EXPECT_GT(c.totalThrows, 0);
  EXPECT_LE(c.minFov, c.maxFov);
}

TEST(PrototypeConfigTest, BadValuesAreNamedAndKeepTheirDefaults) {
  const PrototypeConfig defaults;
  struct Case {
    const char* text;
    const char* named;
  };
  // The log must name the key at fault. A pair in the wrong order is reported under one of its
  // keys: maxFov for 80 above 60, but minRopeFactor for 0.9 above 0.5. Text that is not JSON has
  // no key and is reported as (root).
  const Case cases[] = {
      {"not json", "(root)"},
      {R"({"thrower": {"totalThrows": -3}})", "thrower.totalThrows"},
      {R"({"thrower": {"throwForce": "hard"}})", "thrower.throwForce"},
      {R"({"look": {"useFluentFov": 1}})", "look.useFluentFov"},
      {R"({"look": {"minFov": 80, "maxFov": 60}})", "look.maxFov"},
      {R"({"arena": []})", "arena"},
      {R"({"grapplingGun": {"minRopeFactor": 0.9, "maxRopeFactor": 0.5}})", "grapplingGun.minRopeFactor"},
      {R"({"arena": {"spawnDistance": 150}})", "arena.spawnDistance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::ScopedLogCapture log;
    const PrototypeConfig parsed = PrototypeConfig::FromText("prototype.json", c.text);
    EXPECT_TRUE(log.Contains(std::string("prototype.json: ") + c.named))
        << ::testing::PrintToString(log.sink().Texts());
    // These three are compared in every case, so a bad value under look or arena must leave the
    // throw settings alone too.
    EXPECT_EQ(parsed.totalThrows, defaults.totalThrows);
    EXPECT_EQ(parsed.throwForce, defaults.throwForce);
    EXPECT_EQ(parsed.useFluentFov, defaults.useFluentFov);
  }
  // Good values beside a bad one still apply.
  const PrototypeConfig mixed =
      PrototypeConfig::FromText("prototype.json", R"({"thrower": {"totalThrows": 3, "throwForce": -1}})");
  EXPECT_EQ(mixed.totalThrows, 3);
  EXPECT_EQ(mixed.throwForce, defaults.throwForce);
}

}  // namespace
