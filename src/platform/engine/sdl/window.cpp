/*
 * Owns the SDL video subsystem, a window and, where possible, an OpenGL ES 3 context, which Open
 * acquires in that order and Close releases in reverse. Without GL the window still reports sizes
 * and delivers events, while presenting and vsync do nothing. Size changes are passed on to
 * Screen, whose game area then serves to convert window points. A frame typically pumps events,
 * draws, presents and then waits in LimitFrameRate.
 */
#include "platform/engine/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "platform/engine/log/log.h"
#include "platform/engine/render/screen.h"

namespace engine {

Window::~Window() {
  Close();
}

bool Window::Open(const WindowOptions& options) {
  // Opening again first releases what an earlier Open acquired.
  Close();
  headless_ = options.headless;
  quit_ = false;
  // With no display to reach, SDL would try each windowing system in turn (and their libraries print
  // their complaints) before it settles on offscreen: go there at once, and say so once below.
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
  const bool noDisplay = false;  // the page's canvas and the phone's screen need no display server
#else
  const bool noDisplay =
      !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER");
#endif
  // The hint must be set before the video subsystem starts, since SDL picks its driver then.
  if (headless_ || noDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // The back button is the game's to answer; left to the system it would close the app at once.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("window: SDL video could not start: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  // The driver is checked after the start because the environment can also select offscreen; the
  // window is then created hidden like any headless one.
  if (std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "offscreen") {
    if (!headless_) Log::Info("window: no display; the game runs offscreen");
    headless_ = true;
  }

  // SDL reads these attributes when it creates the window and context, so they have to come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  std::uint32_t flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const int w = std::max(options.width, 1), h = std::max(options.height, 1);
  window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    // Some drivers have no GL at all: a window without it still runs the game.
    Log::Warning(std::string("window: no OpenGL window (") + SDL_GetError() + "); trying without GL");
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags & ~static_cast<std::uint32_t>(SDL_WINDOW_OPENGL));
  }
  if (!window_) {
    Log::Error(std::string("window: could not be created: ") + SDL_GetError());
    // Also stops the subsystem started above, so a failed Open leaves nothing behind.
    Close();
    return false;
  }
  // The fallback window lacks this flag, so no context is attempted for it.
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) Log::Warning(std::string("window: no OpenGL ES 3 context: ") + SDL_GetError());
  }
  if (context_) {
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, hence after MakeCurrent.
    SetVsync(options.vsync);
  }
  UpdateScreen();
  Screen::SetRefreshRate(refreshRate());
  Log::Info("window: " + std::to_string(drawableWidth()) + " x " + std::to_string(drawableHeight()) +
            " on '" + videoDriver() + "'" + (context_ ? "" : " without GL"));
  return true;
}

void Window::Close() {
  // The context goes before its window, and the window before the subsystem.
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  // SDL counts starts of a subsystem, so the flag makes sure that each successful start is matched
  // by one quit, however often Close runs.
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
  }
}

std::string Window::videoDriver() const {
  const char* d = sdlStarted_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

void Window::MakeCurrent() {
  if (context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

int Window::drawableWidth() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  // Without a context, one window unit counts as one pixel.
  if (context_)
    SDL_GL_GetDrawableSize(window_, &w, &h);
  else
    SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  if (!window_) return 0;
  int w = 0, h = 0;
  if (context_)
    SDL_GL_GetDrawableSize(window_, &w, &h);
  else
    SDL_GetWindowSize(window_, &w, &h);
  return h;
}

int Window::width() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::SetDrawableSize(int w, int h) {
  if (!window_ || w < 1 || h < 1) return;
  const int dw = std::max(drawableWidth(), 1), dh = std::max(drawableHeight(), 1);
  const int pw = std::max(width(), 1), ph = std::max(height(), 1);
  // Converts pixels to window units by the current ratio: with a window of 800 and a drawable of
  // 1600, asking for 1280 sets 1280 * 800 / 1600 = 640. The division rounds down, so the result
  // can be slightly smaller than asked.
  SDL_SetWindowSize(window_, std::max(1, w * pw / dw), std::max(1, h * ph / dh));
  // Updates Screen now instead of waiting for the resize event to be pumped.
  UpdateScreen();
}

Vec2 Window::WindowToScreenPoint(float x, float y) const {
  const float w = static_cast<float>(std::max(width(), 1)), h = static_cast<float>(std::max(height(), 1));
  const int dw = drawableWidth() > 0 ? drawableWidth() : static_cast<int>(w);
  const int dh = drawableHeight() > 0 ? drawableHeight() : static_cast<int>(h);
  // The part of the window that shows the game, in window points.
  const ScreenArea a = Screen::Fit(dw, dh);
  // Window units per drawable pixel, 0.5 on a display with doubled density.
  const float px = w / static_cast<float>(dw), py = h / static_cast<float>(dh);
  const float left = static_cast<float>(a.x) * px, width = static_cast<float>(a.width) * px;
  // The area's y counts from the bottom, window y from the top. With a drawable height of 1200, a
  // factor of 0.5 and an area of height 900 at y 150, the bottom edge lies at (1200 - 150) * 0.5 =
  // 525 and the height is 450. On a screen 900 high, y 525 becomes 0 and y 75 becomes 900.
  const float bottom = static_cast<float>(dh - a.y) * py, height = static_cast<float>(a.height) * py;
  const float sx = static_cast<float>(Screen::width()) / width,
              sy = static_cast<float>(Screen::height()) / height;
  return {(x - left) * sx, (bottom - y) * sy};
}

void Window::Present() {
  if (context_) SDL_GL_SwapWindow(window_);
}

void Window::UpdateScreen() {
  const int w = drawableWidth(), h = drawableHeight();
  // A size of zero is not passed on, so Screen keeps its last usable size.
  if (w > 0 && h > 0) Screen::SetSurfaceSize(w, h);
}

// Empties the queue and hands events on after the window has acted on them, so a handler already
// sees the new screen size. Once false, the result stays false until the next Open.
bool Window::PumpEvents(const std::function<void(const SDL_Event&)>& onEvent) {
  if (!sdlStarted_) return !quit_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(window_)) {
      // Closing this window ends the game even if others are open; SDL by itself sends SDL_QUIT
      // only with the last one.
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        UpdateScreen();
#ifdef __EMSCRIPTEN__
      // The page's hidden and visible are the app's background and foreground, as on a phone.
      if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_SHOWN) {
        const bool hidden = e.window.event == SDL_WINDOWEVENT_HIDDEN;
        if (onEvent) onEvent(e);
        // The made-up events go straight to the handler, not through the queue, so they arrive
        // right after the event that caused them.
        SDL_Event app{};
        app.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_WILLENTERFOREGROUND;
        if (onEvent) onEvent(app);
        app.type = hidden ? SDL_APP_DIDENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
        if (onEvent) onEvent(app);
        // The window event was already handed on above.
        continue;
      }
#endif
    }
    if (onEvent) onEvent(e);
  }
  return !quit_;
}

void Window::PostQuitEvent() {
  if (!sdlStarted_) {
    quit_ = true;
    return;
  }
  SDL_Event e{};
  // Sent through the queue so that handlers see it like a quit from the system; the flag is set
  // when it is pumped.
  e.type = SDL_QUIT;
  // With a full queue the request would be lost, so it is recorded directly.
  if (SDL_PushEvent(&e) < 0) quit_ = true;
}

bool Window::SetVsync(bool on) {
  if (!context_) return false;
  // Adaptive vsync first where asked for, then plain.
  bool ok = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
               : SDL_GL_SetSwapInterval(0) == 0;
  // Switching off can succeed and return true, yet vsync_ is then false.
  vsync_ = on && ok;
  return ok;
}

void Window::LimitFrameRate(int fps) {
#ifdef __EMSCRIPTEN__
  // The browser paces the frames (one per display refresh); waiting here would only spin.
  (void)fps;
  return;
#endif
  if (fps <= 0) {
    // Zero means no schedule, so a later limit starts from the current time.
    nextFrame_ = 0;
    return;
  }
  const std::uint64_t freq = SDL_GetPerformanceFrequency();
  const std::uint64_t period = freq / static_cast<std::uint64_t>(fps);
  std::uint64_t now = SDL_GetPerformanceCounter();
  // After a long stall, start counting again instead of rushing frames to catch up.
  if (nextFrame_ == 0 || now > nextFrame_ + period) nextFrame_ = now;
  // The deadline advances from the previous one, not from now, so small delays do not add up. At
  // 50 frames per second, a frame that ends 3 ms late leaves the next one about 17 ms.
  nextFrame_ += period;
  while (now < nextFrame_) {
    const std::uint64_t leftMs = (nextFrame_ - now) * 1000 / freq;
    // A sleep may last longer than asked, so it stops about a millisecond early and the loop spins
    // through the rest: with 10 ms left it sleeps 9.
    if (leftMs > 1) SDL_Delay(static_cast<std::uint32_t>(leftMs - 1));
    now = SDL_GetPerformanceCounter();
  }
}

float Window::refreshRate() const {
  SDL_DisplayMode mode;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    return static_cast<float>(mode.refresh_rate);
  // SDL reports 0 for an unknown rate, which falls back to 60 as well.
  return 60;
}

void Window::SetKeepScreenOn(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace engine
