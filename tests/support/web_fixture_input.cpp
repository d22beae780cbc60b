/*
 * Feeds the touches of one finger into the input system and hands its fire and look actions to the
 * shooter; SetUpInput must run before the rest, since it sets the input pointer they use.
 */
#include "platform/engine/input/game_actions.h"
#include "platform/engine/input/input_system.h"
#include "support/web_fixture.h"
#include "web/throw_and_grab.h"

namespace webtest {

namespace {
// Down, move and up share this id so that they form one touch.
constexpr std::int64_t kFinger = 1;
}  // namespace

void WebScene::SetUpInput() {
  input = &world.AddSystem<engine::InputSystem>();
  engine::AddGameActions(*input);
}

void WebScene::BindInput() {
  shooter->BindInput(input->FindAction(engine::kFireAction), input->FindAction(engine::kLookAction));
}

void WebScene::Press(engine::Vec2 screen) {
  input->InjectTouchDown(kFinger, screen);
}
void WebScene::Drag(engine::Vec2 screen) {
  input->InjectTouchMove(kFinger, screen);
}
void WebScene::Release(engine::Vec2 screen) {
  input->InjectTouchUp(kFinger, screen);
}

}  // namespace webtest
