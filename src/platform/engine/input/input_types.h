// Plain value types of the input module: keys, touches, cursor lock and the raw input event that the
// platform backend, tests, replays and the bot all feed into the input system.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/core/math.h"

namespace engine {

// Pointer buttons. The primary pointer is the left mouse button or, on a touch screen, the first finger.
inline constexpr int kPrimaryButton = 0;
inline constexpr int kSecondaryButton = 1;
inline constexpr int kMiddleButton = 2;
inline constexpr int kPointerButtonCount = 3;

// clang-format off
enum class Key : std::uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, Comma, Period, Slash, Backquote,
  Count
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The Android back button arrives as Escape, so one key serves both platforms.
inline constexpr Key kBackKey = Key::Escape;

// Lower-case names: "a", "7", "space", "escape", "left shift", "f5", "up", ... Lookup ignores case and
// also accepts "return" (enter), "esc" and "back" (escape). Unknown names give Key::None.
Key KeyFromName(std::string_view name);
// The canonical name of a key ("" for None).
std::string_view KeyName(Key key);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  // Small id, the lowest free at the moment the finger went down.
  int fingerId = -1;
  TouchPhase phase = TouchPhase::Canceled;
  // Pixels, origin bottom-left.
  Vec2 position{0.0f};
  // Movement since the previous frame.
  Vec2 deltaPosition{0.0f};
  Vec2 startPosition{0.0f};
};

enum class CursorLockMode : std::uint8_t { None, Locked, Confined };

// One raw input event. Positions are pixels with the origin at the bottom-left.
enum class InputEventType : std::uint8_t {
  PointerDown,  // button, position
  PointerUp,    // button, position
  PointerMove,  // position
  MouseDelta,   // delta: motion without a position change (relative mouse mode)
  Scroll,       // delta
  KeyDown,      // key
  KeyUp,        // key
  TouchDown,    // finger, position
  TouchMove,    // finger, position
  TouchUp,      // finger, position
  TouchCancel,  // finger
  // What happens to the application rather than to a device; applied in order with the rest, so a
  // recording replays a focus loss on the frame it happened (see Application).
  Focus,       // on: the window gained (true) or lost (false) the keyboard focus
  Background,  // on: the app went to the background (true) or came back (false)
  LowMemory,   // the operating system's low-memory warning
  Resize,      // width, height: the surface's new size in pixels
};

struct InputEvent {
  InputEventType type = InputEventType::PointerMove;
  int button = 0;
  Key key = Key::None;
  std::int64_t finger = 0;
  Vec2 position{0.0f};
  Vec2 delta{0.0f};
  bool on = false;
  int width = 0;
  int height = 0;
  bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
