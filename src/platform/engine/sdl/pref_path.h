// Where a platform wants an app to keep its own files (SDL_GetPrefPath): the app's folder on a phone,
// the persistent storage the page mounts in a browser.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Made when missing. Nothing, with the reason in `why`, when the platform has no such place.
std::optional<std::filesystem::path> PrefPath(const std::string& org, const std::string& app,
                                              std::string* why = nullptr);

}  // namespace engine
