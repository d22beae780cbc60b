// Turns SDL input events into input-system calls: the left mouse button and the first finger are the
// primary pointer, keys map to our Key values (the Android back button to Escape), and SDL's top-left
// coordinates become pixels with the origin at the bottom-left. Also applies the cursor lock state
// (relative mouse mode) that gameplay sets on the input system, and reports the application's focus,
// background, low-memory and resize events through the input system (see Application).
#pragma once

#include "platform/engine/input/input_types.h"

union SDL_Event;

namespace engine {

class InputSystem;

struct SdlWindowSize {
  // The window in SDL's window coordinates (SDL_GetWindowSize): mouse events use these.
  int width = 0;
  int height = 0;
  // The screen in pixels that the game area maps to; 0 means the same as the window (no scaling).
  int pixelWidth = 0;
  int pixelHeight = 0;
  // The part of the window that shows the game, in window coordinates from the top-left; a width of
  // 0 means the whole window. Points outside it map to pixels outside the screen.
  int areaX = 0;
  int areaY = 0;
  int areaWidth = 0;
  int areaHeight = 0;
};

class SdlInput {
 public:
  explicit SdlInput(InputSystem& input) : input_(input) {}

  // True when the event was an input event (handled or deliberately skipped).
  bool Handle(const SDL_Event& event, const SdlWindowSize& window);
  bool Handle(const SDL_Event& event, int windowWidth, int windowHeight) {
    return Handle(event, SdlWindowSize{windowWidth, windowHeight});
  }

  // Call once per frame with video initialised: relative mouse mode while the cursor is locked, and
  // the cursor's visibility.
  void ApplyCursorState();

  // Key::None for keys the game does not know.
  static Key KeyFromSdl(int sdlKeycode);

 private:
  InputSystem& input_;
  bool cursorApplied_ = false;
  bool relative_ = false;
  bool shown_ = true;
  // Relative motion is dropped until this many more frames have had their events.
  int skipRelativeFrames_ = 0;
};

}  // namespace engine
