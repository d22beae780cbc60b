/*
 * Feeds hand-built SDL events to SdlInput and checks what InputSystem and Application report
 * afterwards. No window is opened: its size is passed to Handle with the event, either as plain
 * width and height or as an SdlWindowSize that adds the drawable size and the visible strip.
 * Handle converts and queues input, and Latch turns the queue into the state that the getters
 * show, so the tests latch before reading it. ApplyCursorState is called between events where the
 * timing of a cursor lock matters.
 */
#include "platform/engine/sdl/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/engine/core/application.h"
#include "platform/engine/input/input_system.h"

namespace engine {
namespace {

// A which of SDL_TOUCH_MOUSEID marks a press that SDL made from a finger; the default 0 stands for
// a real mouse.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// x and y are fractions of the window measured from its top-left corner, as SDL delivers them, not
// pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  // Declared before sdl, which is built on it and so needs it to exist first.
  InputSystem input;
  SdlInput sdl{input};
};

TEST_F(SdlInputTest, MouseCoordinatesAreFlippedToABottomLeftOrigin) {
  struct Case {
    int x, y;
    SdlWindowSize window;
    Vec2 expected;
  };
  // The flip happens in window units and the scaling to drawable pixels comes after it: y = 100 in
  // the 600 high window gives (600 - 1 - 100) * 2 = 998, not 999. With a strip its offset is taken
  // off first, so x = 681 becomes (681 - 277) * 2 = 808, and a point on the left bar comes out
  // negative rather than clamped.
  const Case cases[] = {
      {0, 0, {800, 600}, {0, 599}},                  // top-left pixel
      {799, 599, {800, 600}, {799, 0}},              // bottom-right pixel
      {10, 100, {800, 600, 1600, 1200}, {20, 998}},  // high-DPI drawable: twice the pixels
      // A landscape window showing a 405 x 540 portrait strip from x = 277, drawn at 810 x 1080.
      {277, 539, {960, 540, 810, 1080, 277, 0, 405, 540}, {0, 0}},
      {681, 0, {960, 540, 810, 1080, 277, 0, 405, 540}, {808, 1078}},
      {100, 270, {960, 540, 810, 1080, 277, 0, 405, 540}, {-354, 538}},  // on a bar: off the screen
  };
  for (const Case& c : cases) {
    // A fresh pair for each case, since the button is never released and would still be held in
    // the next one.
    InputSystem in;
    SdlInput s(in);
    EXPECT_TRUE(s.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y), c.window));
    in.Latch();
    EXPECT_TRUE(in.GetPointerButtonDown(kPrimaryButton));
    EXPECT_EQ(in.pointerPosition(), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(SdlInputTest, FingersUseNormalisedCoordinatesAndTheFirstIsThePrimaryPointer) {
  sdl.Handle(Finger(SDL_FINGERDOWN, 42, 0.25f, 0.75f), 800, 600);
  input.Latch();
  ASSERT_EQ(input.touchCount(), 1);
  // x is 0.25 * 800 = 200 and y is (1 - 0.75) * 600 = 150; unlike the mouse, a finger's flip has
  // no extra pixel to subtract.
  EXPECT_EQ(input.GetTouch(0).position, Vec2(200, 150));
  EXPECT_TRUE(input.GetPointerButtonDown(kPrimaryButton));
  EXPECT_EQ(input.pointerPosition(), Vec2(200, 150));

  sdl.Handle(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f), 800, 600);
  input.Latch();
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(200, 150));

  sdl.Handle(Finger(SDL_FINGERUP, 42, 0.5f, 0.5f), 800, 600);
  input.Latch();
  // A lifted finger is still listed in the frame it ends in, so its last phase can be read.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input.GetPointerButtonUp(kPrimaryButton));
}

TEST_F(SdlInputTest, EventsSdlSynthesisesFromTheOtherDeviceAreNotCountedTwice) {
  // A finger also arrives as a mouse press; a mouse can also arrive as a touch.
  EXPECT_TRUE(
      sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), 800, 600));
  EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), 800, 600));
  // Handle returned true for both, yet nothing was queued. The count is read before any Latch,
  // because latching empties the queue and would hide a stray event.
  EXPECT_EQ(input.pendingEventCount(), 0u);
}

TEST_F(SdlInputTest, ButtonsKeysAndTheBackButton) {
  sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), 100, 100);
  sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK), 100, 100);
  sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_w), 100, 100);
  sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_w, 1), 100, 100);  // auto-repeat adds nothing
  input.Latch();
  EXPECT_TRUE(input.GetPointerButtonDown(kSecondaryButton));
  EXPECT_FALSE(input.GetPointerButton(kPrimaryButton));
  EXPECT_TRUE(input.backButtonDown());
  EXPECT_TRUE(input.GetKeyDown(Key::W));
  EXPECT_EQ(input.pendingEventCount(), 0u);

  EXPECT_EQ(SdlInput::KeyFromSdl(SDLK_ESCAPE), Key::Escape);
  EXPECT_EQ(SdlInput::KeyFromSdl(SDLK_F12), Key::F12);
  EXPECT_EQ(SdlInput::KeyFromSdl(SDLK_7), Key::Digit7);
  // Keypad Enter shares the key of the main one, and a key without a counterpart maps to None.
  EXPECT_EQ(SdlInput::KeyFromSdl(SDLK_KP_ENTER), Key::Enter);
  EXPECT_EQ(SdlInput::KeyFromSdl(SDLK_CAPSLOCK), Key::None);
}

TEST_F(SdlInputTest, LockedCursorTurnsMotionIntoMouseDeltaWithYUp) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 50;
  motion.motion.y = 50;
  motion.motion.xrel = 4;
  motion.motion.yrel = 3;
  sdl.Handle(motion, 100, 100);
  input.Latch();
  EXPECT_EQ(input.pointerPosition(), Vec2(50, 49));

  input.SetCursorLockState(CursorLockMode::Locked);
  // While locked, the same event leaves the pointer at (50, 49) and shows up as a delta instead;
  // SDL's yrel of 3 points down, so it becomes -3. ApplyCursorState has not been called here, and
  // the motion counts at once.
  sdl.Handle(motion, 100, 100);
  input.Latch();
  EXPECT_EQ(input.pointerPosition(), Vec2(50, 49));
  EXPECT_EQ(input.mouseDelta(), Vec2(4, -3));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  // A flipped wheel reports the opposite sign, so 1.5 has to arrive as -1.5.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  sdl.Handle(wheel, 100, 100);
  input.Latch();
  EXPECT_EQ(input.scrollDelta(), Vec2(0, -1.5f));
}

TEST_F(SdlInputTest, LosingFocusReleasesWhatIsHeld) {
  sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), 100, 100);
  sdl.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE), 100, 100);
  input.Latch();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // The result is false although the event takes effect: the held button and key are released at
  // the next Latch.
  EXPECT_FALSE(sdl.Handle(focus, 100, 100));
  input.Latch();
  EXPECT_FALSE(input.GetPointerButton(kPrimaryButton));
  EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST_F(SdlInputTest, FingersOnAPillarBoxedWindowMapIntoTheStrip) {
  // Finger fractions cover the whole 960 wide window, bars included, so the middle is 480 before
  // the strip's offset is taken off.
  const SdlWindowSize window{960, 540, 405, 540, 277, 0, 405, 540};
  sdl.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), window);
  input.Latch();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_NEAR(input.GetTouch(0).position.x, 203.0f, 0.01f);  // 480 - 277
  EXPECT_NEAR(input.GetTouch(0).position.y, 270.0f, 0.01f);
}

SDL_Event Motion(int xrel, int yrel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // The centre of the 540 x 960 window used below, which is where a warp puts the cursor.
  e.motion.x = 270;
  e.motion.y = 480;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Locking the cursor, or getting the focus back while it is locked, warps it to the window's centre;
// SDL reports the warp as motion in the next events. Only what comes after is the player's.
TEST_F(SdlInputTest, TheWarpOfALockIsNoMotion) {
  input.SetCursorLockState(CursorLockMode::Locked);
  // This call puts the lock into effect, and motion is dropped from here until the next
  // ApplyCursorState; without that, the warp would show as a jump of (-200, -350).
  sdl.ApplyCursorState();
  sdl.Handle(Motion(-200, 350), 540, 960);  // the warp
  sdl.ApplyCursorState();
  input.Latch();
  EXPECT_EQ(input.mouseDelta(), Vec2(0.0f));
  sdl.Handle(Motion(3, 4), 540, 960);
  sdl.ApplyCursorState();
  input.Latch();
  EXPECT_EQ(input.mouseDelta(), Vec2(3, -4));

  sdl.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 540, 960);
  sdl.ApplyCursorState();
  // Motion is already dropped from this event on, before ApplyCursorState has locked the cursor
  // again. The next call does that, and the one after it ends the wait, so both motions in between
  // are ignored.
  sdl.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 540, 960);
  sdl.Handle(Motion(90, -40), 540, 960);
  sdl.ApplyCursorState();
  sdl.Handle(Motion(80, 10), 540, 960);
  sdl.ApplyCursorState();
  input.Latch();
  EXPECT_EQ(input.mouseDelta(), Vec2(0.0f));
  sdl.Handle(Motion(1, 1), 540, 960);
  sdl.ApplyCursorState();
  input.Latch();
  EXPECT_EQ(input.mouseDelta(), Vec2(1, -1));
}

TEST_F(SdlInputTest, FocusBackgroundAndLowMemoryReachTheApplication) {
  // Application's state is static, so it is reset here and at the end to keep this test apart from
  // others.
  Application::Reset();
  int lowMemory = 0;
  Application::lowMemory().Add([&] { ++lowMemory; });
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  sdl.Handle(e, 100, 100);
  e.type = SDL_APP_DIDENTERBACKGROUND;
  sdl.Handle(e, 100, 100);
  e.type = SDL_APP_LOWMEMORY;
  sdl.Handle(e, 100, 100);
  input.Latch();
  EXPECT_TRUE(Application::inBackground());
  EXPECT_EQ(lowMemory, 1);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  sdl.Handle(e, 100, 100);
  sdl.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 100, 100);
  input.Latch();
  EXPECT_FALSE(Application::inBackground());
  EXPECT_FALSE(Application::focused());
  // Being away does not take the background: lost focus alone is enough, as inBackground is false
  // by now.
  EXPECT_TRUE(Application::away());
  Application::Reset();
}

}  // namespace
}  // namespace engine
