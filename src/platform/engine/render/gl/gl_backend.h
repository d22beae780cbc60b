// Creates the OpenGL ES 3 backend: on the window's context when a surface with one is given, else on a
// headless EGL context of our own. Returns null (and says why) when neither can be had.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/render/render_backend.h"

namespace engine::detail {

std::unique_ptr<RenderBackend> CreateGlBackend(RenderSurface* surface, std::string& why);

}  // namespace engine::detail
