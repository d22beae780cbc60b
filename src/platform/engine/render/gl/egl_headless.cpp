/*
 * Creates one OpenGL ES 3 context without a window through EGL and shares it. The first Acquire()
 * opens a display, builds the context and leaves it current; later calls make the stored context
 * current again, or repeat the stored failure without another attempt. Under Emscripten creation
 * fails at once with a reason.
 */
#include "platform/engine/render/gl/egl_headless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace engine::detail {
namespace {

#ifndef __EMSCRIPTEN__
// Tries the surfaceless platform first and falls back to the default display when the entry point
// is missing or that display cannot be opened or initialised. A display returned from here is
// already initialised.
EGLDisplay OpenDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY) {
      if (eglInitialize(d, nullptr, nullptr)) return d;
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}
#endif

}  // namespace

std::shared_ptr<HeadlessGlContext> HeadlessGlContext::Acquire(std::string& why) {
  // Made once; never freed (see the header).
  static std::shared_ptr<HeadlessGlContext>* shared = nullptr;
  // A non-empty text marks an earlier failed attempt. This works because Create() fills `why` on
  // each path that returns null.
  static std::string failure;
  if (shared) {
    (*shared)->MakeCurrent();
    return *shared;
  }
  if (!failure.empty()) {
    why = failure;
    return nullptr;
  }
  auto made = Create(why);
  if (!made) {
    failure = why;
    return nullptr;
  }
  // Held through a raw pointer so that no static destructor releases the last reference and
  // terminates EGL at process exit.
  shared = new std::shared_ptr<HeadlessGlContext>(std::move(made));
  return *shared;
}

#ifdef __EMSCRIPTEN__
// A page draws only into its canvas: there is no context without a window to make.
std::shared_ptr<HeadlessGlContext> HeadlessGlContext::Create(std::string& why) {
  why = "the browser has no GL context without a canvas";
  return nullptr;
}
#else
std::shared_ptr<HeadlessGlContext> HeadlessGlContext::Create(std::string& why) {
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) {
    why = "no EGL display";
    return nullptr;
  }
  // Owns the display from here on, so each early return below runs the destructor, which destroys
  // what was made and terminates the display.
  std::shared_ptr<HeadlessGlContext> ctx(new HeadlessGlContext());
  ctx->display_ = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    why = "EGL cannot bind OpenGL ES";
    return nullptr;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT,
                                  EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(display, configAttribs, &config, 1, &count);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // With no matching config the context is requested without one; the pbuffer below needs a config
  // and is then skipped.
  EGLContext context =
      eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    why = "EGL could not create an OpenGL ES 3 context";
    return nullptr;
  }
  ctx->context_ = context;

  // We draw into our own framebuffers; a surface is only made where the driver insists on one.
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  const bool surfaceless = extensions && std::strstr(extensions, "EGL_KHR_surfaceless_context");
  if (!surfaceless && count > 0) {
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    ctx->surface_ = eglCreatePbufferSurface(display, config, pbufferAttribs);
  }
  EGLSurface surface = ctx->surface_ ? static_cast<EGLSurface>(ctx->surface_) : EGL_NO_SURFACE;
  if (!eglMakeCurrent(display, surface, surface, context)) {
    why = "EGL could not make the headless context current";
    return nullptr;
  }
  return ctx;
}
#endif

void HeadlessGlContext::MakeCurrent() {
  EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  // Skips the switch when the context is already current on this thread, since eglMakeCurrent may
  // flush pending work.
  if (eglGetCurrentContext() != static_cast<EGLContext>(context_))
    eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface, static_cast<EGLContext>(context_));
}

HeadlessGlContext::~HeadlessGlContext() {
  if (!display_) return;
  EGLDisplay display = static_cast<EGLDisplay>(display_);
  // Released first, because EGL puts off destroying a context or surface while it is current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  eglTerminate(display);
}

}  // namespace engine::detail
