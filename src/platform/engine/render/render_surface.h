// What the renderer draws into when there is a window: an already current GL context whose default
// framebuffer shows on screen. The window (sdl/) implements it; without one the renderer makes its own
// offscreen context.
#pragma once

namespace engine {

class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  virtual bool hasGlContext() const = 0;
  virtual void MakeCurrent() = 0;
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  // Shows the default framebuffer (swap).
  virtual void Present() = 0;
};

}  // namespace engine
