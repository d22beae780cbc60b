/*
 * Drives the touch field, a composite input binding, the patrol mover and the texture speed
 * broadcast through an engine world stepped by hand. Input is injected first and shows only after
 * the next step, so the checks follow a step. FixedTouchField publishes its result in statics,
 * which outlive a world, and its fixture resets them around each test. Components that read their
 * settings on activation are added to an inactive object, filled in and then switched on.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_action.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"
#include "platform/engine/tween/tween_system.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_input_bridge.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "player/custom_composite.h"
#include "player/fixed_touch_field.h"
#include "player/movement_broadcast.h"
#include "player/movement_controller.h"
#include "ui/texture_player.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// One physics step per frame, so "during the last physics step" is "during the last frame".
constexpr float kStep = 0.02f;

// Members are initialised in the order they are declared, so `world` has to stay first: the
// references below it are all obtained from it.
class TouchFieldTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
  engine::UiSystem& ui = world.AddSystem<engine::UiSystem>(world);
  engine::UiInputBridge& bridge = world.AddSystem<engine::UiInputBridge>();
  engine::GameObject& canvas = world.CreateObject("Canvas");
  engine::GameObject& fieldObject = world.CreateObject("Touch Field", &canvas.transform());
  engine::GameObject& help = world.CreateObject("Hint", &canvas.transform());
  FixedTouchField* field = nullptr;

  void SetUp() override {
    FixedTouchField::TouchDist = {0, 0};
    FixedTouchField::Pressed = false;
    world.time().SetFixedDeltaTime(kStep);
    ui.SetScreenSize(1080, 1920);
    canvas.AddComponent<engine::Canvas>();
    // The lower half of the screen, invisible but catching the finger.
    auto& rect = fieldObject.AddComponent<engine::UiRect>();
    // On the 1080 by 1920 screen these anchors cover y from 0 to 960, so a press at y 500 lands on
    // the field and one at y 1500 misses it.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0.5f};
    rect.sizeDelta = {0, 0};
    auto& image = fieldObject.AddComponent<engine::Image>();
    image.color = engine::Color::Clear();
    // The field stays inactive until `Help` is set. The hint starts hidden, so finding it shown
    // later proves that the field itself turned it on.
    fieldObject.SetActive(false);
    field = &fieldObject.AddComponent<FixedTouchField>();
    field->Help = &help;
    help.SetActive(false);
    fieldObject.SetActive(true);
    world.Step(kStep);  // lay out once
  }
  void TearDown() override {
    // The field switches multi-touch off, and this setting is static too; without putting it back,
    // later tests would inherit it.
    engine::Input::SetMultiTouchEnabled(true);
    FixedTouchField::TouchDist = {0, 0};
    FixedTouchField::Pressed = false;
  }
  void Frame() { world.Step(kStep); }
};

// By default each step measures from the finger's previous position: 500 to 530 reads 30, then
// (530, 400) to (520, 430) reads (-10, 30), and a step without a move reads zero.
TEST_F(TouchFieldTest, ADragReportsItsMovementPerStepAndStillnessReadsZero) {
  EXPECT_TRUE(help.activeSelf()) << "the hint shows while the field is not touched";
  EXPECT_FALSE(engine::Input::multiTouchEnabled());

  input.InjectTouchDown(0, {500, 400});
  Frame();
  EXPECT_TRUE(FixedTouchField::Pressed);
  EXPECT_FALSE(help.activeSelf());
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0)) << "held still";

  input.InjectTouchMove(0, {530, 400});
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(30, 0));
  EXPECT_NEAR(FixedTouchField::NormTouchDist().x, 30.0f / 1080, 1e-6f);
  input.InjectTouchMove(0, {520, 430});
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(-10, 30));
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0));

  // Released where the finger already was, so the release adds no movement of its own.
  input.InjectTouchUp(0, {520, 430});
  Frame();
  EXPECT_FALSE(FixedTouchField::Pressed);
  EXPECT_TRUE(help.activeSelf()) << "the hint is back";
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0));
}

// With `isChangeInPos` off the reference point stays at the press. From (300, 300), a finger at
// (360, 330) reads (60, 30), not the (40, 20) it moved since the previous step.
TEST_F(TouchFieldTest, WithoutFollowingThePointerTheDistanceGrowsFromThePress) {
  field->isChangeInPos = false;
  input.InjectTouchDown(0, {300, 300});
  Frame();
  input.InjectTouchMove(0, {320, 310});
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(20, 10));
  input.InjectTouchMove(0, {360, 330});
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(60, 30));
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(60, 30)) << "held away from the press";

  // A release followed by a press elsewhere measures from the new press.
  input.InjectTouchUp(0, {360, 330});
  Frame();
  Frame();
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0));
  input.InjectTouchDown(0, {100, 100});
  Frame();
  input.InjectTouchMove(0, {105, 100});
  Frame();
  // 105 - 100 = 5; measured from the old press at 300 it would be -195.
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(5, 0));
}

TEST_F(TouchFieldTest, ATouchOutsideTheFieldIsNotMeasuredAndDisablingReleases) {
  input.InjectTouchDown(0, {500, 1500});  // upper half: not the field
  Frame();
  input.InjectTouchMove(0, {560, 1500});
  Frame();
  EXPECT_FALSE(FixedTouchField::Pressed);
  EXPECT_EQ(FixedTouchField::TouchDist, Vec2(0, 0));
  input.InjectTouchUp(0, {560, 1500});
  Frame();

  input.InjectTouchDown(0, {500, 500});
  Frame();
  ASSERT_TRUE(FixedTouchField::Pressed);
  // The finger is still down and no frame runs before the check, so disabling must itself clear
  // the flag.
  field->SetEnabled(false);
  EXPECT_FALSE(FixedTouchField::Pressed);
}

TEST(CustomCompositeTest, ScalesTheStickByTheMultiplier) {
  engine::World world;
  auto& input = world.AddSystem<engine::InputSystem>();
  CustomComposite::Initialize();
  CustomComposite::Initialize();  // a second registration changes nothing
  ASSERT_TRUE(engine::IsInputCompositeRegistered("CustomComposite"));
  auto& drag = input.AddAction("drag", engine::InputActionType::Value);
  // Both the mouse and the finger are bound to the same "stick" part, so the composite has to
  // choose between two sources.
  auto builder = drag.AddCompositeBinding("CustomComposite")
                     .With("stick", "pointer/delta")
                     .With("stick", "touch/primary/delta")
                     .With("multiplier", "key/left shift");
  ASSERT_TRUE(builder.ok());
  builder.As<CustomComposite>()->scaleFactor = 3;

  // Keeps the finger from also acting as a mouse, so the two deltas stay separate.
  input.SetSimulateMouseWithTouches(false);
  // Sets a known starting position, so that the next move is a delta of exactly 4.
  input.InjectPointerMove({0, 0});
  world.Step(1.0f / 60);
  // Without the multiplier held the value is zero.
  input.InjectPointerMove({4, 0});
  world.Step(1.0f / 60);
  EXPECT_EQ(drag.ReadValueVec2(), Vec2(0, 0));
  // Held: the mouse moves 2 px, the finger 5 px; the larger stick wins, times 1 times 3.
  input.InjectKeyDown(engine::Key::LeftShift);
  // Key and finger go down one step before the measured moves, which gives the touch a starting
  // point to take its delta from.
  input.InjectTouchDown(1, {100, 100});
  world.Step(1.0f / 60);
  input.InjectPointerMove({6, 0});
  input.InjectTouchMove(1, {100, 105});
  world.Step(1.0f / 60);
  // The finger's 5 on y times 1 times 3 gives 15. The mouse's 2 on x is absent, so the sources are
  // not added together.
  EXPECT_EQ(drag.ReadValueVec2(), Vec2(0, 15));
}

// The component sits on the "Feet" child, but it is the parent body that turns and moves, so the
// checks read the body.
class PatrolTest : public ::testing::Test {
 protected:
  engine::World world;
  engine::GameObject& body = world.CreateObject("Guard");
  engine::GameObject& feet = world.CreateObject("Feet", &body.transform());
  MovementController* patrol = nullptr;

  void SetUp() override {
    world.AddSystem<engine::TweenSystem>();
    world.time().SetFixedDeltaTime(kStep);
    feet.SetActive(false);
    patrol = &feet.AddComponent<MovementController>();
    // Applied once per physics step of 0.02 s, this makes 0.5 units per second.
    patrol->movement = {0, 0, 0.01f};
    patrol->directionDelay = 4;
    patrol->directionDuration = 1;
    patrol->activateOnCreate = true;
    feet.SetActive(true);
  }
  float Yaw() const { return body.transform().eulerAngles().y; }
  // Steps to `t` seconds since the start.
  void RunTo(float t) {
    while (world.time().time() < t - 1e-4) world.Step(kStep);
  }
};

// The delay runs from the start of one turn to the start of the next: turns last from 4 to 5 s and
// from 8 to 9 s. Counted from the end of a turn, the second would begin at 9 s.
TEST_F(PatrolTest, HalfTurnsStartEveryDelayAndTakeTheirDuration) {
  EXPECT_TRUE(patrol->canMove);
  RunTo(3.9f);
  EXPECT_NEAR(Yaw(), 0, 0.01f);
  RunTo(4.5f);
  EXPECT_GT(Yaw(), 1);
  EXPECT_LT(Yaw(), 179);
  RunTo(5.05f);
  EXPECT_NEAR(Yaw(), 180, 0.01f);
  RunTo(7.9f);
  EXPECT_NEAR(Yaw(), 180, 0.01f);
  RunTo(8.5f);
  EXPECT_GT(Yaw(), 181);
  RunTo(9.05f);
  EXPECT_NEAR(std::fmod(Yaw(), 360.0f), 0, 0.01f);

  patrol->Halt();
  // A third turn would run from 12 to 13 s and leave the yaw at 180, so this time would expose it.
  RunTo(13);
  EXPECT_NEAR(std::fmod(Yaw(), 360.0f), 0, 0.01f) << "no turn after Halt";
}

// The step follows the body's facing: 0.5 forward before the half turn and 0.5 back after it end
// at zero.
TEST_F(PatrolTest, StepsOnlyWhileTheWalkSaysAFootMovesAndTheOtherWayAfterAHalfTurn) {
  RunTo(1);
  EXPECT_EQ(body.transform().position(), Vec3(0, 0, 0)) << "no step taken yet";
  patrol->TakeStep();
  RunTo(2);
  EXPECT_NEAR(body.transform().position().z, 0.5f, 1e-3f);  // 50 steps of 1 cm
  patrol->WaitStep();
  // Long enough for the half turn from 4 to 5 s to finish while walking is paused.
  RunTo(5.1f);
  EXPECT_NEAR(body.transform().position().z, 0.5f, 1e-3f);
  patrol->TakeStep();
  RunTo(6.1f);
  EXPECT_NEAR(body.transform().position().z, 0.0f, 1e-3f) << "turned about: the same step goes back";
  patrol->Halt();
  // The last `TakeStep` is still in force, so without `Halt` these 0.9 s would carry the body to
  // about -0.45.
  RunTo(7);
  EXPECT_NEAR(body.transform().position().z, 0.0f, 1e-3f);
}

TEST(MovementBroadcastTest, GivesTheScrollingTextureItsSpeed) {
  engine::World world;
  auto& ground = world.CreateObject("Ground");
  auto& texture = ground.AddComponent<TexturePlayer>();
  auto& level = world.CreateObject("Level");
  level.SetActive(false);
  level.AddComponent<MovementBroadcast>().speed = {0, 0.4f};
  // Activation alone must hand over the speed, since no step runs before the check; the texture
  // therefore has to exist already.
  level.SetActive(true);
  EXPECT_EQ(texture.Speed, Vec2(0, 0.4f));

  // Must be in place before the component is added, because the message is logged during that
  // call.
  engine::ScopedLogCapture log;
  // A separate world, as the first one holds a texture that would be found.
  engine::World empty;
  empty.CreateObject("Level").AddComponent<MovementBroadcast>();
  EXPECT_TRUE(log.Contains("no scrolling texture"));
}

}  // namespace
