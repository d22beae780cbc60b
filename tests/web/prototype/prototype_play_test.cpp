// The prototype as a new player meets it: the crosshair sits on a target at the start and a first
// throw hits it, the overlay counts the throws down and says when none are left, the grappling gun
// hooked on a beam lifts the player and swings him, and a finger dragged on the look pad turns the
// view without throwing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prototype_scene.h"
#include "platform/engine/anim/animation_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/resources.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/render_settings.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/screen.h"
#include "platform/engine/tween/tween_system.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_input_bridge.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "web/player_cam.h"
#include "web/rotate_gun.h"
#include "web/throwing_tutorial.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class PrototypePlayTest : public ::testing::Test {
 protected:
  PrototypePlayTest() : oldRoot(engine::Resources::Root()) {
    engine::Screen::Reset();
    engine::Resources::SetRoot(WEBFLING_ASSET_DIR);
    world.AddSystem<engine::PhysicsWorld>();
    input = &world.AddSystem<engine::InputSystem>();
    world.AddSystem<engine::TweenSystem>();
    engine::AnimationSystem::Ensure(world);
    world.AddSystem<engine::Renderer>(engine::RendererOptions{.forceNull = true});
    ui = &world.AddSystem<engine::UiSystem>(world);
    ui->SetScreenSize(engine::Screen::width(), engine::Screen::height());
    world.AddSystem<engine::UiInputBridge>();
    BuildPrototypeScene(world);
    thrower = world.FindComponent<ThrowingTutorial>();
    look = world.FindComponent<PlayerCam>();
    gun = world.FindComponent<GrapplingGun>();
    player = look ? look->orientation.get() : nullptr;
    // Let the player settle on the ground.
    Frames(30);
  }
  ~PrototypePlayTest() override {
    engine::Resources::SetRoot(oldRoot);
    engine::RenderSettings::Reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Step(1.0f / 60.0f);
      ui->FrameList(engine::Screen::width(), engine::Screen::height());
    }
  }
  std::string Label(const char* name) {
    engine::GameObject* o = world.Find(name);
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "(no " + std::string(name) + ")";
  }
  std::vector<PrototypeTarget*> Targets() {
    std::vector<PrototypeTarget*> out;
    world.FindComponents(out);
    return out;
  }
  int HitTargets() {
    int n = 0;
    for (PrototypeTarget* t : Targets()) n += t->wasHit ? 1 : 0;
    return n;
  }
  // A click of the left button where the (locked) pointer is: throws aim at the view's centre.
  void Click(int button = engine::kPrimaryButton) {
    const Vec2 at = input->pointerPosition();
    input->InjectPointerDown(at, button);
    Frames(2);
    input->InjectPointerUp(at, button);
    Frames(1);
  }

  std::filesystem::path oldRoot;
  engine::World world;
  engine::InputSystem* input = nullptr;
  engine::UiSystem* ui = nullptr;
  ThrowingTutorial* thrower = nullptr;
  PlayerCam* look = nullptr;
  GrapplingGun* gun = nullptr;
  engine::GameObject* player = nullptr;
};

TEST_F(PrototypePlayTest, TheCrosshairStartsOnATargetAndTheFirstThrowHitsIt) {
  ASSERT_TRUE(thrower && look && gun && player);
  EXPECT_TRUE(world.Find("Crosshair"));
  const std::string hint = Label("Hint");
  EXPECT_NE(hint.find("LEFT BUTTON OR TAP: THROW"), std::string::npos) << hint;
  EXPECT_NE(hint.find("RIGHT BUTTON OR HOOK (HOLD): GRAPPLE"), std::string::npos) << hint;
  EXPECT_EQ(Label("ThrowsLeft"), "THROWS LEFT: 30");

  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const engine::Transform& view = camera->transform();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(view.position(), view.forward(), hit, 100));
  EXPECT_TRUE(hit.gameObject && hit.gameObject->GetComponent<PrototypeTarget>())
      << (hit.gameObject ? hit.gameObject->name() : "nothing");

  Click();
  for (int i = 0; i < 120 && HitTargets() == 0; ++i) Frames(1);
  EXPECT_EQ(HitTargets(), 1);
  EXPECT_EQ(Label("ThrowsLeft"), "THROWS LEFT: 29");
}

TEST_F(PrototypePlayTest, WithNoThrowsLeftTheOverlaySaysSo) {
  ASSERT_TRUE(thrower);
  thrower->totalThrows = 1;
  Frames(1);
  EXPECT_EQ(Label("ThrowsLeft"), "THROWS LEFT: 1");
  Click();
  EXPECT_EQ(Label("ThrowsLeft"), "NO THROWS LEFT");
  Frames(60);
  Click();
  EXPECT_EQ(thrower->totalThrows, 0);
  EXPECT_EQ(Label("ThrowsLeft"), "NO THROWS LEFT");
}

TEST_F(PrototypePlayTest, AGrappleOnABeamLiftsThePlayerAndSwingsHim) {
  ASSERT_TRUE(look && gun && player);
  // Look up at the nearest beam ahead.
  const Vec3 start = player->transform().position();
  engine::GameObject* beam = nullptr;
  std::vector<engine::BoxCollider*> all;
  world.FindComponents(all);
  for (engine::BoxCollider* c : all) {
    engine::GameObject* b = &c->gameObject();
    if (b->name() != "Beam") continue;
    const float ahead = b->transform().position().z - start.z;
    if (ahead > 0 && (!beam || ahead < beam->transform().position().z - start.z)) beam = b;
  }
  ASSERT_NE(beam, nullptr);
  const Vec3 eye = engine::Camera::main()->transform().position();
  const Vec3 to = beam->transform().position() - eye;
  look->xRotation = glm::degrees(std::atan2(-to.y, std::hypot(to.x, to.z)));
  look->yRotation = glm::degrees(std::atan2(to.x, to.z));
  Frames(2);

  const Vec2 at = input->pointerPosition();
  input->InjectPointerDown(at, engine::kSecondaryButton);
  Frames(1);
  ASSERT_TRUE(gun->IsGrappling());
  float highest = start.y;
  bool cameBack = false;
  float lastZ = start.z, peakZ = start.z;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const Vec3 p = player->transform().position();
    highest = std::max(highest, p.y);
    peakZ = std::max(peakZ, p.z);
    if (p.z < peakZ - 0.5f && lastZ >= p.z) cameBack = true;
    lastZ = p.z;
  }
  input->InjectPointerUp(at, engine::kSecondaryButton);
  Frames(1);
  EXPECT_FALSE(gun->IsGrappling());
  // Off the ground by more than his own height, carried past the beam and swinging back.
  EXPECT_GT(highest - start.y, 2.0f);
  EXPECT_GT(peakZ, beam->transform().position().z);
  EXPECT_TRUE(cameBack);
}

TEST_F(PrototypePlayTest, AFingerDraggedOnTheLookPadTurnsTheViewAndThrowsNothing) {
  ASSERT_TRUE(look && thrower);
  const float yaw = look->yRotation, pitch = look->xRotation;
  const int throws = thrower->totalThrows;
  const float w = static_cast<float>(engine::Screen::width());
  Vec2 finger{w * 0.3f, 200};
  input->InjectTouchDown(1, finger);
  Frames(2);
  for (int i = 0; i < 20; ++i) {
    finger += Vec2(w * 0.01f, 4);
    input->InjectTouchMove(1, finger);
    Frames(1);
  }
  input->InjectTouchUp(1, finger);
  Frames(3);
  // A fifth of the screen's width to the right: some 36 degrees to the right, and a little up.
  EXPECT_NEAR(look->yRotation - yaw, 0.2f * 180, 6);
  EXPECT_LT(look->xRotation, pitch);
  EXPECT_EQ(thrower->totalThrows, throws);

  // A click of the (locked) mouse still throws.
  Click();
  EXPECT_EQ(thrower->totalThrows, throws - 1);
}

TEST_F(PrototypePlayTest, AFingerHeldOnTheHookButtonGrapplesAndThrowsNothing) {
  ASSERT_TRUE(gun && thrower);
  engine::GameObject* hook = world.Find("HookButton");
  ASSERT_NE(hook, nullptr);
  const Vec2 at = hook->GetComponent<engine::UiRect>()->screenRect().center();
  const int throws = thrower->totalThrows;
  input->InjectTouchDown(1, at);
  Frames(3);
  EXPECT_TRUE(gun->IsGrappling());
  Frames(30);
  EXPECT_TRUE(gun->IsGrappling());
  input->InjectTouchUp(1, at);
  Frames(2);
  EXPECT_FALSE(gun->IsGrappling());
  EXPECT_EQ(thrower->totalThrows, throws);

  // A locked mouse's click throws even where the button is drawn: its clicks land where the cursor
  // was left, not where the player points.
  input->InjectPointerDown(at);
  Frames(2);
  input->InjectPointerUp(at);
  Frames(1);
  EXPECT_FALSE(gun->IsGrappling());
  EXPECT_EQ(thrower->totalThrows, throws - 1);
}

}  // namespace
