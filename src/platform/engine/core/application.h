// The application as the operating system sees it: whether its window has the keyboard focus,
// whether it runs in the background (a phone's home button, a call, a full-screen activity on top),
// and the low-memory warning. The platform backend reports what happens through the input system
// (so recordings replay it on the same frame); the game listens here.
//
// The player counts as away while the window is unfocused or the app is in the background. On a
// phone both arrive together, on the desktop usually only the focus changes: `awayChanged` is raised
// once per change of away(), whichever of the two caused it.
#pragma once

#include "platform/engine/core/event.h"

namespace engine {

class Application {
 public:
  static bool focused();
  static bool inBackground();
  static bool away() { return !focused() || inBackground(); }

  // Raised with true when the player leaves, false when they are back.
  static Event<bool>& awayChanged();
  // The operating system asks the app to free memory.
  static Event<>& lowMemory();
  // The surface we draw into took a new size in pixels (a replayed resize, or a live window's).
  static Event<int, int>& surfaceResized();

  static void SetFocused(bool focused);
  static void SetInBackground(bool background);
  static void RaiseLowMemory();
  static void ReportSurfaceResized(int width, int height);

  // The game asks to close (the player confirmed quitting); the frame loop ends after this frame.
  static void RequestQuit();
  static bool quitRequested();

  // Focused, in the foreground, no quit asked for, no listeners (tests and a new run).
  static void Reset();
};

}  // namespace engine
