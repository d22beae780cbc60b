#include "platform/engine/sdl/asset_file.h"

#include <SDL.h>

namespace engine {

std::optional<std::string> ReadAssetFile(const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return std::nullopt;
  std::string out;
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0) out.reserve(static_cast<std::size_t>(size));
  char buffer[16384];
  bool failed = false;
  for (;;) {
    const std::size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
    if (n == 0) {
      // Zero is both the end and an error; an error leaves SDL's message set.
      failed = size >= 0 && static_cast<Sint64>(out.size()) < size;
      break;
    }
    out.append(buffer, n);
  }
  SDL_RWclose(rw);
  if (failed) return std::nullopt;
  return out;
}

}  // namespace engine
