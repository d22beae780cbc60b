#include "platform/engine/render/screen.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
  int nativeWidth = Screen::kHeadlessWidth;
  int nativeHeight = Screen::kHeadlessHeight;
  int fixedWidth = 0;
  int fixedHeight = 0;
  bool fullScreen = true;
  float refreshRate = 60;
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

void Screen::SetNativeSize(int w, int h) {
  S().nativeWidth = std::max(w, 1);
  S().nativeHeight = std::max(h, 1);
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
