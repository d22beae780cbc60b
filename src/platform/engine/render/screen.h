// The screen the game draws to, in pixels. Headless, the native size is a 1080 x 1920 portrait phone
// (change it with SetNativeSize); with a window it follows the window's drawable size. SetResolution
// fixes a lower (or any) drawing resolution that is then scaled to the window, as phones do.
#pragma once

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Fixes the drawing resolution until ClearResolution (values below 1 become 1).
  static void SetResolution(int width, int height, bool fullScreen = true);
  static void ClearResolution();
  static bool fullScreen();

  // The size of what we draw into: the window's drawable or the headless default.
  static int nativeWidth();
  static int nativeHeight();
  static void SetNativeSize(int width, int height);

  // Hz of the display (60 when unknown).
  static float refreshRate();
  static void SetRefreshRate(float hz);

  // Back to the start-up state (tests).
  static void Reset();

  static constexpr int kHeadlessWidth = 1080;
  static constexpr int kHeadlessHeight = 1920;
};

}  // namespace engine
