// The game window: SDL2 with an OpenGL ES 3.0 context, portrait 540 x 960 by default, resizable and
// high-DPI aware. Headless, it runs on SDL's offscreen driver (no window on screen; GL where the driver
// offers it). It pumps SDL's events to whoever handles input and reports a quit request.
//
//   Window window;
//   window.Open({});
//   world.AddSystem<Renderer>(RendererOptions{.surface = &window});
//   while (window.PumpEvents([&](const SDL_Event& e) { input.Handle(e); })) {
//     world.Step(dt);
//     window.LimitFrameRate(Quality::targetFrameRate());
//   }
//
// Destroy the renderer (the world) before the window: its GL objects live in the window's context.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/render/render_surface.h"

// SDL's own types, declared so that code outside the SDL backend can hold a window without SDL's headers.
struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
  std::string title = "webfling";
  int width = 540;  // window points; the drawable may have more pixels on a high-DPI display
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool headless = false;
  bool vsync = true;
};

class Window final : public RenderSurface {
 public:
  Window() = default;
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False, after logging why, when SDL's video cannot start at all. A window without GL is still open
  // (the renderer then draws offscreen or not at all).
  bool Open(const WindowOptions& options);
  void Close();
  bool isOpen() const { return window_ != nullptr; }
  bool headless() const { return headless_; }
  std::string videoDriver() const;
  SDL_Window* sdlWindow() const { return window_; }

  // ---- RenderSurface ----
  bool hasGlContext() const override { return context_ != nullptr; }
  void MakeCurrent() override;
  int drawableWidth() const override;
  int drawableHeight() const override;
  void Present() override;

  // Size in window points (what SDL's mouse coordinates use).
  int width() const;
  int height() const;
  // Resizes the window so that its drawable is about `width` x `height` pixels.
  void SetDrawableSize(int width, int height);
  // A mouse or touch position in window points (origin top-left, y down) as a screen point: pixels of
  // Screen::width() x height(), origin bottom-left, y up, counted from the part of the window that
  // shows the game (points on a pillar-box bar land off the screen).
  Vec2 WindowToScreenPoint(float x, float y) const;

  // Hands every pending SDL event to `onEvent` (which may be empty). Returns false once a quit was
  // requested (window closed, SDL_QUIT, RequestQuit).
  bool PumpEvents(const std::function<void(const SDL_Event&)>& onEvent);
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Queues a quit event, as closing the window does, so event handlers see it too.
  void PostQuitEvent();

  bool SetVsync(bool on);
  bool vsync() const { return vsync_; }
  // Sleeps so frames come no faster than `fps`; <= 0 leaves pacing to vsync.
  void LimitFrameRate(int fps);
  float refreshRate() const;
  // Keeps the display from dimming or sleeping while the game runs.
  void SetKeepScreenOn(bool on);

 private:
  void UpdateScreen();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool headless_ = false;
  bool vsync_ = false;
  bool quit_ = false;
  bool sdlStarted_ = false;
  std::uint64_t nextFrame_ = 0;
};

}  // namespace engine
