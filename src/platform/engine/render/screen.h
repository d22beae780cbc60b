// The screen the game draws to, in pixels. Headless, the native size is a 1080 x 1920 portrait phone
// (change it with SetNativeSize); with a window it follows the window's drawable size. SetResolution
// fixes a lower (or any) drawing resolution that is then scaled to the window, as phones do.
//
// A game made for one orientation sets the widest aspect it is drawn at (SetMaxAspect): a wider
// surface (a landscape window for a portrait game) then shows the game in a centred strip of that
// aspect with black bars at the sides, and the native size is the strip's.
#pragma once

namespace engine {

// A rectangle of the surface in pixels, origin bottom-left.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenArea&) const = default;
};

class Screen {
 public:
  static int width();
  static int height();
  // Fixes the drawing resolution until ClearResolution (values below 1 become 1); when the surface
  // changes size later, it keeps its fraction of the native size.
  static void SetResolution(int width, int height, bool fullScreen = true);
  static void ClearResolution();
  static bool fullScreen();

  // The size of what we draw into: the window's drawable or the headless default.
  static int nativeWidth();
  static int nativeHeight();
  static void SetNativeSize(int width, int height);

  // The whole drawable (window) in pixels; sets the native size to the part the game shows.
  static void SetSurfaceSize(int width, int height);
  static int surfaceWidth();
  static int surfaceHeight();
  // Width over height; 0 (the default) draws at any aspect.
  static void SetMaxAspect(float widthOverHeight);
  static float maxAspect();
  // The part of a surface of this size that the game shows (all of it, or the centred strip).
  static ScreenArea Fit(int surfaceWidth, int surfaceHeight);

  // Hz of the display (60 when unknown).
  static float refreshRate();
  static void SetRefreshRate(float hz);

  // Back to the start-up state (tests).
  static void Reset();

  static constexpr int kHeadlessWidth = 1080;
  static constexpr int kHeadlessHeight = 1920;
};

}  // namespace engine
