/*
 * SDL's path is copied into the result so that its string, which the caller of SDL must release,
 * can be freed at once; failures carry SDL's message.
 */
#include "platform/engine/sdl/pref_path.h"

#include <SDL.h>

namespace engine {

std::optional<std::filesystem::path> PrefPath(const std::string& org, const std::string& app,
                                              std::string* why) {
  char* path = SDL_GetPrefPath(org.c_str(), app.c_str());
  if (!path) {
    if (why) *why = std::string("no data directory from the platform: ") + SDL_GetError();
    return std::nullopt;
  }
  std::filesystem::path out(path);
  SDL_free(path);
  return out;
}

}  // namespace engine
