// The static input facade for gameplay: reads the input system of World::Current(). Without a world or
// without an input system every query reads as "nothing pressed, nothing moved".
#pragma once

#include <string_view>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input_types.h"

namespace engine {

class InputSystem;
class InputAction;

class Input {
 public:
  // Button 0 is the primary pointer (left mouse or first finger), 1 the right and 2 the middle button.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels, origin bottom-left.
  static Vec2 mousePosition();
  static Vec2 mouseScrollDelta();

  static int touchCount();
  static Touch GetTouch(int index);
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  static bool GetKey(Key key);
  static bool GetKeyDown(Key key);
  static bool GetKeyUp(Key key);
  // By name ("space", "escape", "a"); an unknown name logs an error and reads false.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();
  static bool backButtonDown();

  // "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal", "Vertical".
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

  static CursorLockMode cursorLockState();
  static void SetCursorLockState(CursorLockMode mode);
  static bool cursorVisible();
  static void SetCursorVisible(bool visible);

  static InputAction* FindAction(std::string_view name);
  // The input system of the current world, or null.
  static InputSystem* system();
};

}  // namespace engine
