/*
 * Feeds injected pointer, key and touch events through the input system and checks which action
 * callbacks arrive, in which frame and with what values. An injected event takes effect in the
 * next world step, so the tests inject first, then step, and count frames from 1. The shared
 * fixture supplies a world with an input system, and a small recorder turns the callbacks into
 * text such as "performed@7" for comparison. Interactions, composite bindings, disabling and
 * component lifetime are checked on top of that same path.
 */
#include "platform/engine/input/input_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/world.h"
#include "platform/engine/input/game_actions.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

// One step of a sixtieth of a second, so a number of held frames converts directly to hold time.
constexpr float kDt = 1.0f / 60.0f;

// Phases that are not delivered through the three callback lists map to "?", so an unexpected one
// shows up as a mismatch in the log.
const char* PhaseName(InputActionPhase p) {
  switch (p) {
    case InputActionPhase::Started:
      return "started";
    case InputActionPhase::Performed:
      return "performed";
    case InputActionPhase::Canceled:
      return "canceled";
    default:
      return "?";
  }
}

// Records every callback of an action as "phase@frame".
struct PhaseLog {
  std::vector<std::string> entries;
  // Filled together with entries, so the same index describes the same callback.
  std::vector<InputActionContext> contexts;
  World* world = nullptr;

  void Attach(InputAction& action, World& w) {
    world = &w;
    // The callback keeps a pointer to this log, so the log must not be moved or destroyed while
    // the action can still report.
    auto rec = [this](const InputActionContext& c) {
      entries.push_back(std::string(PhaseName(c.phase)) + "@" + std::to_string(world->time().frameCount()));
      contexts.push_back(c);
    };
    action.started.Add(rec);
    action.performed.Add(rec);
    action.canceled.Add(rec);
  }
};

class InputActionTest : public ::testing::Test {
 protected:
  // Declared before the input reference, which is initialised from it.
  World world;
  InputSystem& input = world.AddSystem<InputSystem>();
};

TEST_F(InputActionTest, SlowTapReportsStartedThenPerformedOrCanceledByHoldTime) {
  struct Case {
    int heldFrames;
    std::vector<std::string> expected;
  };
  // The press latches in frame 1; 6 frames at 1/60 s are exactly the 0.1 s minimum.
  const Case cases[] = {
      {6, {"started@1", "performed@7"}},
      {30, {"started@1", "performed@31"}},
      {5, {"started@1", "canceled@6"}},
      {1, {"started@1", "canceled@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldFrames);
    // A world of its own for each case: frame numbers start again from 1 and no press carries over
    // from the case before.
    World w;
    InputSystem& in = w.AddSystem<InputSystem>();
    AddGameActions(in, {.slowTapSeconds = 0.1f});
    PhaseLog log;
    log.Attach(*in.FindAction(kFireAction), w);
    in.InjectPointerDown({50, 60});
    w.Step(kDt);
    // One frame has already been stepped, so the release is seen in frame heldFrames + 1: a hold
    // of 6 frames ends in frame 7, one of 5 in frame 6.
    w.StepFrames(c.heldFrames - 1, kDt);
    in.InjectPointerUp({55, 65});
    w.Step(kDt);
    w.StepFrames(20, kDt);  // nothing more may arrive: no second performed, no late cancel
    EXPECT_EQ(log.entries, c.expected);
    ASSERT_EQ(log.contexts.size(), 2u);
    EXPECT_EQ(log.contexts[0].interaction, InteractionKind::SlowTap);
    EXPECT_EQ(log.contexts[0].pointerPosition, Vec2(50, 60));
    EXPECT_EQ(log.contexts[1].pointerPosition, Vec2(55, 65));
    // The closing callback still carries the time of the press, so its duration is the whole hold:
    // 6 frames give 0.1 s, and 5 give about 0.083 s, which is too short.
    EXPECT_DOUBLE_EQ(log.contexts[1].startTime, log.contexts[0].time);
    EXPECT_NEAR(log.contexts[1].duration(), c.heldFrames * kDt, 1e-6);
  }
}

TEST_F(InputActionTest, SlowTapRunsOnRealTimeSoAPausedGameStillHolds) {
  // Game time stands still but frames and real time go on, so ten held frames still count as about
  // 0.167 s and satisfy the default minimum.
  world.time().SetTimeScale(0);
  AddGameActions(input);
  PhaseLog log;
  log.Attach(*input.FindAction(kFireAction), world);
  input.InjectPointerDown({0, 0});
  world.StepFrames(10, kDt);
  input.InjectPointerUp({0, 0});
  world.Step(kDt);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"started@1", "performed@11"}));
}

TEST_F(InputActionTest, HoldPerformsOnceWhileHeldAndCancelsOnRelease) {
  InputAction& hold = input.AddAction("hold", InputActionType::Button);
  // Unlike a slow tap, which decides on release, a hold performs as soon as 0.1 s is reached, here
  // in frame 7 with the key still down. It does not perform again in the remaining frames, and the
  // release in frame 21 still reports canceled.
  hold.AddBinding("key/space").AddInteraction(InputInteraction::Hold(0.1f));
  PhaseLog log;
  log.Attach(hold, world);
  input.InjectKeyDown(Key::Space);
  world.StepFrames(20, kDt);
  input.InjectKeyUp(Key::Space);
  world.StepFrames(2, kDt);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"started@1", "performed@7", "canceled@21"}));
}

TEST_F(InputActionTest, ButtonWithoutInteractionsAndFrameQueries) {
  InputAction& jump = input.AddAction("jump", InputActionType::Button);
  // AddBinding can be chained, and all bindings drive the same action.
  jump.AddBinding("key/space").AddBinding("mouse/right");
  PhaseLog log;
  log.Attach(jump, world);
  input.InjectPointerDown({1, 1}, kSecondaryButton);
  world.Step(kDt);
  EXPECT_TRUE(jump.WasPressedThisFrame());
  // Without an interaction there is nothing to wait for: started and performed come in the same
  // frame, and the phase stays Performed while a control is held.
  EXPECT_TRUE(jump.WasPerformedThisFrame());
  EXPECT_EQ(jump.phase(), InputActionPhase::Performed);
  // A second bound control going down while the first is held changes nothing.
  input.InjectKeyDown(Key::Space);
  world.Step(kDt);
  EXPECT_FALSE(jump.WasPressedThisFrame());
  // Both controls go up in the same frame, and the action reports a single canceled for them.
  input.InjectPointerUp({1, 1}, kSecondaryButton);
  input.InjectKeyUp(Key::Space);
  world.Step(kDt);
  EXPECT_TRUE(jump.WasReleasedThisFrame());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"started@1", "performed@1", "canceled@3"}));
  EXPECT_EQ(jump.phase(), InputActionPhase::Waiting);
}

TEST_F(InputActionTest, DisablingCancelsWhatIsInProgress) {
  AddGameActions(input);
  InputAction& fire = *input.FindAction(kFireAction);
  PhaseLog log;
  log.Attach(fire, world);
  input.InjectPointerDown({0, 0});
  world.StepFrames(2, kDt);
  // The cancel is delivered inside Disable, between steps, so it carries the number of the last
  // finished frame, 2. The later release finds the action disabled and adds nothing.
  fire.Disable();
  EXPECT_EQ(fire.phase(), InputActionPhase::Disabled);
  input.InjectPointerUp({0, 0});
  world.StepFrames(2, kDt);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"started@1", "canceled@2"}));
}

TEST_F(InputActionTest, LookDeliversThePointerPositionOnEveryChange) {
  AddGameActions(input);
  InputAction& look = *input.FindAction(kLookAction);
  std::vector<Vec2> values;
  // Collects the values of performed only, so the list length is the number of reported changes.
  look.performed.Add([&](const InputActionContext& c) { values.push_back(c.ReadValueVec2()); });
  input.InjectPointerMove({10, 20});
  world.Step(kDt);
  world.Step(kDt);  // no change, no report
  // A finger drives the same position as the mouse, so its touch-down point is the second reported
  // value.
  input.InjectTouchDown(3, {30, 40});
  world.Step(kDt);
  EXPECT_EQ(values, (std::vector<Vec2>{{10, 20}, {30, 40}}));
  EXPECT_EQ(look.ReadValueVec2(), Vec2(30, 40));
}

// A two-axis stick scaled by a one-axis multiplier, as a level's input set-up may use it.
class ScaledStick : public InputBindingComposite {
 public:
  int multiplier = 0;
  int stick = 0;
  // A plain setting and not a bound part; it is changed on the built instance through the
  // binding's builder.
  float scaleFactor = 1;
  void DeclareParts(InputCompositeParts& parts) override {
    // Links the part names used with With() to the members. ReadValue passes those numbers back to
    // the context, so each part has to be declared before it can be read.
    parts.Declare("multiplier", multiplier);
    parts.Declare("stick", stick);
  }
  Vec2 ReadValue(const InputBindingCompositeContext& c) override {
    // The multiplier scales the whole vector, so with its key up the result is (0, 0) however far
    // the stick moves.
    return c.ReadValueVec2(stick) * (c.ReadValueFloat(multiplier) * scaleFactor);
  }
};

TEST_F(InputActionTest, CompositesCombineTheirParts) {
  InputAction& move = input.AddAction("move", InputActionType::Value);
  move.AddCompositeBinding("Vector2D")
      .With("up", "key/w")
      .With("down", "key/s")
      .With("left", "key/a")
      .With("right", "key/d");
  // Registration has to come before the name is used in AddCompositeBinding; an unregistered name
  // gives a builder that is not ok.
  RegisterInputComposite<ScaledStick>("ScaledStick");
  InputAction& drag = input.AddAction("drag", InputActionType::Value);
  auto builder = drag.AddCompositeBinding("ScaledStick")
                     .With("stick", "pointer/delta")
                     .With("stick", "touch/primary/delta")
                     .With("multiplier", "key/left shift");
  // A fatal check, because the next line dereferences the composite.
  ASSERT_TRUE(builder.ok());
  builder.As<ScaledStick>()->scaleFactor = 2;

  input.InjectKeyDown(Key::W);
  input.InjectKeyDown(Key::D);
  input.InjectKeyDown(Key::LeftShift);
  // Gives the pointer a known starting point for the later move.
  input.InjectPointerMove({0, 0});
  world.Step(kDt);
  // Up and right together are brought back to length 1; simply added they would give about 1.414,
  // and diagonal movement would be faster.
  EXPECT_NEAR(glm::length(move.ReadValueVec2()), 1.0f, 1e-6);
  EXPECT_GT(move.ReadValueVec2().x, 0);
  EXPECT_GT(move.ReadValueVec2().y, 0);

  // Mouse moves 3 px, the finger 5 px: the larger stick wins, then times shift (1) times 2.
  input.SetSimulateMouseWithTouches(false);
  input.InjectPointerMove({3, 0});
  input.InjectTouchDown(1, {100, 100});
  world.Step(kDt);
  // The finger goes from (100, 100) to (100, 105), a delta of (0, 5). Shift is still down from the
  // first step, so the result is (0, 5) times 1 times 2, or (0, 10).
  input.InjectTouchMove(1, {100, 105});
  world.Step(kDt);
  EXPECT_EQ(drag.ReadValueVec2(), Vec2(0, 10));
  input.InjectKeyUp(Key::W);
  input.InjectKeyUp(Key::D);
  world.Step(kDt);
  // With both keys up the value falls back to zero and the action returns to Waiting.
  EXPECT_EQ(move.ReadValueVec2(), Vec2(0, 0));
  EXPECT_EQ(move.phase(), InputActionPhase::Waiting);
}

TEST_F(InputActionTest, BadBindingsAreLoggedAndIgnored) {
  ScopedLogCapture log;
  InputAction& a = input.AddAction("a", InputActionType::Button);
  // Mistakes are logged and not thrown, so the chain goes on after the first bad path and the
  // second is reported as well.
  a.AddBinding("key/nokey").AddBinding("gamepad/south");
  // The builder of an unknown composite still accepts With(), which lets a set-up chain run to its
  // end before ok() is asked.
  EXPECT_FALSE(a.AddCompositeBinding("Nothing").With("up", "key/w").ok());
  a.AddCompositeBinding("Vector2D").With("sideways", "key/w");
  EXPECT_TRUE(log.Contains("unknown key \"nokey\""));
  EXPECT_TRUE(log.Contains("unknown control \"gamepad/south\""));
  EXPECT_TRUE(log.Contains("unknown composite \"Nothing\""));
  EXPECT_TRUE(log.Contains("composite has no part \"sideways\""));
  input.InjectKeyDown(Key::W);
  world.Step(kDt);
  // The W key was bound only through the rejected composite and the rejected part, so pressing it
  // leaves the action alone.
  EXPECT_FALSE(a.isPressed());
}

// The web shooter relies on this order: the fire action's callbacks come before the per-frame hooks.
class OrderProbe : public Component {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void OnUpdate() override {
    // The log pointer is used only in a frame with a press, so it must be set before the first
    // one.
    if (Input::GetMouseButtonDown(0)) log->push_back("update sees down");
  }
};

TEST_F(InputActionTest, CallbacksRunBeforeTheFramesUpdateHooks) {
  std::vector<std::string> order;
  AddGameActions(input);
  // Both sources write to one list, so the order of its entries is the order of the calls within
  // the frame.
  input.FindAction(kFireAction)->started.Add([&](const InputActionContext&) { order.push_back("started"); });
  world.CreateObject("probe").AddComponent<OrderProbe>().log = &order;
  // A frame without input comes first; the final comparison also shows that it recorded nothing.
  world.Step(kDt);
  input.InjectPointerDown({0, 0});
  world.Step(kDt);
  EXPECT_EQ(order, (std::vector<std::string>{"started", "update sees down"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class FireHandler : public Component {
 public:
  // Points to a list owned by the test, so the results can still be read after the component is
  // destroyed.
  std::vector<InputActionPhase>* seen = nullptr;
  void OnFire(const InputActionContext& c) { seen->push_back(c.phase); }
};

TEST_F(InputActionTest, ComponentSubscriptionsStopWithTheirComponent) {
  AddGameActions(input);
  InputAction& fire = *input.FindAction(kFireAction);
  std::vector<InputActionPhase> seen;
  GameObject& shooter = world.CreateObject("shooter");
  auto& handler = shooter.AddComponent<FireHandler>();
  handler.seen = &seen;
  // The callback holds a bare reference to the handler. Passing the handler as owner as well is
  // what stops the call when the component is disabled or gone.
  fire.Subscribe(handler, [&handler](const InputActionContext& c) { handler.OnFire(c); });

  // Steps through the release too, so each tap leaves the button up and the next one starts
  // cleanly.
  auto tap = [&](int frames) {
    input.InjectPointerDown({0, 0});
    world.StepFrames(frames, kDt);
    input.InjectPointerUp({0, 0});
    world.Step(kDt);
  };
  tap(10);
  EXPECT_EQ(seen, (std::vector<InputActionPhase>{InputActionPhase::Started, InputActionPhase::Performed}));
  handler.SetEnabled(false);
  tap(2);
  EXPECT_EQ(seen.size(), 2u) << "a disabled component hears nothing";
  handler.SetEnabled(true);
  // Two frames are too short for a slow tap, so this adds started and canceled. With the first
  // tap's two entries, and none from the disabled tap, that makes four.
  tap(2);
  EXPECT_EQ(seen.back(), InputActionPhase::Canceled);

  ASSERT_EQ(seen.size(), 4u);
  world.Destroy(shooter);
  // Destruction takes effect at the end of a frame, so one step is needed before the component is
  // really gone.
  world.Step(kDt);
  tap(2);  // would call into a destroyed component without the safe reference
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(fire.subscriptionCount(), 0u);
}

}  // namespace
}  // namespace engine
