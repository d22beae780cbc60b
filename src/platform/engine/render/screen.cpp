/*
 * Keeps the display state in one static object that the static methods share. SetSurfaceSize
 * carries a resize through: Fit picks the part that is shown, a fixed resolution is rescaled
 * against the old native size, then the new sizes are stored. SetMaxAspect replays that path with
 * the stored surface. width and height prefer the fixed size and fall back to the native one.
 */
#include "platform/engine/render/screen.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
  int nativeWidth = Screen::kHeadlessWidth;
  int nativeHeight = Screen::kHeadlessHeight;
  // Zero marks "not fixed"; SetResolution stores at least 1, so a fixed size can't be mistaken for
  // it.
  int fixedWidth = 0;
  int fixedHeight = 0;
  bool fullScreen = true;
  float refreshRate = 60;
  int surfaceWidth = Screen::kHeadlessWidth;
  int surfaceHeight = Screen::kHeadlessHeight;
  float maxAspect = 0;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Screen::width() {
  return S().fixedWidth > 0 ? S().fixedWidth : S().nativeWidth;
}
int Screen::height() {
  return S().fixedHeight > 0 ? S().fixedHeight : S().nativeHeight;
}

void Screen::SetResolution(int w, int h, bool full) {
  S().fixedWidth = std::max(w, 1);
  S().fixedHeight = std::max(h, 1);
  S().fullScreen = full;
}

void Screen::ClearResolution() {
  S().fixedWidth = 0;
  S().fixedHeight = 0;
}

bool Screen::fullScreen() {
  return S().fullScreen;
}
int Screen::nativeWidth() {
  return S().nativeWidth;
}
int Screen::nativeHeight() {
  return S().nativeHeight;
}

// Bypasses Fit and leaves a fixed resolution unscaled.
void Screen::SetNativeSize(int w, int h) {
  S().nativeWidth = std::max(w, 1);
  S().nativeHeight = std::max(h, 1);
  S().surfaceWidth = S().nativeWidth;
  S().surfaceHeight = S().nativeHeight;
}

void Screen::SetSurfaceSize(int w, int h) {
  const ScreenArea area = Fit(w, h);
  State& s = S();
  // Must run before the native size is overwritten: 540 x 960 fixed on 1080 x 1920 becomes 600 x
  // 1000 on 1200 x 2000.
  if (s.fixedWidth > 0 && (area.width != s.nativeWidth || area.height != s.nativeHeight)) {
    // A lowered resolution keeps its fraction of the native size when the window changes shape.
    const double fx = static_cast<double>(s.fixedWidth) / s.nativeWidth;
    const double fy = static_cast<double>(s.fixedHeight) / s.nativeHeight;
    s.fixedWidth = std::max(1, static_cast<int>(area.width * fx + 0.5));
    s.fixedHeight = std::max(1, static_cast<int>(area.height * fy + 0.5));
  }
  S().nativeWidth = area.width;
  S().nativeHeight = area.height;
  S().surfaceWidth = std::max(w, 1);
  S().surfaceHeight = std::max(h, 1);
}

int Screen::surfaceWidth() {
  return S().surfaceWidth;
}
int Screen::surfaceHeight() {
  return S().surfaceHeight;
}

void Screen::SetMaxAspect(float widthOverHeight) {
  S().maxAspect = widthOverHeight > 0 ? widthOverHeight : 0;
  SetSurfaceSize(S().surfaceWidth, S().surfaceHeight);
}
float Screen::maxAspect() {
  return S().maxAspect;
}

ScreenArea Screen::Fit(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  const float limit = S().maxAspect;
  if (limit <= 0 || static_cast<float>(w) <= static_cast<float>(h) * limit + 0.5f) return {0, 0, w, h};
  // At aspect 0.5625, a 1920 x 1080 surface gets a strip of 608 at x = 656; a width of 1919 would
  // leave an odd 1311, so the strip grows to 609 at x = 655.
  int strip = std::max(1, static_cast<int>(static_cast<float>(h) * limit + 0.5f));
  if ((w - strip) % 2 != 0) ++strip;  // bars of the same width on both sides
  return {(w - strip) / 2, 0, strip, h};
}

float Screen::refreshRate() {
  return S().refreshRate;
}
void Screen::SetRefreshRate(float hz) {
  S().refreshRate = hz > 0 ? hz : 60;
}

void Screen::Reset() {
  S() = State{};
}

}  // namespace engine
