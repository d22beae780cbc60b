/*
 * Forwards each static query to the input system, which system() looks up again on each call, so
 * nothing is cached here and a change of current world takes effect with the next query. When
 * there is no input system, reads give a neutral default and setters do nothing. Key queries by
 * name first turn the name into a Key through NamedKey and then use the Key overload.
 */
#include "platform/engine/input/input.h"

#include <string>

#include "platform/engine/core/world.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/log/log.h"

namespace engine {
namespace {

// An unknown name is logged on each call, not just the first, and Key::None is still handed on to
// the Key overload.
Key NamedKey(std::string_view name) {
  Key k = KeyFromName(name);
  if (k == Key::None) Log::Error("Input: unknown key \"" + std::string(name) + "\"");
  return k;
}

}  // namespace

InputSystem* Input::system() {
  // HasCurrent comes first because Current returns a reference and so cannot express a missing
  // world.
  return World::HasCurrent() ? World::Current().GetSystem<InputSystem>() : nullptr;
}

bool Input::GetMouseButtonDown(int button) {
  InputSystem* s = system();
  return s && s->GetPointerButtonDown(button);
}
bool Input::GetMouseButton(int button) {
  InputSystem* s = system();
  return s && s->GetPointerButton(button);
}
bool Input::GetMouseButtonUp(int button) {
  InputSystem* s = system();
  return s && s->GetPointerButtonUp(button);
}
Vec2 Input::mousePosition() {
  InputSystem* s = system();
  return s ? s->pointerPosition() : Vec2(0.0f);
}
Vec2 Input::mouseScrollDelta() {
  InputSystem* s = system();
  return s ? s->scrollDelta() : Vec2(0.0f);
}

int Input::touchCount() {
  InputSystem* s = system();
  return s ? s->touchCount() : 0;
}
Touch Input::GetTouch(int index) {
  InputSystem* s = system();
  if (!s) {
    // Unlike the other reads this one logs: without a system touchCount() is 0, so no index is in
    // range.
    Log::Error("Input: touch index " + std::to_string(index) + " out of range (no input)");
    return Touch{};
  }
  return s->GetTouch(index);
}
bool Input::multiTouchEnabled() {
  InputSystem* s = system();
  return s ? s->multiTouchEnabled() : true;
}
void Input::SetMultiTouchEnabled(bool enabled) {
  // Without a system the call is dropped, not remembered, and multiTouchEnabled() goes on reading
  // true.
  if (InputSystem* s = system()) s->SetMultiTouchEnabled(enabled);
}

bool Input::GetKey(Key key) {
  InputSystem* s = system();
  return s && s->GetKey(key);
}
bool Input::GetKeyDown(Key key) {
  InputSystem* s = system();
  return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(Key key) {
  InputSystem* s = system();
  return s && s->GetKeyUp(key);
}
bool Input::GetKey(std::string_view name) {
  return GetKey(NamedKey(name));
}
bool Input::GetKeyDown(std::string_view name) {
  return GetKeyDown(NamedKey(name));
}
bool Input::GetKeyUp(std::string_view name) {
  return GetKeyUp(NamedKey(name));
}
bool Input::anyKey() {
  InputSystem* s = system();
  return s && s->anyKey();
}
bool Input::anyKeyDown() {
  InputSystem* s = system();
  return s && s->anyKeyDown();
}
bool Input::backButtonDown() {
  InputSystem* s = system();
  return s && s->backButtonDown();
}

float Input::GetAxis(std::string_view name) {
  InputSystem* s = system();
  return s ? s->GetAxis(name) : 0.0f;
}

CursorLockMode Input::cursorLockState() {
  InputSystem* s = system();
  return s ? s->cursorLockState() : CursorLockMode::None;
}
void Input::SetCursorLockState(CursorLockMode mode) {
  if (InputSystem* s = system()) s->SetCursorLockState(mode);
}
bool Input::cursorVisible() {
  InputSystem* s = system();
  return s ? s->cursorVisible() : true;
}
void Input::SetCursorVisible(bool visible) {
  if (InputSystem* s = system()) s->SetCursorVisible(visible);
}

InputAction* Input::FindAction(std::string_view name) {
  InputSystem* s = system();
  return s ? s->FindAction(name) : nullptr;
}

}  // namespace engine
