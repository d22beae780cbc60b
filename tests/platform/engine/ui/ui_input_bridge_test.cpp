/*
 * Feeds injected pointer input through the input system and the bridge into the interface, and
 * checks that buttons react. Injection alone does nothing visible: the events take effect during
 * world.Step, so each is followed by one frame.
 */
#include "platform/engine/ui/ui_input_bridge.h"

#include "platform/engine/input/input_system.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

class UiInputBridgeTest : public UiTest {
 protected:
  InputSystem& input = world.AddSystem<InputSystem>();
  UiInputBridge& bridge = world.AddSystem<UiInputBridge>();
};

TEST_F(UiInputBridgeTest, InjectedTapClicksTheButtonUnderThePointer) {
  Button& b = MakeButton("Start", {540, 960}, {400, 200});
  auto clicks = CountClicks(b);
  world.Step(1.0f / 60);  // lay out once

  input.InjectPointerDown({540, 960});
  world.Step(1.0f / 60);
  EXPECT_TRUE(b.pressed());
  input.InjectPointerUp({540, 960});
  world.Step(1.0f / 60);
  EXPECT_EQ(*clicks, 1);

  // Pressed on the button, released elsewhere: no click.
  input.InjectPointerDown({540, 960});
  world.Step(1.0f / 60);
  // The move gets its own frame, so the release starts from a pointer already off the button.
  input.InjectPointerMove({100, 100});
  world.Step(1.0f / 60);
  input.InjectPointerUp({100, 100});
  world.Step(1.0f / 60);
  EXPECT_EQ(*clicks, 1);
}

}  // namespace
}  // namespace engine::testing
