/*
 * SDL events are translated one at a time into calls on the input system, with positions first
 * converted from window coordinates to game pixels. Handle runs for each event and
 * ApplyCursorState once per frame; they share a countdown that discards the false mouse motion
 * following a lock or a return of focus. Mouse and finger events that SDL derives from each other
 * are dropped, so one press is reported once.
 */
#include "platform/engine/sdl/sdl_input.h"

#include <SDL.h>

#include "platform/engine/input/input_system.h"

namespace engine {
namespace {

// Factors from window coordinates to game pixels, with the game area's top-left corner. The window
// size is kept as well because finger positions are fractions of the whole window, not of the
// area.
struct Scale {
  float x = 1, y = 1;
  float left = 0, top = 0;
  float windowWidth = 0, windowHeight = 0;
  int pixelWidth = 0, pixelHeight = 0;
};

// For an area 800 wide at x 100 that maps to 1600 pixels, the factor is 2 and left is 100, so a
// mouse x of 500 becomes (500 - 100) * 2 = 800.
Scale ScaleOf(const SdlWindowSize& w) {
  Scale s;
  // Either size missing discards the whole area, its offset included.
  const bool whole = w.areaWidth <= 0 || w.areaHeight <= 0;
  const int areaWidth = whole ? w.width : w.areaWidth, areaHeight = whole ? w.height : w.areaHeight;
  s.left = whole ? 0.0f : static_cast<float>(w.areaX);
  s.top = whole ? 0.0f : static_cast<float>(w.areaY);
  s.windowWidth = static_cast<float>(w.width);
  s.windowHeight = static_cast<float>(w.height);
  // Without a pixel size the area's own size is used, which makes the factor 1.
  s.pixelWidth = w.pixelWidth > 0 ? w.pixelWidth : areaWidth;
  s.pixelHeight = w.pixelHeight > 0 ? w.pixelHeight : areaHeight;
  // An empty area keeps the factor 1 instead of dividing by zero.
  if (areaWidth > 0) s.x = static_cast<float>(s.pixelWidth) / static_cast<float>(areaWidth);
  if (areaHeight > 0) s.y = static_cast<float>(s.pixelHeight) / static_cast<float>(areaHeight);
  return s;
}

// Mouse coordinates name a pixel row counted from the top; the bottom row becomes y = 0.
Vec2 MousePoint(float x, float y, const Scale& s) {
  // With 600 rows shown on 1200 pixels, y 599 gives 1200 - 600 * 2 = 0 and y 0 gives 1198. Without
  // the added 1 the bottom row would end at 2.
  return {(x - s.left) * s.x, static_cast<float>(s.pixelHeight) - (y - s.top + 1.0f) * s.y};
}

// Finger coordinates are fractions of the window, 0 at the top.
Vec2 FingerPoint(float x, float y, const Scale& s) {
  // Fractions name a point, not a row, so nothing is added here: with the area filling the window,
  // y 1 is exactly 0 and y 0 is the full pixel height.
  return {(x * s.windowWidth - s.left) * s.x,
          static_cast<float>(s.pixelHeight) - (y * s.windowHeight - s.top) * s.y};
}

// Gives -1 for buttons without a counterpart, such as the side buttons; Handle swallows those.
int ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kPrimaryButton;
    case SDL_BUTTON_RIGHT:
      return kSecondaryButton;
    case SDL_BUTTON_MIDDLE:
      return kMiddleButton;
    default:
      return -1;
  }
}

}  // namespace

// Positions are scaled with the window size passed for this very event, so a resize takes effect
// with the next call. Events that are skipped on purpose still return true, while focus and
// application events return false even though they are acted on.
bool SdlInput::Handle(const SDL_Event& event, const SdlWindowSize& window) {
  const Scale scale = ScaleOf(window);
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as a mouse; the finger events carry them already.
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;
      const int button = ButtonOf(event.button.button);
      if (button < 0) return true;
      const Vec2 at =
          MousePoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y), scale);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        input_.InjectPointerDown(at, button);
      else
        input_.InjectPointerUp(at, button);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      // While locked, motion is passed on as a difference only, scaled but without the area's
      // offset; y changes sign because SDL counts downwards.
      if (input_.cursorLockState() == CursorLockMode::Locked) {
        // The warp to the window's centre that locking (or regaining the focus while locked) causes
        // is no motion of the player's.
        if (skipRelativeFrames_ > 0) return true;
        // Relative mode: the cursor stays put, only the motion counts.
        input_.InjectMouseDelta({static_cast<float>(event.motion.xrel) * scale.x,
                                 -static_cast<float>(event.motion.yrel) * scale.y});
      } else {
        input_.InjectPointerMove(
            MousePoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), scale));
      }
      return true;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
      Vec2 d(event.wheel.preciseX, event.wheel.preciseY);
      // SDL flags a reversed ("natural") scroll direction; negating restores the usual sign.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) d = -d;
      input_.InjectScroll(d);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches that SDL makes up from the mouse: the mouse events carry them already.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const Vec2 at = FingerPoint(event.tfinger.x, event.tfinger.y, scale);
      const auto finger = static_cast<std::int64_t>(event.tfinger.fingerId);
      if (event.type == SDL_FINGERDOWN)
        input_.InjectTouchDown(finger, at);
      else if (event.type == SDL_FINGERMOTION)
        input_.InjectTouchMove(finger, at);
      else
        input_.InjectTouchUp(finger, at);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Holding a key makes the system send more key-down events; only the first may count as a
      // press.
      if (event.key.repeat) return true;
      const Key key = KeyFromSdl(event.key.keysym.sym);
      if (key == Key::None) return true;
      if (event.type == SDL_KEYDOWN)
        input_.InjectKeyDown(key);
      else
        input_.InjectKeyUp(key);
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Releases that happen while another window has focus never reach us.
          input_.InjectReleaseAll();
          input_.InjectFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          input_.InjectFocus(true);
          // When events are handled before ApplyCursorState, this drops relative motion for the
          // rest of this frame (2) and for the next frame's events (1), then lets it through at 0.
          skipRelativeFrames_ = 2;
          break;
        default:
          break;
      }
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // Both arrive on a phone; the second changes nothing.
      input_.InjectReleaseAll();
      input_.InjectBackground(true);
      return false;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      input_.InjectBackground(false);
      skipRelativeFrames_ = 2;
      return false;
    case SDL_APP_LOWMEMORY:
      input_.InjectLowMemory();
      return false;
    default:
      return false;
  }
}

// SDL is called only when the wanted state differs from the one applied last, except on the first
// call, which sets both since SDL's state is not known yet.
void SdlInput::ApplyCursorState() {
  const bool relative = input_.cursorLockState() == CursorLockMode::Locked;
  const bool shown = input_.cursorVisible();
  // Counts down before the switch below may set the counter; the other way round its 1 would be
  // used up before any event had been skipped.
  if (skipRelativeFrames_ > 0) --skipRelativeFrames_;
  if (!cursorApplied_ || relative != relative_) {
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    // What the switch itself reports arrives with the next events.
    if (relative) skipRelativeFrames_ = 1;
  }
  if (!cursorApplied_ || shown != shown_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  relative_ = relative;
  shown_ = shown;
  cursorApplied_ = true;
}

Key SdlInput::KeyFromSdl(int sym) {
  // Letters, digits and function keys are mapped by distance from the first of their range, so Key
  // must keep A to Z, Digit0 to Digit9 and F1 to F12 in unbroken order. SDLK_c, for instance, is
  // two past Key::A.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
  // Keycodes follow the keyboard layout, not the physical position of the key.
  switch (sym) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_INSERT:
      return Key::Insert;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftCtrl;
    case SDLK_RCTRL:
      return Key::RightCtrl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_EQUALS:
      return Key::Equals;
    case SDLK_COMMA:
      return Key::Comma;
    case SDLK_PERIOD:
      return Key::Period;
    case SDLK_SLASH:
      return Key::Slash;
    case SDLK_BACKQUOTE:
      return Key::Backquote;
    default:
      return Key::None;
  }
}

}  // namespace engine
