/*
 * Holds the focus, background and quit flags and the three events in one function-local static,
 * built on first use. The focus and background setters go through Change, which raises awayChanged
 * when away() flips. A quit request only sets a flag to be polled.
 */
#include "platform/engine/core/application.h"

namespace engine {
namespace {

struct State {
  bool focused = true;
  bool background = false;
  bool quit = false;
  Event<bool> awayChanged;
  Event<> lowMemory;
  Event<int, int> surfaceResized;
};

State& S() {
  static State s;
  return s;
}

// `field` is one of the flags away() reads, so the old answer must be taken before the write.
// Losing focus raises true; going to the background after that raises nothing, and false follows
// only once both are undone.
void Change(bool& field, bool value) {
  const bool wasAway = Application::away();
  field = value;
  if (Application::away() != wasAway) S().awayChanged.Invoke(Application::away());
}

}  // namespace

bool Application::focused() {
  return S().focused;
}
bool Application::inBackground() {
  return S().background;
}
Event<bool>& Application::awayChanged() {
  return S().awayChanged;
}
Event<>& Application::lowMemory() {
  return S().lowMemory;
}
Event<int, int>& Application::surfaceResized() {
  return S().surfaceResized;
}

void Application::SetFocused(bool focused) {
  Change(S().focused, focused);
}
void Application::SetInBackground(bool background) {
  Change(S().background, background);
}
void Application::RaiseLowMemory() {
  S().lowMemory.Invoke();
}
void Application::ReportSurfaceResized(int width, int height) {
  // Listeners only ever see positive sizes.
  if (width > 0 && height > 0) S().surfaceResized.Invoke(width, height);
}

void Application::RequestQuit() {
  S().quit = true;
}
bool Application::quitRequested() {
  return S().quit;
}

void Application::Reset() {
  State& s = S();
  // The flags are written directly, not through Change, so a reset notifies nobody.
  s.quit = false;
  s.focused = true;
  s.background = false;
  s.awayChanged.RemoveAll();
  s.lowMemory.RemoveAll();
  s.surfaceResized.RemoveAll();
}

}  // namespace engine
